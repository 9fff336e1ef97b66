#pragma once

#include "view/commands/CommandGroup.h"

namespace sv {

class ISearchDialogView;
class TInfo2Items;

// The advanced search over the whole database or the listed folder; the entry it returns is located.
class TSearchCommands : public TViewCommandGroup
{
public:
    // searchView: what the search dialog works with, the view as its dialogs see it.
    TSearchCommands(const TViewCommandContext& context, ISearchDialogView& searchView);

    void acSearchAdvancedExecute();
    void acFolderSearchExecute();
    void ShowAdvancedSearch(TInfo2Items* preselect);

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    ISearchDialogView& m_searchView;
};

} // namespace sv
