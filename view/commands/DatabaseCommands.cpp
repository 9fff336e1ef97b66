#include "view/commands/CommandBindings.h"

#include "view/MainView.h"
#include "view/TopBar.h"
#include "view/ViewActionStates.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"
#include "view/details/DetailsPane.h"
#include "view/exchange/ExchangeDialogs.h"
#include "view/exchange/SyncDialogs.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/prompts/AskPasswordDialog.h"
#include "databases/properties/FileProps.h"
#include "databases/properties/FilePropsView.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/policy/ProgramPolicy.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTreeView>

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
    const TInfo2Item* active = view.ActiveInfoItem();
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
        view.Lists().PopulateFavorites();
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
    if (database == nullptr || view.IsLocked)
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
        view.ApplySecondPassword(nullptr, oldHash, database->Hash);
    view.MarkModified(true);
}

void BindDatabaseCommands(TMainView& view)
{
    TMainView* v = &view;
    BindViewCommand(view, "acSaveListAs", [v] { acSaveListAsExecute(*v); });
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

} // namespace sv
