#include "view/commands/DatabaseCommands.h"

#include "view/commands/CommandBindings.h"

#include "view/MainView.h"
#include "view/TopBar.h"
#include "view/ViewActionStates.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"
#include "view/ViewSaving.h"
#include "view/ViewSelection.h"
#include "view/details/DetailsPane.h"
#include "view/exchange/ExchangeDialogs.h"
#include "view/exchange/SyncDialogs.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/ViewLists.h"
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

constexpr std::uint32_t kPrintRight = 0x100;
constexpr std::uint32_t kExportRight = 0x200;
constexpr std::uint32_t kSyncRight = 0x10000;
constexpr int kExportPrompt = 1;
constexpr int kPrintPrompt = 2;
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

QString NumberedBackupFolder()
{
    return ResolveProgramPath(ExpandEnvironmentPath(ProgramOptions.Backups));
}

// What the properties and the exchange dialogs see of the view.
class TViewForProperties : public IFilePropsView
{
public:
    explicit TViewForProperties(TMainView& view) : m_view(view) {}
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
    TCurFile& EditableCurFile() override { return m_view.CurFile(); }
    QWidget* PropsOwner() override { return &m_view; }

private:
    TMainView& m_view;
};

bool IsServerDatabase(const TMainView& view)
{
    return view.CurFile().Location == flDIZServer;
}

// The right of the database and the local policy's feature; both report their refusal themselves.
void CheckDatabaseFeature(TMainView& view, std::uint32_t right, quint32 feature)
{
    dmStorage().CheckPolicy(view.WorkingFile(), right, false);
    ProgramPolicy().CheckFeature(feature);
}

// Export and print: the master password again; a server database announces them to the server instead.
void ConfirmSensitiveOutput(TMainView& view, int prompt)
{
    if (IsServerDatabase(view))
        throw EFeatureNotAvailable();
    if (!ConfirmMasterPassword(prompt, &view.CurFile()))
        throw EAbort();
}

void ShowAddActionsByTypes(TMainView& view)
{
    view.ActionStates().UpdateAddEntryVisibility();
    if (QAction* custom = view.ViewAction("acAddCustom"))
        custom->setVisible((view.WorkingFile()->InfoClasses & kCustomTypeBit) != 0);
}

// The tree built anew keeps its selection; the list of the current folder is filled again too.
void RebuildTree(TMainView& view)
{
    view.BuildTree();
    if (view.Lists().CurrentListMode == vmNormal)
        view.Lists().ShowFolder(view.Lists().SelectedFolderNode());
}

void FocusEntryList(TMainView& view)
{
    QTreeView* list = view.Lists().EntriesList();
    if (view.isVisible() && list->isVisible() && list->isEnabled())
        list->setFocus();
}

void acRefreshExecute(TMainView& view)
{
    TPassFile* database = view.WorkingFile();
    if (database == nullptr)
        return;
    const TInfo2Item* active = view.Changes().ActiveInfoItem();
    view.CurFile().CurrentItemFinger = active != nullptr ? active->FingerPrint : QString();
    view.setEnabled(false);
    const auto enabled = qScopeGuard([&view] { view.setEnabled(true); });
    if (IsServerDatabase(view)) {
        if (view.CurFile().Offline)
            return;
        throw EFeatureNotAvailable();
    }
    view.LoadImageLists(false);
    RebuildTree(view);
    view.ActionStates().UpdateSortMarks();
    ShowAddActionsByTypes(view);
    view.setEnabled(true);
    QCoreApplication::processEvents();
    FocusEntryList(view);
}

void acImportListExecute(TMainView& view)
{
    TFolderTreeNode* node = view.Lists().SelectedFolderNode();
    if (view.WorkingFile() == nullptr || node == nullptr || node->Data.Entries == nullptr)
        return;
    TInfo2Items* target = node->Data.Entries;
    TViewForProperties facade(view);
    bool imported = false;
    {
        const TModalStateGuard modal;
        view.Changes().CanCreateNewEntry(target, icPassword, false);
        imported = ExchangeDialogs().RunImportWizard(facade, target);
    }
    if (!imported)
        return;
    if (IsServerDatabase(view))
        throw EFeatureNotAvailable();
    view.BuildTree();
    view.MarkModified(true);
    if (TFolderTreeNode* shown = view.Lists().FindFolderNode(target))
        view.Lists().ShowFolder(shown);
}

void acExportListExecute(TMainView& view)
{
    TInfo2Items* folder = view.Lists().ActiveCollection();
    if (view.WorkingFile() == nullptr || folder == nullptr)
        return;
    CheckDatabaseFeature(view, kExportRight, kFeatureExport);
    const TModalStateGuard modal;
    ConfirmSensitiveOutput(view, kExportPrompt);
    TViewForProperties facade(view);
    ExchangeDialogs().RunExportWizard(facade, folder);
}

// The print commands share their gates; print does the printing once they passed.
void RunPrint(TMainView& view, const std::function<void(IEntryEditorView&)>& print)
{
    CheckDatabaseFeature(view, kPrintRight, kFeaturePrint);
    const TModalStateGuard modal;
    ConfirmSensitiveOutput(view, kPrintPrompt);
    TViewForProperties facade(view);
    print(facade);
}

void acPrintListExecute(TMainView& view)
{
    TPassFile* database = view.WorkingFile();
    if (database == nullptr || view.Host().TopBar() != nullptr)
        return;
    TFolderTreeNode* node = view.Lists().SelectedFolderNode();
    TInfo2Items* folder = view.Lists().CurrentListMode == vmNormal && node != nullptr && node->Data.Entries != nullptr
                              ? node->Data.Entries
                              : &database->Passwords();
    RunPrint(view, [folder](IEntryEditorView& facade) { ExchangeDialogs().PrintFolderEntries(facade, *folder); });
}

void acPrintFolderExecute(TMainView& view)
{
    TFolderTreeNode* node = view.Lists().SelectedFolderNode();
    if (view.WorkingFile() == nullptr || node == nullptr)
        return;
    if (node->Data.Mode == vmFavorites) {
        RunPrint(view, [](IEntryEditorView& facade) { ExchangeDialogs().PrintFavoriteEntries(facade); });
        return;
    }
    TInfo2Items* folder = node->Data.Entries;
    if (folder == nullptr)
        return;
    RunPrint(view, [folder](IEntryEditorView& facade) { ExchangeDialogs().PrintFolderEntries(facade, *folder); });
}

void acPrintPasswordExecute(TMainView& view)
{
    TPassFile* database = view.WorkingFile();
    if (database == nullptr)
        return;
    std::vector<TInfo2Item*> items;
    if (view.Lists().FoldersTree()->hasFocus()) {
        TInfo2Items* folder = view.Lists().ActiveCollection();
        if (folder == nullptr || folder->Owner() == nullptr)
            return;
        items.push_back(folder->Owner());
    } else {
        for (TInfo2Item* item : view.Lists().SelectedListItems())
            if (item->CanRead(true))
                items.push_back(item);
    }
    if (items.empty())
        return;
    RunPrint(view, [&items](IEntryEditorView& facade) { ExchangeDialogs().PrintSelectedEntries(facade, items); });
}

void acSynchronizeExecute(TMainView& view)
{
    if (view.WorkingFile() == nullptr)
        return;
    CheckDatabaseFeature(view, kSyncRight, kFeatureSynchronize);
    TMainView* other = nullptr;
    bool changed = false;
    {
        const TModalStateGuard modal;
        other = SyncDialogs().ExecuteSelectSync(view);
        changed = other != nullptr && SyncDialogs().ExecuteSyncDatabases(view, *other);
    }
    if (!changed)
        return;
    for (TMainView* side : {&view, other}) {
        side->BuildTree();
        side->MarkModified(true);
    }
}

void acTopBarExecute(TMainView& view)
{
    // No other auto-hide bar can hold a screen edge here, so the switch keeps the option as it is.
    if (view.WorkingFile() != nullptr)
        view.Host().TopBarMode();
}

void acSearchExecute(TMainView& view)
{
    if (ITopBar* bar = view.Host().TopBar()) {
        bar->FocusSearchBox();
        return;
    }
    QLineEdit* box = view.QuickSearch().SearchBox();
    if (box->isVisible() && box->isEnabled())
        box->setFocus();
}

void acSearchAndReplaceExecute(TMainView& view)
{
    if (view.WorkingFile() == nullptr)
        return;
    bool changed = false;
    {
        const TModalStateGuard modal;
        changed = SyncDialogs().ShowSearchAndReplace(view);
    }
    if (!changed)
        return;
    view.MarkModified(true);
    RebuildTree(view);
}

void acSearchDuplicatesExecute(TMainView& view)
{
    if (view.WorkingFile() == nullptr)
        return;
    RunPasswordTool(view, TPasswordTool::DuplicateSearch);
    if (view.Lists().CurrentListMode == vmSearch)
        view.QuickSearch().edtSearchChange(false);
    else if (view.Lists().CurrentListMode == vmFavorites)
        view.ListContents().PopulateFavorites();
}

void acExitSearchExecute(TMainView& view)
{
    view.QuickSearch().FAbortSearch = true;
    view.QuickSearch().SearchBox()->clear();
    if (view.WorkingFile() != nullptr)
        view.Lists().ShowFolder(view.Lists().SelectedFolderNode());
    FocusEntryList(view);
}

// The sharing commands act on server databases, which this program cannot reach.
void RunSharingCommand(TMainView& view)
{
    if (view.WorkingFile() != nullptr && IsServerDatabase(view))
        throw EFeatureNotAvailable();
}

} // namespace

void RunDatabaseProperties(TMainView& view, int startPage)
{
    TPassFile* database = view.WorkingFile();
    if (database == nullptr || view.ViewLocked())
        return;
    const QString oldHash = database->Hash;
    TViewForProperties facade(view);
    // A database that may not be modified was shown only; nothing in it changed.
    if (!ShowDatabaseProperties(facade, startPage) || view.CurFile().IsReadOnly || !database->CanModify)
        return;
    ShowAddActionsByTypes(view);
    view.LoadImageLists(false);
    database->ApplyRecycleBinSettings();
    RebuildTree(view);
    if (database->Hash.compare(oldHash, Qt::CaseInsensitive) != 0 &&
        MessageBoxes().AskWarningQuestion(kSecondPasswordChanged, kApplyToAll))
        view.Changes().ApplySecondPassword(nullptr, oldHash, database->Hash);
    view.MarkModified(true);
}

void BindDatabaseCommands(TMainView& view)
{
    TMainView* v = &view;
    BindViewCommand(view, "acRemoteBackup", [v] {
        TViewForProperties facade(*v);
        if (v->WorkingFile() != nullptr && ShowDatabaseProperties(facade, fpBackup) && !v->CurFile().IsReadOnly &&
            v->WorkingFile()->CanModify)
            v->MarkModified(true);
    });
    BindViewCommand(view, "acFileProperties", [v] { RunDatabaseProperties(*v, fpGeneral); });
    BindViewCommand(view, "acRecycleBinSettings", [v] { RunDatabaseProperties(*v, fpContent); });
    BindViewCommand(view, "acRefresh", [v] { acRefreshExecute(*v); });
    BindViewCommand(view, "acImportList", [v] { acImportListExecute(*v); });
    BindViewCommand(view, "acExportList", [v] { acExportListExecute(*v); });
    BindViewCommand(view, "acPrintList", [v] { acPrintListExecute(*v); });
    BindViewCommand(view, "acPrintFolder", [v] { acPrintFolderExecute(*v); });
    BindViewCommand(view, "acPrintPassword", [v] { acPrintPasswordExecute(*v); });
    BindViewCommand(view, "acSynchronize", [v] { acSynchronizeExecute(*v); });
    for (const char* name : {"acGrantAccess", "acRevokeAccess", "acCreateSharedLink", "acSharedEntries"})
        BindViewCommand(view, name, [v] { RunSharingCommand(*v); });
    BindViewCommand(view, "acTopBar", [v] { acTopBarExecute(*v); });
    BindViewCommand(view, "acSearch", [v] { acSearchExecute(*v); });
    BindViewCommand(view, "acSearchAndReplace", [v] { acSearchAndReplaceExecute(*v); });
    BindViewCommand(view, "acSearchDuplicates", [v] { acSearchDuplicatesExecute(*v); });
    BindViewCommand(view, "acExitSearch", [v] { acExitSearchExecute(*v); });
}

TViewDatabaseCommands::TViewDatabaseCommands(const TViewCommandContext& context, IViewSaving& saving,
                                             TCopyPasteCommands& copyPaste)
    : TViewCommandGroup(context), m_saving(saving), m_copyPaste(copyPaste)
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
    Bind("acBackup", [this] { acBackupExecute(true); });
    Bind("acChangeListAccessKey", [this] { acChangeListAccessKeyExecute(); });
}

void TViewDatabaseCommands::acBackupExecute(bool chosen)
{
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr || (chosen && m_host.TopBar()))
        return;
    try {
        dmStorage().CheckPolicy(database, rights::Save, true);
    } catch (const EAbort&) {
        return;
    }
    // The options always name a folder once they are loaded; before that there is nowhere to write.
    if (ProgramOptions.Backups.trimmed().isEmpty())
        return;
    const QString folder = NumberedBackupFolder();
    if (folder.isEmpty() || !ForcePrivateDirectories(folder)) {
        m_host.ShowWarning(FormatText(kDirError, {folder}) + QStringLiteral("\r\r") + kNoBackup);
        return;
    }
    QString written;
    try {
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
    if (MessageBoxes().AskWarningQuestion(QString(), kIdentifierKeyNotice))
        acChangeListAccessKeyExecute();
}

void TViewDatabaseCommands::acChangeListAccessKeyExecute()
{
    TPassFile* database = m_database.WorkingFile();
    TCurFile& file = m_database.CurFile();
    if (database == nullptr || m_database.ViewLocked() || (file.FileType != ftVLTD && file.FileType != ftVLTE))
        return;
    const TModalStateGuard modal;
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
        std::atomic<bool> Cancelled{false};
        bool Shown = false;
        bool Done = false;
    };
    const auto shared = std::make_shared<TShared>();
    // The group lives as long as its view, the owner: a report that arrives after the view went is dropped.
    QPointer<QWidget> owner(&m_owner);
    IViewHost* host = &m_host;
    const auto step = [shared, owner, host](qsizetype index, qsizetype count, const QString& member) {
        QMetaObject::invokeMethod(
            owner.data(),
            [shared, owner, host, index, count, member] {
                if (!owner || shared->Done)
                    return;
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
    const quint64 changesBefore = m_saving.ChangeCount();
    bool committed = false;
    try {
        committed = CommitNewProtection(file, *database, change, step);
    } catch (const std::exception& error) {
        shared->Done = true;
        if (shared->Shown)
            m_host.HideProgress();
        MessageBoxes().ShowMessage(mtError, QString(), kErrorSaving + u'\n' + ExceptionText(error));
        return;
    }
    shared->Done = true;
    if (shared->Shown)
        m_host.HideProgress();
    if (!committed)
        return;
    // The new file holds the database as it is now.
    if (m_saving.ChangeCount() == changesBefore)
        m_saving.MarkSaved();
    PostMessage(&m_owner, WM_UPDATE_STATUS);
}

} // namespace sv
