#include "ViewActions.h"

#include "MainView.h"
#include "ViewHost.h"
#include "globals/MainWindowRef.h"
#include "globals/WindowMessages.h"
#include "model/PassFile.h"

#include <QAction>

namespace sv {
namespace {

QAction* AddAction(TMainView& view, const char* name, const QString& caption)
{
    auto* action = new QAction(caption, &view);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

void CreateDatabaseActions(TMainView& view)
{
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
    QObject::connect(AddAction(view, "acClose", QStringLiteral("Close")), &QAction::triggered, &view, [] {
        if (QObject* window = MainWindow())
            PostMessage(window, WM_CLOSE_TAB, 0, 0);
    });
}

} // namespace sv
