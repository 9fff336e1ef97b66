#include "view/commands/CommandBindings.h"

#include "services/options/ProgramOptions.h"
#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/commands/TemplateCommand.h"

#include <QAction>

namespace sv {

void BindEntryAndFolderCommands(TMainView& view)
{
    TMainView* v = &view;
    BindViewCommand(view, "acCopy", [v] { v->acCopyExecute(); });
    BindViewCommand(view, "acCut", [v] { v->acCutExecute(); });
    BindViewCommand(view, "acPaste", [v] { v->acPasteExecute(); });
    BindViewCommand(view, "acDuplicate", [v] { v->acDuplicateExecute(); });
    BindViewCommand(view, "acCreateLink", [v] { v->acCreateLinkExecute(); });
    BindViewCommand(view, "acCreateShellLink", [v] { v->acCreateShellLinkExecute(); });
    BindViewCommand(view, "acRegeneratePassword", [v] { v->acRegeneratePasswordExecute(); });
    BindViewCommand(view, "acMoveUp", [v] { v->acMoveUpExecute(); });
    BindViewCommand(view, "acMoveDown", [v] { v->acMoveDownExecute(); });
    BindViewCommand(view, "acAddToFavorites", [v] { v->acAddToFavoritesExecute(); });
    BindViewCommand(view, "acRemoveFromFavorites", [v] { v->acRemoveFromFavoritesExecute(); });
    BindViewCommand(view, "acFavoritesMoveUp", [v] { v->acFavoritesMoveUpExecute(); });
    BindViewCommand(view, "acFavoritesMoveDown", [v] { v->acFavoritesMoveDownExecute(); });
    BindViewCommand(view, "acSortFavAscending", [v] { v->acSortFavExecute(true); });
    BindViewCommand(view, "acSortFavDescending", [v] { v->acSortFavExecute(false); });
    BindViewCommand(view, "acFavorites", [v] { v->acFavoritesExecute(); });
    BindViewCommand(view, "acSortAsc", [v] { v->acSortAscExecute(); });
    BindViewCommand(view, "acSortDesc", [v] { v->acSortDescExecute(); });
    for (const char* name :
         {"acByImportance", "acByDescription", "acByNumber", "acByURL", "acByUsername", "acByPassword", "acByType",
          "acByModified", "acByExpiring", "acByCategory", "acByComment", "acByAccessed"}) {
        const int column = view.ViewAction(name)->data().toInt();
        BindViewCommand(view, name, [v, column] { v->acSortByExecute(column); });
    }
    BindViewCommand(view, "acSortGroupNone", [v] { v->acSortGroupExecute(0); });
    BindViewCommand(view, "acSortGroupName", [v] { v->acSortGroupExecute(1); });
    BindViewCommand(view, "acSortGroupCategory", [v] { v->acSortGroupExecute(2); });
    BindViewCommand(view, "acSortGroupAsc", [v] { v->acSortGroupAscExecute(true); });
    BindViewCommand(view, "acSortGroupDesc", [v] { v->acSortGroupAscExecute(false); });
    for (const char* name : {"acGroupNone", "acGroupType", "acGroupCategory", "acGroupSubfolders"}) {
        const int groupMode = view.ViewAction(name)->data().toInt();
        BindViewCommand(view, name, [v, groupMode] { v->acGroupNoneExecute(groupMode); });
    }
    BindViewCommand(view, "acBackGroup", [v] { v->acBackGroupExecute(); });
    BindViewCommand(view, "acForwardGroup", [v] { v->acForwardGroupExecute(); });
    BindViewCommand(view, "acUpGroup", [v] { v->acUpGroupExecute(); });
    BindViewCommand(view, "acExpandAll", [v] { v->acExpandAllExecute(); });
    BindViewCommand(view, "acCollapseAll", [v] { v->acCollapseAllExecute(); });
    BindViewCommand(view, "acEmptyRecyleBin", [v] { v->acEmptyRecyleBinExecute(); });
    BindViewCommand(view, "acRestoreFromBin", [v] { v->acRestoreFromBinExecute(false); });
    BindViewCommand(view, "acRestoreAll", [v] { v->acRestoreFromBinExecute(true); });
    BindViewCommand(view, "acAddTemplate", [v] { AddEntryTemplate(*v); });
    BindViewCommand(view, "acAddDocument", [v] { v->acAddDocumentExecute(); });
    BindViewCommand(view, "acPartialPassword", [v] { RunPasswordTool(*v, TPasswordTool::PartialPassword); });
    BindViewCommand(view, "acCheckOldPasswords", [v] { RunPasswordTool(*v, TPasswordTool::CleanUp); });
    BindViewCommand(view, "acAnalyzePasswords", [v] { RunPasswordTool(*v, TPasswordTool::SecurityCheck); });
    BindDatabaseCommands(view);
    BindViewCommand(view, "acSelectAll", [v] { v->acSelectAllExecute(); });
    BindViewCommand(view, "acWordwrapComments", [v] { v->acWordwrapCommentsExecute(); });
    view.ViewAction("acWordwrapComments")->setChecked(ProgramOptions.WordWrapMemo);
}

} // namespace sv
