#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace sv {

class IEntryEditorView;
class TInfo2Item;

// How the tools below the view find the database views: the main window installs one while it lives;
// without it there is no view. Tests install fakes.
class IEditorViews
{
public:
    virtual ~IEditorViews() = default;
    // The view of the front tab, none when the front tab is no database view.
    virtual IEntryEditorView* ActiveView() = 0;
    // The view whose open database holds the entry, in front or not; none when no view holds it.
    virtual IEntryEditorView* ViewOf(const TInfo2Item& entry) = 0;
};

// Views given by two functions: the front one, and all of them in tab order. An entry's view is the one
// whose open database is the entry's own.
std::unique_ptr<IEditorViews> MakeEditorViews(std::function<IEntryEditorView*()> active,
                                              std::function<std::vector<IEntryEditorView*>()> all);

IEditorViews& EditorViews();
// Installs a replacement (nullptr: none) and returns the one it replaces.
std::unique_ptr<IEditorViews> SetEditorViews(std::unique_ptr<IEditorViews> views);

} // namespace sv
