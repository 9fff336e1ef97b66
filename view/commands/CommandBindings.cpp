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
