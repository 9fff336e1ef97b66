/*
 * Ties the template and password-tool actions of a view to their functions, then has
 * BindDatabaseCommands bind the database-wide ones.
 */
#include "view/commands/CommandBindings.h"

#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/commands/TemplateCommand.h"

namespace sv {

void BindEntryAndFolderCommands(TMainView& view)
{
    // The handlers keep this plain pointer, so they must not run after the view is gone.
    TMainView* v = &view;
    BindViewCommand(view, "acAddTemplate", [v] { AddEntryTemplate(*v); });
    BindViewCommand(view, "acPartialPassword", [v] { RunPasswordTool(*v, TPasswordTool::PartialPassword); });
    BindViewCommand(view, "acCheckOldPasswords", [v] { RunPasswordTool(*v, TPasswordTool::CleanUp); });
    BindViewCommand(view, "acAnalyzePasswords", [v] { RunPasswordTool(*v, TPasswordTool::SecurityCheck); });
    BindDatabaseCommands(view);
}

} // namespace sv
