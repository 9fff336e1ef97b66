#pragma once

#include <vector>

namespace sv {

class ISearchDialogView;

// What the global search needs of the main window: its database views and the switch to one of them.
class IGlobalSearchHost
{
public:
    virtual ~IGlobalSearchHost() = default;
    // The views of the tabs after the Home tab, in tab order.
    virtual std::vector<ISearchDialogView*> SearchViews() = 0;
    // Makes the view's tab the current one.
    virtual void SelectFrame(ISearchDialogView& view) = 0;
};

} // namespace sv
