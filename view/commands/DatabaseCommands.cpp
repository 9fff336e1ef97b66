/*
 * Runs the commands that act on a whole open database, and binds them by name to the action table.
 * Most follow one path: leave quietly when no database or folder fits, pass the policy and master
 * password gates, run a dialog under a modal guard, then rebuild the tree and mark the database
 * modified if the dialog changed something. The gates refuse by exception, so the steps after them
 * need no result to check. Dialogs reach the view through a short-lived facade on the stack. The
 * numbered backup and the change of protection handle their own failures, and the latter also
 * takes progress reports from a worker thread.
 */
#include "view/commands/DatabaseCommands.h"

#include "databases/sync/SyncView.h"
#include "view/TopBar.h"
#include "view/ViewCommandStates.h"
#include "view/ViewDatabase.h"
#include "view/ViewHost.h"
#include "view/ViewListOrder.h"
#include "view/ViewSaving.h"
#include "view/ViewSelection.h"
#include "view/commands/PasswordToolCommands.h"
#include "view/exchange/ExchangeDialogs.h"
#include "view/exchange/SyncDialogs.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/ViewQuickSearch.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/Backups.h"
#include "databases/core/saving/ChangeProtection.h"
#include "databases/prompts/AskPasswordDialog.h"
#include "databases/properties/FileProps.h"
#include "databases/properties/FilePropsView.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/Paths.h"
#include "services/folders/UserFolders.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/notify/Toast.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/ProgramPolicy.h"
#include "services/texts/FormatText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTreeView>

#include <atomic>
#include <memory>

namespace sv {

namespace {

// Each right is a single bit, given to CheckPolicy together with the database; the matching
// feature constant goes to the local policy in the same call of CheckDatabaseFeature.
constexpr std::uint32_t kPrintRight = 0x100;
constexpr std::uint32_t kExportRight = 0x200;
constexpr std::uint32_t kSyncRight = 0x10000;
constexpr int kExportPrompt = 1;
constexpr int kPrintPrompt = 2;
// The mask has only the bit at position icCustom set, so it can be tested against InfoClasses,
// where each entry type is one bit.
constexpr quint32 kCustomTypeBit = 1u << icCustom;

const QString kSecondPasswordChanged = QStringLiteral("You have changed the second password settings.");
const QString kApplyToAll = QStringLiteral("Do you want to apply the changes to all subfolders and entries?");
const QString kDirError = QStringLiteral("Directory %s does not exist!");
const QString kNoBackup = QStringLiteral("Could not create backup file!");
const QString kBackupCreated = QStringLiteral("Backup file created.");
const QString kErrorSaving = QStringLiteral("Error saving the database.");
const QString kIdentifierKeyNotice = QStringLiteral(
    "The key of this database rests on identifiers that others can know, not on a secret of yours. Change its "
    "protection to a primary password?\n\nYes opens the change of protection now.");
const QString kChangingProtection = QStringLiteral("Changing the database protection...");

// Environment variables are expanded first and the result is then resolved as a program path. The
// folder is worked out on each call, so a changed option counts from the next backup on.
QString NumberedBackupFolder()
{
    return ResolveProgramPath(ExpandEnvironmentPath(ProgramOptions.Backups));
}

// What the properties and the exchange dialogs see of the view: its entry editor's interface, the record
// to change and the widget that owns the dialogs.
class TViewForProperties : public IFilePropsView
{
public:
    // Only references are kept, so an instance must not outlive the view or the owner widget. The
    // commands create it as a local for the length of one dialog.
    TViewForProperties(IViewDatabase& database, QWidget& owner)
        : m_database(database), m_view(database.EditorView()), m_owner(owner)
    {
    }
    TPassFile* WorkingFile() const override { return m_view.WorkingFile(); }
    const TCurFile& CurFile() const override { return m_view.CurFile(); }
    const IEntryIconList& imlMainLarge() const override { return m_view.imlMainLarge(); }
    const IEntryIconList& imlMainSmall() const override { return m_view.imlMainSmall(); }
    bool Modified() const override { return m_view.Modified(); }
    void MarkModified(bool modified) override { m_view.MarkModified(modified); }
    void LoadImageLists(bool complete) override { m_view.LoadImageLists(complete); }
    void UseItem(TInfo2Item* item) override { m_view.UseItem(item); }
    void EditActiveTAN(TInfo2Item* item, bool used) override { m_view.EditActiveTAN(item, used); }
    std::vector<TInfo2Item*> ListedEntries() const override { return m_view.ListedEntries(); }
    // The writable record comes from the database, while the read-only CurFile above comes from
    // the entry editor's interface, which offers no record to change.
    TCurFile& EditableCurFile() override { return m_database.CurFile(); }
    QWidget* PropsOwner() override { return &m_owner; }

private:
    IViewDatabase& m_database;
    IEntryEditorView& m_view;
    QWidget& m_owner;
};

} // namespace

bool TViewDatabaseCommands::IsServerDatabase() const
{
    return m_database.CurFile().Location == flDIZServer;
}

// The right of the database and the local policy's feature; both report their refusal themselves.
void TViewDatabaseCommands::CheckDatabaseFeature(std::uint32_t right, quint32 feature)
{
    // The right of the database is asked first, so when it refuses by exception the local policy
    // is not consulted.
    dmStorage().CheckPolicy(m_database.WorkingFile(), right, false);
    ProgramPolicy().CheckFeature(feature);
}

// Export and print: the master password again; a server database announces them to the server instead.
void TViewDatabaseCommands::ConfirmSensitiveOutput(int prompt)
{
    // Both refusals leave as exceptions. Whatever a caller places after this call therefore runs
    // only for a database that is not on a server and after the password was confirmed.
    if (IsServerDatabase())
        throw EFeatureNotAvailable();
    if (!ConfirmMasterPassword(prompt, &m_database.CurFile()))
        throw EAbort();
}

void TViewDatabaseCommands::ShowAddActionsByTypes()
{
    // The general update runs first, so that the visibility of acAddCustom set below is the one
    // that stays. The database is dereferenced without a test, so callers must have made sure that
    // one is open.
    m_states.UpdateAddEntryVisibility();
    if (QAction* custom = m_states.Action(QStringLiteral("acAddCustom")))
        custom->setVisible((m_database.WorkingFile()->InfoClasses & kCustomTypeBit) != 0);
}

// The tree built anew keeps its selection; the list of the current folder is filled again too.
void TViewDatabaseCommands::RebuildTree()
{
    // The selected node is asked for only after the build, because nodes fetched before it may no
    // longer exist. In search or favorites mode the list is left as it is, and a caller that needs
    // it renewed must do so itself.
    m_selection.BuildTree();
    if (m_selection.ListMode() == vmNormal)
        m_selection.ShowFolder(m_selection.SelectedFolderNode());
}

void TViewDatabaseCommands::FocusEntryList()
{
    // Focus moves only when the list can take it: a hidden or disabled list, or one in a disabled
    // owner, is passed over. Callers that disable the owner must enable it again first.
    QTreeView* list = m_listOrder.EntriesList();
    if (m_owner.isVisible() && list->isVisible() && list->isEnabled())
        list->setFocus();
}

void TViewDatabaseCommands::acRefreshExecute()
{
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr)
        return;
    const TInfo2Item* active = m_selection.ActiveInfoItem();
    // The active entry is remembered by its fingerprint rather than by its pointer. Without an
    // active entry the stored value becomes empty, so an older one does not linger.
    m_database.CurFile().CurrentItemFinger = active != nullptr ? active->FingerPrint : QString();
    m_owner.setEnabled(false);
    // The guard enables the view again on the early return for an offline database and when an
    // exception leaves the method.
    const auto enabled = qScopeGuard([this] { m_owner.setEnabled(true); });
    if (IsServerDatabase()) {
        if (m_database.CurFile().Offline)
            return;
        throw EFeatureNotAvailable();
    }
    // The icons are loaded before the tree and list are rebuilt, as these show them.
    m_database.EditorView().LoadImageLists(false);
    RebuildTree();
    m_states.UpdateSortMarks();
    ShowAddActionsByTypes();
    // The view is enabled here and not left to the guard, because FocusEntryList skips a disabled
    // list and the guard acts only when the method ends. Its second call then changes nothing. The
    // pending events are handled in between, so the focus is set on a view that has settled.
    m_owner.setEnabled(true);
    QCoreApplication::processEvents();
    FocusEntryList();
}

void TViewDatabaseCommands::acImportListExecute()
{
    TFolderTreeNode* node = m_selection.SelectedFolderNode();
    if (m_database.WorkingFile() == nullptr || node == nullptr || node->Data.Entries == nullptr)
        return;
    // The collection, not the tree node, is kept across the import: the tree is built anew
    // afterwards, and the node for the target is then looked up again.
    TInfo2Items* target = node->Data.Entries;
    TViewForProperties facade(m_database, m_owner);
    bool imported = false;
    {
        // The block ends the modal state before the tree is rebuilt. The result of
        // CanCreateNewEntry is not used, so a refusal can stop the wizard only by an exception.
        const TModalStateGuard modal;
        m_database.CanCreateNewEntry(target, icPassword, false);
        imported = ExchangeDialogs().RunImportWizard(facade, target);
    }
    if (!imported)
        return;
    if (IsServerDatabase())
        throw EFeatureNotAvailable();
    m_selection.BuildTree();
    m_database.MarkModified(true);
    // The lookup may find no node for the target; the list then stays as it is.
    if (TFolderTreeNode* shown = m_selection.FindFolderNode(target))
        m_selection.ShowFolder(shown);
}

void TViewDatabaseCommands::acExportListExecute()
{
    TInfo2Items* folder = m_selection.ActiveCollection();
    if (m_database.WorkingFile() == nullptr || folder == nullptr)
        return;
    // The rights are checked before the password is asked for, so nobody types it for an export
    // that policy forbids. The prompt itself already runs under the modal guard, which is released
    // when the prompt or the wizard throws.
    CheckDatabaseFeature(kExportRight, kFeatureExport);
    const TModalStateGuard modal;
    ConfirmSensitiveOutput(kExportPrompt);
    TViewForProperties facade(m_database, m_owner);
    ExchangeDialogs().RunExportWizard(facade, folder);
}

// The print commands share their gates; print does the printing once they passed.
void TViewDatabaseCommands::RunPrint(const std::function<void(IEntryEditorView&)>& print)
{
    CheckDatabaseFeature(kPrintRight, kFeaturePrint);
    const TModalStateGuard modal;
    ConfirmSensitiveOutput(kPrintPrompt);
    TViewForProperties facade(m_database, m_owner);
    // The callback runs before this method returns, so callers may capture their locals by
    // reference. The facade it receives ends with this call and must not be kept.
    print(facade);
}

void TViewDatabaseCommands::acPrintListExecute()
{
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr || m_host.TopBar() != nullptr)
        return;
    TFolderTreeNode* node = m_selection.SelectedFolderNode();
    // The selected folder is printed only in normal mode and only if its node has a collection.
    // Otherwise the database's top collection is used: with a search showing while a folder is
    // still selected in the tree, it is the top collection that prints, not that folder.
    TInfo2Items* folder = m_selection.ListMode() == vmNormal && node != nullptr && node->Data.Entries != nullptr
                              ? node->Data.Entries
                              : &database->Passwords();
    RunPrint([folder](IEntryEditorView& facade) { ExchangeDialogs().PrintFolderEntries(facade, *folder); });
}

void TViewDatabaseCommands::acPrintFolderExecute()
{
    TFolderTreeNode* node = m_selection.SelectedFolderNode();
    if (m_database.WorkingFile() == nullptr || node == nullptr)
        return;
    // Favorites are tested before the collection, as they have a print routine of their own that
    // needs no folder.
    if (node->Data.Mode == vmFavorites) {
        RunPrint([](IEntryEditorView& facade) { ExchangeDialogs().PrintFavoriteEntries(facade); });
        return;
    }
    TInfo2Items* folder = node->Data.Entries;
    if (folder == nullptr)
        return;
    RunPrint([folder](IEntryEditorView& facade) { ExchangeDialogs().PrintFolderEntries(facade, *folder); });
}

void TViewDatabaseCommands::acPrintPasswordExecute()
{
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr)
        return;
    std::vector<TInfo2Item*> items;
    // The focus decides what is meant. With the tree focused it is the entry that owns the active
    // collection, and a collection without an owner prints nothing. Otherwise it is the selection
    // in the list, less the entries that CanRead refuses: three selected with one unreadable gives
    // two printed.
    if (m_selection.FoldersTree()->hasFocus()) {
        TInfo2Items* folder = m_selection.ActiveCollection();
        if (folder == nullptr || folder->Owner() == nullptr)
            return;
        items.push_back(folder->Owner());
    } else {
        for (TInfo2Item* item : m_selection.SelectedListItems())
            if (item->CanRead(true))
                items.push_back(item);
    }
    // With nothing left to print, the command ends before the password is asked for.
    if (items.empty())
        return;
    RunPrint([&items](IEntryEditorView& facade) { ExchangeDialogs().PrintSelectedEntries(facade, items); });
}

void TViewDatabaseCommands::acSynchronizeExecute()
{
    if (m_database.WorkingFile() == nullptr)
        return;
    CheckDatabaseFeature(kSyncRight, kFeatureSynchronize);
    ISyncView* other = nullptr;
    bool changed = false;
    {
        const TModalStateGuard modal;
        other = SyncDialogs().ExecuteSelectSync(m_syncView, m_host);
        // A null view means that no partner was chosen; the short circuit then keeps it from being
        // dereferenced, and changed stays false.
        changed = other != nullptr && SyncDialogs().ExecuteSyncDatabases(m_syncView, *other);
    }
    if (!changed)
        return;
    // Both databases are rebuilt and marked, since the synchronisation can have changed either
    // side. The pointer is not null here, because changed is true only with a partner.
    for (ISyncView* side : {&m_syncView, other}) {
        side->BuildTree();
        side->MarkModified(true);
    }
}

void TViewDatabaseCommands::acTopBarExecute()
{
    // No other auto-hide bar can hold a screen edge here, so the switch keeps the option as it is.
    if (m_database.WorkingFile() != nullptr)
        m_host.TopBarMode();
}

void TViewDatabaseCommands::acSearchExecute()
{
    // While the top bar is shown, its own search box takes the focus and the one in the view is
    // not touched.
    if (ITopBar* bar = m_host.TopBar()) {
        bar->FocusSearchBox();
        return;
    }
    QLineEdit* box = m_quickSearch.SearchBox();
    if (box->isVisible() && box->isEnabled())
        box->setFocus();
}

void TViewDatabaseCommands::acSearchAndReplaceExecute()
{
    if (m_database.WorkingFile() == nullptr)
        return;
    bool changed = false;
    {
        const TModalStateGuard modal;
        // The dialog works under the modal guard, which ends with this block, so the view is
        // marked and rebuilt outside the modal state.
        changed = SyncDialogs().ShowSearchAndReplace(m_syncView, m_database);
    }
    if (!changed)
        return;
    m_database.MarkModified(true);
    RebuildTree();
}

void TViewDatabaseCommands::acSearchDuplicatesExecute()
{
    if (m_database.WorkingFile() == nullptr)
        return;
    // The tool gives no result, so a search or favorites list is filled again whether or not
    // entries were changed. In normal mode nothing is refreshed here.
    m_tools.RunPasswordTool(TPasswordTool::DuplicateSearch);
    if (m_selection.ListMode() == vmSearch)
        m_quickSearch.edtSearchChange(false);
    else if (m_selection.ListMode() == vmFavorites)
        m_listOrder.PopulateFavorites();
}

void TViewDatabaseCommands::acExitSearchExecute()
{
    // The flag is set before the box is cleared: clearing a box that holds text emits textChanged,
    // and slots connected directly run inside that call.
    m_quickSearch.FAbortSearch = true;
    m_quickSearch.SearchBox()->clear();
    if (m_database.WorkingFile() != nullptr)
        m_selection.ShowFolder(m_selection.SelectedFolderNode());
    FocusEntryList();
}

void TViewDatabaseCommands::RunSharingCommand()
{
    // For a local database, or with none open, the command does nothing.
    if (m_database.WorkingFile() != nullptr && IsServerDatabase())
        throw EFeatureNotAvailable();
}

void TViewDatabaseCommands::RunDatabaseProperties(int startPage)
{
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr || m_database.ViewLocked())
        return;
    // This copy is taken before the dialog, which can replace the hash in the database. The old
    // value is needed afterwards, both to notice the change and to hand it to ApplySecondPassword.
    const QString oldHash = database->Hash;
    TViewForProperties facade(m_database, m_owner);
    // A database that may not be modified was shown only; nothing in it changed.
    if (!ShowDatabaseProperties(facade, startPage) || m_database.CurFile().IsReadOnly || !database->CanModify)
        return;
    ShowAddActionsByTypes();
    m_database.EditorView().LoadImageLists(false);
    // The recycle bin settings are applied before the tree is rebuilt, so the new tree already
    // shows their effect.
    database->ApplyRecycleBinSettings();
    RebuildTree();
    // Hashes that differ only in letter case count as equal: "AB12" and "ab12" ask nothing. With a
    // real difference the user decides whether folders and entries follow; a No skips only that
    // step, and the database is still marked as modified.
    if (database->Hash.compare(oldHash, Qt::CaseInsensitive) != 0 &&
        MessageBoxes().AskWarningQuestion(kSecondPasswordChanged, kApplyToAll))
        m_database.ApplySecondPassword(nullptr, oldHash, database->Hash);
    m_database.MarkModified(true);
}

void TViewDatabaseCommands::acRemoteBackupExecute()
{
    TViewForProperties facade(m_database, m_owner);
    // The order of the tests matters: the dialog is shown for a read-only database too, and only
    // the marking afterwards depends on whether it may be changed. Unlike RunDatabaseProperties,
    // nothing in the view is rebuilt.
    if (m_database.WorkingFile() != nullptr && ShowDatabaseProperties(facade, fpBackup) &&
        !m_database.CurFile().IsReadOnly && m_database.WorkingFile()->CanModify)
        m_database.MarkModified(true);
}

TViewDatabaseCommands::TViewDatabaseCommands(const TViewCommandContext& context, const TViewDatabaseParts& parts)
    : TViewCommandGroup(context), m_saving(parts.Saving), m_copyPaste(parts.CopyPaste), m_tools(parts.Tools),
      m_quickSearch(parts.QuickSearch), m_syncView(parts.SyncView)
{
}

void TViewDatabaseCommands::BindCommands()
{
    Bind("acSaveList", [this] {
        if (!m_database.WorkingFile() || m_database.ViewLocked())
            return;
        acSaveListExecute();
        // A save may re-target the record; the tab shows the local file's name.
        m_host.PageControl1Change();
    });
    Bind("acSaveListAs", [this] { acSaveListAsExecute(); });
    // The menu command passes true, which makes the backup one that the user chose.
    Bind("acBackup", [this] { acBackupExecute(true); });
    Bind("acChangeListAccessKey", [this] { acChangeListAccessKeyExecute(); });
    Bind("acFileProperties", [this] { RunDatabaseProperties(fpGeneral); });
    Bind("acRecycleBinSettings", [this] { RunDatabaseProperties(fpContent); });
    using T = TViewDatabaseCommands;
    // These handlers take no arguments and can be bound as plain member pointers. The commands
    // above need an argument or further steps around the call and so use lambdas. The four sharing
    // commands share one handler.
    BindEach<T>({{"acRemoteBackup", &T::acRemoteBackupExecute},
                 {"acRefresh", &T::acRefreshExecute},
                 {"acImportList", &T::acImportListExecute},
                 {"acExportList", &T::acExportListExecute},
                 {"acPrintList", &T::acPrintListExecute},
                 {"acPrintFolder", &T::acPrintFolderExecute},
                 {"acPrintPassword", &T::acPrintPasswordExecute},
                 {"acSynchronize", &T::acSynchronizeExecute},
                 {"acGrantAccess", &T::RunSharingCommand},
                 {"acRevokeAccess", &T::RunSharingCommand},
                 {"acCreateSharedLink", &T::RunSharingCommand},
                 {"acSharedEntries", &T::RunSharingCommand},
                 {"acTopBar", &T::acTopBarExecute},
                 {"acSearch", &T::acSearchExecute},
                 {"acSearchAndReplace", &T::acSearchAndReplaceExecute},
                 {"acSearchDuplicates", &T::acSearchDuplicatesExecute},
                 {"acExitSearch", &T::acExitSearchExecute}});
}

void TViewDatabaseCommands::acBackupExecute(bool chosen)
{
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr || (chosen && m_host.TopBar()))
        return;
    try {
        // The save right is checked silently, and a refusal by EAbort ends the backup without a
        // message. Other exceptions pass on to the caller.
        dmStorage().CheckPolicy(database, rights::Save, true);
    } catch (const EAbort&) {
        return;
    }
    // The options always name a folder once they are loaded; before that there is nowhere to write.
    if (ProgramOptions.Backups.trimmed().isEmpty())
        return;
    const QString folder = NumberedBackupFolder();
    if (folder.isEmpty() || !ForcePrivateDirectories(folder)) {
        // This warning and the one for a failed write appear for an automatic backup as well; only
        // the notice of success is kept for a chosen one.
        m_host.ShowWarning(FormatText(kDirError, {folder}) + QStringLiteral("\r\r") + kNoBackup);
        return;
    }
    QString written;
    try {
        // The last argument is true for a chosen backup or when there are unsaved changes. An
        // empty result means that no file was written, and then no toast is shown.
        written = WriteNumberedBackup(m_database.CurFile(), *database, folder, ProgramOptions.NumberOfBackups,
                                      chosen || m_saving.Modified());
    } catch (const std::exception& error) {
        m_host.ShowWarning(kNoBackup + QStringLiteral("\r\n") + ExceptionText(error));
        return;
    }
    if (chosen && !written.isEmpty())
        ShowToastNotification(kBackupCreated + QStringLiteral("\r\n") + written);
}

void TViewDatabaseCommands::ShowIdentifierKeyNotice()
{
    if (!m_database.WorkingFile() || m_database.ViewLocked())
        return;
    // The command tests the database and the lock again, so a state that changed while the
    // question was open is caught there.
    if (MessageBoxes().AskWarningQuestion(QString(), kIdentifierKeyNotice))
        acChangeListAccessKeyExecute();
}

void TViewDatabaseCommands::acChangeListAccessKeyExecute()
{
    TPassFile* database = m_database.WorkingFile();
    TCurFile& file = m_database.CurFile();
    // Only the two container types listed here can change their protection; for other types the
    // command does nothing.
    if (database == nullptr || m_database.ViewLocked() || (file.FileType != ftVLTD && file.FileType != ftVLTE))
        return;
    const TModalStateGuard modal;
    // The sign-in policy is consulted only if the present protection uses a password. The history
    // is passed by address and must live until the check is over, which this block ensures.
    if (file.AuthType == atPasswordOnly || file.AuthType == atPasswordAndExtKey) {
        const TDatabasePasswordHistory history(*database);
        try {
            ProgramPolicy().CheckFeature(kFeatureChangeSignIn, {{}, &history});
        } catch (const EAbort&) {
            return;
        }
    }
    TProtectionChange change;
    if (!ExecuteChangeProtection(&m_owner, *database, file, change))
        return;
    // The choice is remembered before the commit, so it stays the last choice even if the commit
    // fails or is cancelled.
    ProgramOptions.LastAuthType = change.NewFile.AuthType;
    try {
        SaveProgramSettings(dmStorage().SettingsFile());
    } catch (const std::exception&) {
        // The settings file only remembers the last choice; the change itself goes on.
    }

    // The worker reports each document; the progress window lives on this thread, and its Cancel stops the
    // worker before anything is replaced.
    struct TShared
    {
        // This flag is atomic because the window's thread writes it while the worker reads it. The
        // other two are touched only on the window's thread and need no protection.
        std::atomic<bool> Cancelled{false};
        bool Shown = false;
        bool Done = false;
    };
    // The state is shared rather than local because a queued report can run after this method has
    // returned; each report keeps its own reference.
    const auto shared = std::make_shared<TShared>();
    // The group lives as long as its view, the owner: a report that arrives after the view went is dropped.
    QPointer<QWidget> owner(&m_owner);
    IViewHost* host = &m_host;
    // The worker only queues its report and does not wait for the window. A Cancel is therefore
    // seen when a step next reads the flag: pressed while document 3 of 10 is shown, it makes a
    // later report return false, which asks the worker to stop.
    const auto step = [shared, owner, host](qsizetype index, qsizetype count, const QString& member) {
        QMetaObject::invokeMethod(
            owner.data(),
            [shared, owner, host, index, count, member] {
                if (!owner || shared->Done)
                    return;
                // The progress window opens with the first report that is handled, so a change
                // that finishes before that shows none. This is why hiding it depends on Shown.
                if (!shared->Shown) {
                    host->ShowProgress(kChangingProtection, static_cast<int>(count));
                    shared->Shown = true;
                }
                if (host->StepProgress(kChangingProtection, member, static_cast<int>(index)))
                    shared->Cancelled = true;
            },
            Qt::QueuedConnection);
        return !shared->Cancelled.load();
    };
    // The count is taken before the commit to notice edits made while it runs. If it is 12 before
    // and after, the database is marked as saved; if it has become 13, the edit may not be in the
    // new file and the modified state stays.
    const quint64 changesBefore = m_saving.ChangeCount();
    bool committed = false;
    try {
        committed = CommitNewProtection(file, *database, change, step);
    } catch (const std::exception& error) {
        // Done is set before the window is hidden, so that a report still in the queue cannot open
        // it again.
        shared->Done = true;
        if (shared->Shown)
            m_host.HideProgress();
        MessageBoxes().ShowMessage(mtError, QString(), kErrorSaving + u'\n' + ExceptionText(error));
        return;
    }
    shared->Done = true;
    if (shared->Shown)
        m_host.HideProgress();
    // False without an exception means that the change was not carried out, as after a Cancel. The
    // modified state is left alone and no message is shown.
    if (!committed)
        return;
    // The new file holds the database as it is now.
    if (m_saving.ChangeCount() == changesBefore)
        m_saving.MarkSaved();
    // The status update is posted and not sent, so it is handled after this method has ended and
    // the modal state is over.
    PostMessage(&m_owner, WM_UPDATE_STATUS);
}

} // namespace sv
