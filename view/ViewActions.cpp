#include "view/ViewActions.h"

#include "core/common/Exceptions.h"
#include "core/model/PassFile.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/WindowMessages.h"
#include "view/MainView.h"
#include "view/ViewHost.h"

#include <QAction>

namespace sv {
namespace {

QAction* AddAction(TMainView& view, const char* name, const QString& caption)
{
    auto* action = new QAction(caption, &view);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void AddCommand(TMainView& view, const char* name, const QString& caption, std::function<void()> command)
{
    QObject::connect(AddAction(view, name, caption), &QAction::triggered, &view,
                     [command = std::move(command)] { RunViewCommand(command); });
}

} // namespace

bool RunViewCommand(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), error.Message());
    }
    return false;
}

void CreateDatabaseActions(TMainView& view)
{
    TMainView* v = &view;
    AddCommand(view, "acAddPassword", QStringLiteral("Password"), [v] { v->acAddExecute(icPassword); });
    AddCommand(view, "acModify", QStringLiteral("Modify"), [v] { v->acModifyExecute(); });
    AddCommand(view, "acDelete", QStringLiteral("Delete"), [v] { v->acDeleteExecute(); });
    AddCommand(view, "acAddGroup", QStringLiteral("New folder"), [v] { v->acAddGroupExecute(); });
    AddCommand(view, "acRenameGroup", QStringLiteral("Rename folder"), [v] { v->acRenameGroupExecute(); });
    AddCommand(view, "acDeleteGroup", QStringLiteral("Delete folder"), [v] { v->acDeleteGroupExecute(); });
    AddCommand(view, "acGroupProps", QStringLiteral("Folder properties"), [v] { v->acGroupPropsExecute(); });
    QObject::connect(AddAction(view, "acSaveList", QStringLiteral("Save")), &QAction::triggered, &view, [&view] {
        if (!view.WorkingFile || view.IsLocked)
            return;
        view.acSaveListExecute();
        // A save may re-target the record; the tab shows the local file's name.
        view.Host().PageControl1Change();
    });
    QObject::connect(AddAction(view, "acLock", QStringLiteral("Lock")), &QAction::triggered, &view, [&view] {
        view.Lock();
        view.Host().PageControl1Change();
    });
    QObject::connect(AddAction(view, "acClose", QStringLiteral("Close")), &QAction::triggered, &view, [v] {
        if (QObject* window = MainWindow())
            PostMessage(window, WM_CLOSE_TAB, 0, reinterpret_cast<std::uintptr_t>(v));
    });
}

} // namespace sv
