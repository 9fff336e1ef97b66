/*
 * Connects the items of the main menu with the commands of the active database view.
 * MainMenuLayout is the table that both directions walk: BindMenus copies each command's look to
 * its item and connects the two, UnbindMenus cuts the connections and leaves the items disabled.
 * The handles of the connections are collected in m_menuBindings. BindMenus only adds to that
 * list, so UnbindMenus has to run before another view is bound; otherwise one click would run the
 * commands of both views.
 */
#include "mainwindow/MenuBindings.h"

#include "mainwindow/DatabaseView.h"
#include "mainwindow/MainWindowMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>

namespace sv {
namespace {

// The item shows its command's key, image and check. The key is only written beside the caption, so that it
// stays the command's own and runs it once.
void ShowBoundCommand(QAction& item, const QString& caption, const QAction* command)
{
    // Without a command the key is empty, and the lines below then give the bare caption, no
    // image, no check and a disabled item.
    const QKeySequence key = command ? command->shortcut() : QKeySequence();
    // A tab in the text makes the menu draw the rest in its shortcut column: "Save" with the key
    // Ctrl+S becomes "Save", tab, "Ctrl+S". The text is built from the table's caption and not
    // from the item's present text, so repeated calls don't add the key twice.
    item.setText(key.isEmpty() ? caption : caption + u'\t' + key.toString(QKeySequence::NativeText));
    item.setIcon(command ? command->icon() : QIcon());
    // This comes before the check itself, since a check mark only counts on a checkable action.
    item.setCheckable(command && command->isCheckable());
    // Setting the check by code emits toggled but not triggered, so copying the state doesn't run
    // the command.
    item.setChecked(command && command->isChecked());
    item.setEnabled(command && command->isEnabled());
}

} // namespace

// Each row holds the item's name, the view's command name, the caption and the sub-menu flag. The
// names are lookup keys and need not resemble each other: miCleanup runs acCheckOldPasswords, the
// command that the tray's clean-up notification triggers too. A name that finds no item or no
// command gives no error; BindMenus skips the row and the item stays disabled. When renaming a
// command, change its row as well.
const std::vector<TMenuGroup>& MainMenuLayout()
{
    // Built on the first call and then shared, so callers may keep references into it. The order
    // of groups and rows is the order of the menu. The letters after & differ between the groups:
    // Edit has E, so Entry uses n, and Folder uses o. Thirteen rows carry the sub-menu flag, the
    // unbroken run from miAddPassword to miAddCustom at the top of Edit; miAddtemplate does not.
    // Binding and unbinding read neither this flag nor the group captions.
    static const std::vector<TMenuGroup> layout{
        {QStringLiteral("&Database"),
         {
             {QStringLiteral("miSave"), QStringLiteral("acSaveList"), QStringLiteral("Save"), false},
             {QStringLiteral("miSaveAs"), QStringLiteral("acSaveListAs"), QStringLiteral("Save as..."), false},
             {QStringLiteral("miBackup"), QStringLiteral("acBackup"), QStringLiteral("Backup"), false},
             {QStringLiteral("miLock"), QStringLiteral("acLock"), QStringLiteral("Lock"), false},
             {QStringLiteral("miClose"), QStringLiteral("acClose"), QStringLiteral("Close"), false},
             {QStringLiteral("miProperties"), QStringLiteral("acFileProperties"), QStringLiteral("Properties"), false},
             {QStringLiteral("miPrint"), QStringLiteral("acPrintList"), QStringLiteral("Print"), false},
         }},
        {QStringLiteral("&Edit"),
         {
             {QStringLiteral("miAddPassword"), QStringLiteral("acAddPassword"), QStringLiteral("Password"), true},
             {QStringLiteral("miAddRDP"), QStringLiteral("acAddRDP"), QStringLiteral("Remote desktop"), true},
             {QStringLiteral("miAddTeamViewer"), QStringLiteral("acAddTeamViewer"), QStringLiteral("Remote control"),
              true},
             {QStringLiteral("miAddCreditCard"), QStringLiteral("acAddCreditCard"), QStringLiteral("Credit card"),
              true},
             {QStringLiteral("miAddECCard"), QStringLiteral("acAddECCard"), QStringLiteral("Debit card"), true},
             {QStringLiteral("miAddLicense"), QStringLiteral("acAddLicense"), QStringLiteral("Software license"), true},
             {QStringLiteral("miAddIdentity"), QStringLiteral("acAddIdentity"), QStringLiteral("Identity"), true},
             {QStringLiteral("miAddInformation"), QStringLiteral("acAddInformation"), QStringLiteral("Information"),
              true},
             {QStringLiteral("miAddEncryptedFile"), QStringLiteral("acAddEncryptedFile"),
              QStringLiteral("Encrypted file"), true},
             {QStringLiteral("miAddDocument"), QStringLiteral("acAddDocument"), QStringLiteral("Document"), true},
             {QStringLiteral("miAddPuTTy"), QStringLiteral("acAddPuTTy"), QStringLiteral("Terminal session"), true},
             {QStringLiteral("miAddCertificate"), QStringLiteral("acAddCertificate"), QStringLiteral("Certificate"),
              true},
             {QStringLiteral("miAddCustom"), QStringLiteral("acAddCustom"), QStringLiteral("Custom"), true},
             {QStringLiteral("miModify"), QStringLiteral("acModify"), QStringLiteral("Modify"), false},
             {QStringLiteral("miDelete"), QStringLiteral("acDelete"), QStringLiteral("Delete"), false},
             {QStringLiteral("miAddtemplate"), QStringLiteral("acAddTemplate"), QStringLiteral("Add template"), false},
             {QStringLiteral("miCreateLink"), QStringLiteral("acCreateLink"), QStringLiteral("Create link"), false},
             {QStringLiteral("miCopy"), QStringLiteral("acCopy"), QStringLiteral("Copy"), false},
             {QStringLiteral("miCut"), QStringLiteral("acCut"), QStringLiteral("Cut"), false},
             {QStringLiteral("miPaste"), QStringLiteral("acPaste"), QStringLiteral("Paste"), false},
             {QStringLiteral("miDuplicate"), QStringLiteral("acDuplicate"), QStringLiteral("Duplicate"), false},
             {QStringLiteral("miSelectall"), QStringLiteral("acSelectAll"), QStringLiteral("Select all"), false},
             {QStringLiteral("miEditCategories"), QStringLiteral("acEditCategories"), QStringLiteral("Categories"),
              false},
             {QStringLiteral("miAutoSequences"), QStringLiteral("acAutoSequences"),
              QStringLiteral("Auto-complete sequences"), false},
             {QStringLiteral("miGlobalFields"), QStringLiteral("acGlobalFields"), QStringLiteral("Global fields"),
              false},
         }},
        {QStringLiteral("F&older"),
         {
             {QStringLiteral("miNewFolder"), QStringLiteral("acAddGroup"), QStringLiteral("New folder"), false},
             {QStringLiteral("miRenameFolder"), QStringLiteral("acRenameGroup"), QStringLiteral("Rename folder"),
              false},
             {QStringLiteral("miDeleteFolder"), QStringLiteral("acDeleteGroup"), QStringLiteral("Delete folder"),
              false},
             {QStringLiteral("miFolderProperties"), QStringLiteral("acGroupProps"), QStringLiteral("Folder properties"),
              false},
         }},
        {QStringLiteral("E&ntry"),
         {
             {QStringLiteral("miAutocompletion"), QStringLiteral("acAutoCompletion"), QStringLiteral("Auto-complete"),
              false},
             {QStringLiteral("miOpenURL"), QStringLiteral("acOpenURL"), QStringLiteral("Open URL"), false},
             {QStringLiteral("miCopyUsername"), QStringLiteral("acCopyUserToClip"), QStringLiteral("Copy user name"),
              false},
             {QStringLiteral("miCopyPassword"), QStringLiteral("acCopyPassToClip"), QStringLiteral("Copy password"),
              false},
             {QStringLiteral("miCopyURL"), QStringLiteral("acCopyURLToClip"), QStringLiteral("Copy URL"), false},
             {QStringLiteral("miPartialPassword"), QStringLiteral("acPartialPassword"),
              QStringLiteral("Partial password"), false},
             {QStringLiteral("miChangeType"), QStringLiteral("acChangeType"), QStringLiteral("Change type"), false},
             {QStringLiteral("miRegeneratepassword"), QStringLiteral("acRegeneratePassword"),
              QStringLiteral("Regenerate password"), false},
             {QStringLiteral("miGrantaccess"), QStringLiteral("acGrantAccess"), QStringLiteral("Grant access"), false},
             {QStringLiteral("miCreatesharedlink"), QStringLiteral("acCreateSharedLink"),
              QStringLiteral("Create shared link"), false},
             {QStringLiteral("miCreateShelllink"), QStringLiteral("acCreateShellLink"),
              QStringLiteral("Create shortcut"), false},
             {QStringLiteral("miCopyTANtoClipboard"), QStringLiteral("acCopyTAN"), QStringLiteral("Copy TAN"), false},
             {QStringLiteral("miEditActiveTAN"), QStringLiteral("acEditTAN"), QStringLiteral("Edit active TAN"), false},
             {QStringLiteral("miMarkactiveTANasUsed"), QStringLiteral("acMarkTANasUsed"),
              QStringLiteral("Mark active TAN as used"), false},
         }},
        {QStringLiteral("&Search"),
         {
             {QStringLiteral("miSearchEntry"), QStringLiteral("acSearch"), QStringLiteral("Search"), false},
             {QStringLiteral("miSearchAdvanced"), QStringLiteral("acSearchAdvanced"), QStringLiteral("Advanced search"),
              false},
             {QStringLiteral("miSearchAndReplace"), QStringLiteral("acSearchAndReplace"),
              QStringLiteral("Search and replace"), false},
         }},
        {QStringLiteral("&View"),
         {
             {QStringLiteral("miTopBar"), QStringLiteral("acTopBar"), QStringLiteral("Top bar"), false},
             {QStringLiteral("miFavorites"), QStringLiteral("acFavorites"), QStringLiteral("Favorites"), false},
             {QStringLiteral("miRefresh"), QStringLiteral("acRefresh"), QStringLiteral("Refresh"), false},
             {QStringLiteral("miGroupNone"), QStringLiteral("acGroupNone"), QStringLiteral("No grouping"), false},
             {QStringLiteral("miGroupType"), QStringLiteral("acGroupType"), QStringLiteral("Group by type"), false},
             {QStringLiteral("miGroupCategory"), QStringLiteral("acGroupCategory"), QStringLiteral("Group by category"),
              false},
             {QStringLiteral("miByImportance"), QStringLiteral("acByImportance"), QStringLiteral("By importance"),
              false},
             {QStringLiteral("miByDescription"), QStringLiteral("acByDescription"), QStringLiteral("By description"),
              false},
             {QStringLiteral("miByNumber"), QStringLiteral("acByNumber"), QStringLiteral("By number"), false},
             {QStringLiteral("miByURL"), QStringLiteral("acByURL"), QStringLiteral("By URL"), false},
             {QStringLiteral("miByUsername"), QStringLiteral("acByUsername"), QStringLiteral("By user name"), false},
             {QStringLiteral("miBypassword"), QStringLiteral("acByPassword"), QStringLiteral("By password"), false},
             {QStringLiteral("miByType"), QStringLiteral("acByType"), QStringLiteral("By type"), false},
             {QStringLiteral("miByModified"), QStringLiteral("acByModified"), QStringLiteral("By modification"), false},
             {QStringLiteral("miByExpiring"), QStringLiteral("acByExpiring"), QStringLiteral("By expiry"), false},
             {QStringLiteral("miByCategory"), QStringLiteral("acByCategory"), QStringLiteral("By category"), false},
             {QStringLiteral("miByComment"), QStringLiteral("acByComment"), QStringLiteral("By comments"), false},
             {QStringLiteral("miByAccessed"), QStringLiteral("acByAccessed"), QStringLiteral("By last access"), false},
             {QStringLiteral("miSortAsc"), QStringLiteral("acSortAsc"), QStringLiteral("Ascending"), false},
             {QStringLiteral("miSortDesc"), QStringLiteral("acSortDesc"), QStringLiteral("Descending"), false},
         }},
        {QStringLiteral("&Tools"),
         {
             {QStringLiteral("miAnalyze"), QStringLiteral("acAnalyzePasswords"), QStringLiteral("Analyze passwords"),
              false},
             {QStringLiteral("miCleanup"), QStringLiteral("acCheckOldPasswords"), QStringLiteral("Clean up"), false},
             {QStringLiteral("miSharedEntries"), QStringLiteral("acSharedEntries"), QStringLiteral("Shared entries"),
              false},
             {QStringLiteral("miSearchDuplicates"), QStringLiteral("acSearchDuplicates"),
              QStringLiteral("Search duplicates"), false},
             {QStringLiteral("miImportWizard"), QStringLiteral("acImportList"), QStringLiteral("Import"), false},
             {QStringLiteral("miExportWizard"), QStringLiteral("acExportList"), QStringLiteral("Export"), false},
             {QStringLiteral("miSynchronize"), QStringLiteral("acSynchronize"), QStringLiteral("Synchronize"), false},
         }},
    };
    return layout;
}

// Returns every item of the table to its state without a view, whether or not it had been bound.
// Calling it twice, or before the first BindMenus, does no harm: the list is then empty and the
// items are only reset again.
void TMainWindowMenu::UnbindMenus()
{
    // Cutting by handle removes just the connections made in BindMenus and leaves others on the
    // same actions alone. If a command has already been destroyed, its connection went with it and
    // disconnect merely returns false.
    for (const QMetaObject::Connection& connection : m_menuBindings)
        QObject::disconnect(connection);
    // The handles are spent. Left in the list, they would pile up with each change of view.
    m_menuBindings.clear();
    for (const TMenuGroup& group : MainMenuLayout())
        for (const TMenuBinding& binding : group.Items)
            if (QAction* item = MenuItem(binding.MenuItem)) {
                // No command means the plain caption and a disabled item. With the connections
                // already cut, a later change in the old view can't enable the item again.
                ShowBoundCommand(*item, binding.Caption, nullptr);
                // A sub-menu lent by the view goes back with it.
                if (item->menu<QMenu*>() != nullptr)
                    item->setMenu(static_cast<QMenu*>(nullptr));
            }
}

// Needs a view, as the pointer is used unchecked, and items that UnbindMenus has reset. After the
// table, the last loop watches three commands whose change has to refresh the menu as a whole
// through UpdateMenuItems. acAdd has no row of its own, so that loop is its only link to the menu.
// acOpenURL and acAddCustom have rows too, so one change of theirs both updates the item and calls
// UpdateMenuItems. Those connections use the window's owner as context and end with it.
void TMainWindowMenu::BindMenus(IDatabaseView* view)
{
    // A view need not offer every command. TPlaceholderView, for example, returns none for any
    // name, so with it no row is bound, nothing is added to m_menuBindings and the whole menu
    // stays disabled.
    for (const TMenuGroup& group : MainMenuLayout())
        for (const TMenuBinding& binding : group.Items) {
            QAction* item = MenuItem(binding.MenuItem);
            // Both sides have to exist. A row with one of them missing is passed over and keeps
            // the look UnbindMenus gave it.
            QAction* action = view->Action(binding.ViewAction);
            if (!item || !action)
                continue;
            // The first copy is made by hand, because the changed signal connected below reports
            // later changes only.
            ShowBoundCommand(*item, binding.Caption, action);
            if (auto* menu = action->menu<QMenu*>())
                item->setMenu(menu);
            // The item runs the command through its trigger, so a command that is disabled at that
            // moment does nothing. The command is the receiver, which means the connection also
            // ends when the view destroys it.
            m_menuBindings.push_back(QObject::connect(item, &QAction::triggered, action, &QAction::trigger));
            // The lambda keeps plain pointers to both actions. That holds because the command is
            // the sender and the item the context: if either is destroyed, the connection goes and
            // the lambda can't run any more. The caption is copied, so it doesn't depend on the
            // loop's variable.
            m_menuBindings.push_back(
                QObject::connect(action, &QAction::changed, item, [item, action, caption = binding.Caption] {
                    // Everything is copied afresh, whichever property changed. When Save becomes
                    // disabled after saving, its item turns grey at once. A click on a checkable
                    // item flips the item's own check first; the command then changes its state,
                    // and this call writes that state over the item's.
                    ShowBoundCommand(*item, caption, action);
                }));
        }
    // The sub-menus that follow the view's commands.
    for (const char* name : {"acOpenURL", "acAdd", "acAddCustom"})
        if (QAction* action = view->Action(QString::fromLatin1(name)))
            m_menuBindings.push_back(
                QObject::connect(action, &QAction::changed, &m_window.Owner, [this] { UpdateMenuItems(); }));
}

} // namespace sv
