#include "view/ViewActions.h"

#include "core/common/Exceptions.h"
#include "core/model/PassFile.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/WindowMessages.h"
#include "view/MainView.h"
#include "view/ViewHost.h"
#include "view/menus/ViewMenus.h"

#include <QAction>
#include <QMenu>

namespace sv {
namespace {

// An action with a shortcut belongs to the view widget, so that its keys work while this view is the
// one shown and no other tab's view answers them.
QAction* AddAction(TMainView& view, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, &view);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        view.addAction(action);
    }
    return action;
}

void AddCommand(TMainView& view, const char* name, const QString& caption, std::function<void()> command,
                const QKeySequence& shortcut = {})
{
    QObject::connect(AddAction(view, name, caption, shortcut), &QAction::triggered, &view,
                     [command = std::move(command)] { RunViewCommand(command); });
}

struct TAddAction
{
    const char* Name;
    const char* Caption;
    TInfoClass Type;
    QKeyCombination Shortcut = {};
};

// The typed Add commands; the document type has a handler of its own and comes with the entry commands.
constexpr TAddAction kAddActions[] = {
    {"acAddPassword", "Password", icPassword},
    {"acAddCreditCard", "Credit card", icCreditCard},
    {"acAddLicense", "Software license", icLicense},
    {"acAddIdentity", "Identity", icIdentity},
    {"acAddInformation", "Information", icInformation},
    {"acAddECCard", "Banking", icECCard},
    {"acAddEncryptedFile", "Encrypted file", icEncryptedFile},
    {"acAddRDP", "Remote desktop connection", icRDP},
    {"acAddPuTTy", "PuTTY connection", icPuTTy},
    {"acAddTeamViewer", "TeamViewer", icTeamViewer},
    {"acAddCertificate", "Certificate", icCertificate},
    {"acAdd", "Add", icPassword, Qt::CTRL | Qt::Key_Insert},
};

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
    for (const TAddAction& add : kAddActions) {
        const TInfoClass type = add.Type;
        AddCommand(
            view, add.Name, QString::fromLatin1(add.Caption), [v, type] { v->acAddExecute(type); },
            add.Shortcut.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(add.Shortcut));
    }
    // The database's custom entry types, filled each time the menu opens.
    QAction* custom = AddAction(view, "acAddCustom", QStringLiteral("Custom"));
    auto* customTypes = new QMenu(&view);
    customTypes->setObjectName(QStringLiteral("pmCustomTypes"));
    custom->setMenu(customTypes);
    QObject::connect(customTypes, &QMenu::aboutToShow, &view,
                     [v, customTypes] { FillInfoTemplates(*v, *customTypes); });
    AddCommand(
        view, "acModify", QStringLiteral("Modify"), [v] { v->acModifyExecute(); }, Qt::CTRL | Qt::Key_M);
    AddCommand(
        view, "acDelete", QStringLiteral("Delete"), [v] { v->acDeleteExecute(); }, Qt::CTRL | Qt::Key_Delete);
    AddCommand(view, "acAddGroup", QStringLiteral("New folder"), [v] { v->acAddGroupExecute(); });
    AddCommand(view, "acRenameGroup", QStringLiteral("Rename folder"), [v] { v->acRenameGroupExecute(); });
    AddCommand(view, "acDeleteGroup", QStringLiteral("Delete folder"), [v] { v->acDeleteGroupExecute(); });
    AddCommand(view, "acGroupProps", QStringLiteral("Folder properties"), [v] { v->acGroupPropsExecute(); });
    AddCommand(
        view, "acCopyUserToClip", QStringLiteral("User name"), [v] { v->acCopyUserToClipExecute(); }, Qt::Key_F3);
    AddCommand(
        view, "acCopyPassToClip", QStringLiteral("Password"), [v] { v->acCopyPassToClipExecute(); }, Qt::Key_F2);
    AddCommand(
        view, "acCopyURLToClip", QStringLiteral("URL"), [v] { v->acCopyURLToClipExecute(); }, Qt::Key_F4);
    AddCommand(
        view, "acOpenURL", QStringLiteral("Open URL"), [v] { v->acOpenURLExecute(); }, Qt::Key_F5);
    AddCommand(
        view, "acSearchAdvanced", QStringLiteral("Advanced Search"), [v] { v->acSearchAdvancedExecute(); },
        Qt::CTRL | Qt::ALT | Qt::Key_F);
    AddCommand(view, "acFolderSearch", QStringLiteral("Search"), [v] { v->acFolderSearchExecute(); });
    // The TAN commands and Open containing folder; the menu update sets their captions and states. New
    // template gets its handler with the template commands.
    AddCommand(view, "acCopyTAN", QStringLiteral("Copy TAN to clipboard"), [v] { v->acCopyTANExecute(); });
    AddCommand(view, "acEditTAN", QStringLiteral("Edit active TAN"), [v] { v->acEditTANExecute(); });
    AddCommand(view, "acMarkTANasUsed", QStringLiteral("Mark active TAN as used"),
               [v] { v->acMarkTANasUsedExecute(); });
    AddCommand(view, "acOpenPath", QStringLiteral("Open containing folder"), [v] { v->acOpenPathExecute(); });
    AddAction(view, "acAddTemplate", QStringLiteral("New template"))->setEnabled(false);
    QObject::connect(AddAction(view, "acSaveList", QStringLiteral("Save"), Qt::CTRL | Qt::Key_S), &QAction::triggered,
                     &view, [&view] {
                         if (!view.WorkingFile() || view.IsLocked)
                             return;
                         view.acSaveListExecute();
                         // A save may re-target the record; the tab shows the local file's name.
                         view.Host().PageControl1Change();
                     });
    QObject::connect(AddAction(view, "acLock", QStringLiteral("Lock"), Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                     &QAction::triggered, &view, [&view] {
                         view.Lock();
                         view.Host().PageControl1Change();
                     });
    QObject::connect(AddAction(view, "acClose", QStringLiteral("Close"), Qt::CTRL | Qt::Key_W), &QAction::triggered,
                     &view, [v] {
                         if (QObject* window = MainWindow())
                             PostMessage(window, WM_CLOSE_TAB, 0, reinterpret_cast<std::uintptr_t>(v));
                     });
}

} // namespace sv
