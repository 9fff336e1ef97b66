/*
 * Decides which commands of a database view are enabled, checked or visible. Actions are
 * registered by name and stay disabled until SetLanded marks their handler as bound; after that,
 * SetEnabled lets a command through only if its gate allows it. Changes of focus, rows or folder
 * ask for an update through a zero-interval timer, so a burst of them costs one pass, while a
 * changed selection updates at once. Each pass applies the rules in a fixed order, since later
 * ones read the results of earlier ones, and then takes away whatever a read-only file or a
 * missing right forbids.
 */
#include "view/ViewActionStates.h"

#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/TANItems.h"
#include "databases/core/saving/SaveDatabase.h"
#include "services/options/ProgramOptions.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/commands/EntryClipboard.h"
#include "view/commands/OrderCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <climits>
#include <unordered_set>

namespace sv {
namespace {

// Database rights bits the rules read.
constexpr quint32 kPrintRight = 0x100;
constexpr quint32 kSyncRight = 0x10000;

bool IsServerFile(const TCurFile& file)
{
    return file.Location == flDIZServer;
}

bool NormalOrSearch(TViewMode mode)
{
    return mode == vmNormal || mode == vmSearch;
}

// The commands the database-bound routines switch; the others follow their rules.
constexpr std::array kFileConnected = {
    "acSaveListAs",        "acBackup",           "acRemoteBackup",  "acLock",
    "acGlobalFields",      "acEditCategories",   "acAutoSequences", "acPrintFolder",
    "acCheckOldPasswords", "acSearchDuplicates", "acSynchronize",   "acFileProperties",
    "acRefresh",           "acFavorites",        "acSearch",        "acSearchAdvanced",
    "acSearchAndReplace",
};

// The add commands, by the bit of their type in the database's enabled entry types.
constexpr std::array kAddByType = {
    "acAddPassword",   "acAddCreditCard",    "acAddLicense",  "acAddIdentity", "acAddInformation",
    "acAddECCard",     "acAddEncryptedFile", "acAddDocument", "acAddRDP",      "acAddPuTTy",
    "acAddTeamViewer", "acAddCertificate",   "acAddCustom",
};

// The order is the order of the sort columns, counted from 1: acByURL at index 3 marks column 4.
// UpdateSortMarks relies on it, so a name moved here would mark the wrong column.
constexpr std::array kSortMarks = {
    "acByImportance", "acByDescription", "acByNumber",   "acByURL",      "acByUsername", "acByPassword",
    "acByType",       "acByModified",    "acByExpiring", "acByCategory", "acByComment",  "acByAccessed",
};

// The selection terms: its first entry in list order and how many selected rows hold an entry, found
// in one pass over the selected ranges without sorting them.
struct TSelectionTerms
{
    // Stays null exactly when Entries stays 0, so the rules can test either one.
    TInfo2Item* First = nullptr;
    int Entries = 0;
};

TSelectionTerms ReadSelection(const QTreeView& list, const TEntryListModel& model)
{
    TSelectionTerms terms;
    const QItemSelectionModel* selection = list.selectionModel();
    if (selection == nullptr)
        return terms;
    const QItemSelection ranges = selection->selection();
    // One range cannot hold a row twice; several may overlap.
    std::unordered_set<const TEntryListModel::TRow*> seen;
    // Greater than any real place, so the first entry found always replaces it.
    std::pair<int, int> firstPlace{INT_MAX, INT_MAX};
    for (const QItemSelectionRange& range : ranges)
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const TEntryListModel::TRow* data = model.RowOf(model.index(row, 0, range.parent()));
            // Group headings can be selected too, but hold no entry and do not count.
            if (data == nullptr || data->Data.Entry == nullptr)
                continue;
            // The row's address identifies it across ranges. With one range the set is not
            // touched, which keeps selecting everything in a long list cheap.
            if (ranges.size() > 1 && !seen.insert(data).second)
                continue;
            ++terms.Entries;
            // Pairs compare in list order: a top-level row at position 2 gives (2, -1), its first
            // child (2, 0), and the next top-level row (3, -1). The -1 puts a parent before its
            // children.
            const std::pair place =
                data->Parent ? std::pair(data->Parent->Position, data->Position) : std::pair(data->Position, -1);
            if (place < firstPlace) {
                firstPlace = place;
                terms.First = data->Data.Entry;
            }
        }
    return terms;
}

} // namespace

TViewActionStates::TViewActionStates(TMainView& view) : m_view(view)
{
    // The view is the timer's parent and deletes it with its other children.
    m_idleUpdate = new QTimer(&view);
    m_idleUpdate->setSingleShot(true);
    // With an interval of 0 the timer fires once the event loop has dealt with the events already
    // waiting.
    m_idleUpdate->setInterval(0);
    QObject::connect(m_idleUpdate, &QTimer::timeout, &view, [this] { UpdateActions(); });
}

TViewActionStates::~TViewActionStates() = default;

// While a paste is running the clipboard counts as empty, which keeps a second paste from being
// started into the first.
bool TViewActionStates::SomethingToPaste() const
{
    const TEntryClipboard& clipboard = EntryClipboard();
    return !clipboard.PasteRunning && !clipboard.IsEmpty();
}

bool TViewActionStates::TopBarActive() const
{
    return m_view.Changes().TopBarOfDatabase() != nullptr;
}

// The action needs its object name before this call, because the name is stored as the key for
// every later lookup. The gate starts as not landed, so no rule can enable the action yet.
void TViewActionStates::Register(QAction& action, TActionChange change, bool layoutDisabled)
{
    m_actions.push_back(&action);
    m_byName.insert(action.objectName(), &action);
    m_gates.insert(&action, TGate{change, false, layoutDisabled});
    // Nothing offered does nothing: disabled until a handler is bound.
    action.setEnabled(false);
}

// An unknown name gives null, which the setters and IsEnabled accept. A rule may therefore name a
// command that was not registered.
QAction* TViewActionStates::Action(const QString& name) const
{
    return m_byName.value(name, nullptr);
}

// Opens the gate of a command whose handler is now bound; an action that was not registered is
// ignored. Landed has to be set before SetEnabled is called, which reads it. An action with
// LayoutDisabled set is not enabled here, but the rules may still do so.
void TViewActionStates::SetLanded(QAction& action)
{
    auto gate = m_gates.find(&action);
    if (gate == m_gates.end())
        return;
    gate->Landed = true;
    if (!gate->LayoutDisabled)
        SetEnabled(&action, true);
    const QString name = action.objectName();
    // The routine that enabled the file commands may have run while this gate was closed, and its
    // request was refused then. Running it again gives the command the state it missed.
    if (std::any_of(kFileConnected.begin(), kFileConnected.end(),
                    [&name](const char* connected) { return name == QLatin1StringView(connected); })) {
        if (m_view.FileFunctionsDisabled())
            DisableFileConnectedFuncs();
        else
            EnableFileConnectedFuncs();
    }
    RequestUpdate();
}

bool TViewActionStates::IsLanded(const QAction* action) const
{
    const auto gate = m_gates.constFind(action);
    return gate != m_gates.cend() && gate->Landed;
}

// Tells whether the file or the rights rule out a command that changes data. A read-only file
// blocks every kind except None, while a missing modify right blocks only NoRight. Without a
// database nothing is forbidden here, as the rules themselves ask for an open one.
bool TViewActionStates::ChangesForbidden(TActionChange change) const
{
    if (change == TActionChange::None)
        return false;
    const TPassFile* database = m_view.WorkingFile();
    if (database == nullptr)
        return false;
    if (m_view.CurFile().IsReadOnly)
        return true;
    return change == TActionChange::NoRight && !database->CanModify;
}

// The gate can only narrow a request: false always disables, and true enables only a landed action
// whose change is not forbidden. An action without a gate gets the value unchanged.
void TViewActionStates::SetEnabled(QAction* action, bool enabled)
{
    if (action == nullptr)
        return;
    const auto gate = m_gates.constFind(action);
    if (gate != m_gates.cend())
        enabled = enabled && gate->Landed && !ChangesForbidden(gate->Change);
    action->setEnabled(enabled);
}

void TViewActionStates::SetEnabled(const char* name, bool enabled)
{
    SetEnabled(Action(QString::fromLatin1(name)), enabled);
}

void TViewActionStates::Set(const char* name, bool enabled)
{
    SetEnabled(name, enabled);
}

// Reads the state after gating, so a rule built on another command also inherits its gate.
bool TViewActionStates::IsEnabled(const char* name) const
{
    const QAction* action = Action(QString::fromLatin1(name));
    return action != nullptr && action->isEnabled();
}

void TViewActionStates::SetChecked(const char* name, bool checked)
{
    if (QAction* action = Action(QString::fromLatin1(name)))
        action->setChecked(checked);
}

void TViewActionStates::SetVisible(const char* name, bool visible)
{
    if (QAction* action = Action(QString::fromLatin1(name)))
        action->setVisible(visible);
}

// A pending request is left to run rather than restarted, so steady changes cannot keep pushing
// the update back.
void TViewActionStates::RequestUpdate()
{
    if (!m_idleUpdate->isActive())
        m_idleUpdate->start();
}

// Call it once, after the lists have their models. A tree view gets a new selection model with
// each setModel, and connections made to the old one would no longer report anything.
void TViewActionStates::WatchChanges()
{
    const auto request = [this] { RequestUpdate(); };
    QObject::connect(qApp, &QApplication::focusChanged, &m_view, request);
    QAbstractItemModel* rows = &m_view.Lists().EntryListModel();
    QObject::connect(rows, &QAbstractItemModel::modelReset, &m_view, request);
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, &m_view, request);
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, &m_view, request);
    QObject::connect(rows, &QAbstractItemModel::layoutChanged, &m_view, request);
    QObject::connect(m_view.Lists().FoldersTree()->selectionModel(), &QItemSelectionModel::currentChanged, &m_view,
                     request);
    // The commands follow a selection at once, before the next key press can run one of them.
    QObject::connect(m_view.Lists().EntriesList()->selectionModel(), &QItemSelectionModel::selectionChanged, &m_view,
                     [this] { UpdateActions(); });
}

void TViewActionStates::UpdateActions()
{
    // This pass answers any request still waiting, so the timer need not fire for it.
    m_idleUpdate->stop();
    if (m_actions.empty())
        return;
    // While the list is rebuilt its selection still names rows that are gone; the end of the update
    // changes the rows and so asks again.
    if (m_view.Lists().EntryListModel().IsUpdating()) {
        RequestUpdate();
        return;
    }
    try {
        ApplyRules();
    } catch (...) {
        // The update simply stops; the next one starts afresh.
    }
    // Runs even when the rules stopped halfway, so a command enabled before the exception cannot
    // stay enabled against the file's rights.
    ApplyChangeGates();
}

// Sets the commands from the database, the selected folder, the selected entries and the list
// mode. The order matters wherever a rule calls IsEnabled, which must see the value of this pass.
void TViewActionStates::ApplyRules()
{
    TMainView& view = m_view;
    TPassFile* database = view.WorkingFile();
    const bool open = database != nullptr;
    // Acts only when the file functions do not match whether a database is open. It comes before
    // the rules so that acLock and acSynchronize, also named in kFileConnected, end with the value
    // given below.
    if (open && view.FileFunctionsDisabled())
        view.EnableFileConnectedFuncs();
    else if (!open && !view.FileFunctionsDisabled())
        view.DisableFileConnectedFuncs();

    // The selection is walked once per update, whatever its size.
    const TSelectionTerms selected =
        open ? ReadSelection(*view.Lists().EntriesList(), view.Lists().EntryListModel()) : TSelectionTerms{};
    // With several rows selected this is the topmost entry, and rules that do not ask for a single
    // one judge by it alone: for three selected entries, acDelete follows CanDelete() of the
    // first.
    TInfo2Item* const item = selected.First;
    const bool single = selected.Entries == 1;
    const TFolderTreeNode* const node = open ? view.Lists().SelectedFolderNode() : nullptr;
    // The item that owns the selected folder's entries. It is null for special nodes and for a
    // collection without an owner, and the rules for adding then fall back on the rights of the
    // database.
    TInfo2Item* const owner =
        node != nullptr && node->Data.Mode == vmNormal && node->Data.Entries ? node->Data.Entries->Owner() : nullptr;
    // The mode of the list can differ from that of the node: during a search it is vmSearch while
    // a normal folder stays selected in the tree.
    const TViewMode mode = view.Lists().CurrentListMode;
    const bool treeFocused = view.Lists().FoldersTree()->hasFocus();
    const bool server = IsServerFile(view.CurFile());
    const bool offline = server && view.CurFile().Offline;
    const quint32 rights = open ? database->AccessRights : 0;
    const bool dbInsert = open && database->CanInsert;
    const bool dbModify = open && database->CanModify;

    const bool itemReadable = item != nullptr && item->CanRead(true);
    const bool itemDocument = item != nullptr && item->InfoClass() == icDocument;
    const bool itemLink = item != nullptr && item->IsLink;

    Set("acRenameGroup", owner != nullptr && owner->CanModify());
    Set("acDeleteGroup", owner != nullptr && owner->CanDelete());
    // The right of the folder replaces that of the database, it is not added to it: a folder that
    // allows inserting enables acAdd even if the database's CanInsert is false.
    const bool mayAdd = mode == vmNormal && (owner != nullptr ? owner->CanInsert() : dbInsert);
    Set("acAdd", mayAdd);
    Set("acAddGroup", mayAdd);
    Set("acImportList", mayAdd && !offline);
    Set("acPaste", mayAdd && SomethingToPaste());
    // Copy and cut mean the folder while the tree has the focus and the entry otherwise, which is
    // one reason why WatchChanges listens for focus changes.
    if (treeFocused) {
        Set("acCopy", mode == vmNormal && owner != nullptr && owner->CanRead(true));
        // Cutting takes the folder out of its parent, so the parent's right decides. A folder
        // without a parent item cannot be cut.
        const TInfo2Item* parent = owner != nullptr ? owner->ParentItem() : nullptr;
        Set("acCut", mode == vmNormal && parent != nullptr && parent->CanModify());
    } else {
        // Copying from search results needs a selected folder with an owner; without one, only the
        // normal list allows it.
        Set("acCopy", itemReadable && !itemDocument && (owner != nullptr ? NormalOrSearch(mode) : mode == vmNormal));
        Set("acCut", mode == vmNormal && item != nullptr && (owner != nullptr ? owner->CanModify() : dbModify));
    }
    const bool itemInsert = owner != nullptr ? owner->CanInsert() : dbInsert;
    Set("acDuplicate",
        item != nullptr && NormalOrSearch(mode) && single && itemReadable && !itemDocument && itemInsert);
    Set("acRegeneratePassword",
        item != nullptr && NormalOrSearch(mode) && itemReadable && item->CanModify() && !itemDocument && !itemLink);
    // Export reads the security check's state of the update before; print that of this one.
    QAction* exportList = Action(QStringLiteral("acExportList"));
    Set("acExportList", exportList != nullptr && exportList->isVisible() && m_analyzeEnabled);
    Set("acDelete", item != nullptr && mode != vmFavorites && item->CanDelete());
    Set("acModify", item != nullptr);
    Set("acPrintPassword", item != nullptr && (rights & kPrintRight) != 0 && NormalOrSearch(mode));
    Set("acChangeType", item != nullptr && item->CanModify() && NormalOrSearch(mode) && !itemLink);
    // The default only gives the variable a value. With nothing selected acDuplicate is already
    // disabled, and acCreateLink with it.
    const TInfoClass type = item != nullptr ? item->InfoClass() : icPassword;
    // Takes over every condition of acDuplicate, such as a single readable entry and the right to
    // insert, and so has to follow it.
    Set("acCreateLink",
        IsEnabled("acDuplicate") && (type == icPassword || type == icRDP || type == icCustom) && !itemLink);
    Set("acAddTemplate", open && dbInsert);
    Set("acCopyUserToClip", item != nullptr && single && item->HasLogin());
    Set("acCopyURLToClip", item != nullptr && !item->URL.isEmpty() && single);
    Set("acOpenURL", IsEnabled("acCopyURLToClip"));
    Set("acCreateShellLink",
        IsEnabled("acCopyURLToClip") &&
            (mode == vmNormal || mode == vmFavorites || mode == vmSearch || mode == vmTypes || mode == vmCategories));
    Set("acAutoCompletion", item != nullptr && single && item->CanAutoComplete());
    Set("acCopyPassToClip", item != nullptr && single && item->HasPass() && itemReadable);
    Set("acPartialPassword", IsEnabled("acCopyPassToClip"));
    Set("acCopyTAN", item != nullptr && item->TANs().GetFirstTAN() != nullptr && single);
    Set("acAnalyzePasswords", open && database->Passwords().Count() > 0);
    // Remembered for acExportList in the next pass: when the first entry arrives, printing is
    // enabled now and exporting one update later.
    m_analyzeEnabled = IsEnabled("acAnalyzePasswords");
    QAction* printList = Action(QStringLiteral("acPrintList"));
    Set("acPrintList", printList != nullptr && printList->isVisible() && IsEnabled("acAnalyzePasswords"));
    Set("acLock", open && !view.ViewLocked());
    Set("acChangeListAccessKey", !view.CurFile().IsReadOnly && open && dbModify);
    // SavingDatabase is part of the rule, so an update has to follow the end of each save;
    // SaveWorkingFile requests it on every way out.
    Set("acSaveList", open && !SavingDatabase && (rights & rights::Save) != 0 && view.Modified());
    Set("acSynchronize", open && dbModify && (rights & kSyncRight) != 0);
    Set("acGroupProps", open && owner != nullptr && owner->CanModify() && node != nullptr);
    Set("acSelectAll", view.Lists().EntryListModel().rowCount() > 0);
    // A locked view can be closed even though it has no open database.
    Set("acClose", open || view.ViewLocked());
    Set("acRestoreFromBin", item != nullptr && mode == vmTrash);
    Set("acOpenPath", single && mode == vmSearch);
    Set("acTopBar", open && !TopBarActive() && !view.ViewLocked());
    const TFolderHistory& history = view.Commands().Order().History();
    // One folder in the back list is not enough, two are; the forward list needs just one.
    Set("acBackGroup", history.FHistoryBack.size() > 1);
    Set("acForwardGroup", !history.FHistoryForward.empty());
    Set("acUpGroup", node != nullptr && node->Level() > 0);
    Set("acSharedEntries", open && server && !offline);
}

void TViewActionStates::ApplyChangeGates()
{
    const TPassFile* database = m_view.WorkingFile();
    // With a writable file and the right to modify, ChangesForbidden is false for every kind, so
    // the walk over the actions can be skipped.
    if (database == nullptr || (!m_view.CurFile().IsReadOnly && database->CanModify))
        return;
    // Whoever enabled them, and whatever stopped the update on the way.
    for (QAction* action : m_actions)
        if (ChangesForbidden(m_gates.value(action).Change))
            action->setEnabled(false);
}

// Enables the whole group first and then corrects the exceptions, so the loop has to stay on top.
// For a server database the remote backup, global fields and auto sequences end up disabled.
void TViewActionStates::EnableFileConnectedFuncs()
{
    const bool server = IsServerFile(m_view.CurFile());
    for (const char* name : kFileConnected)
        Set(name, true);
    for (const char* name : {"acRemoteBackup", "acGlobalFields", "acAutoSequences"})
        Set(name, !server);
    // The folder pop-up menu enables it for a selected folder.
    Set("acPrintFolder", false);
    UpdateAddEntryVisibility();
}

void TViewActionStates::DisableFileConnectedFuncs()
{
    for (const char* name : kFileConnected)
        Set(name, false);
}

// Marks the grouping in use and stores it in the program options. Values other than 0, 1, 2 and 6
// leave all four marks off.
void TViewActionStates::UpdateGroupingMarks()
{
    const qint32 grouping = m_view.ListContents().GroupMode();
    SetChecked("acGroupNone", grouping == 0);
    SetChecked("acGroupType", grouping == 1);
    SetChecked("acGroupCategory", grouping == 2);
    SetChecked("acGroupSubfolders", grouping == 6);
    ProgramOptions.GroupMode = grouping;
}

void TViewActionStates::UpdateSortMarks()
{
    // Every list mode has its own sort column, so the marks follow the mode now shown.
    const int column = m_view.ListContents().SortColumns()[static_cast<std::size_t>(m_view.Lists().CurrentListMode)];
    for (std::size_t index = 0; index < kSortMarks.size(); ++index)
        SetChecked(kSortMarks[index], column == static_cast<int>(index) + 1);
    QHeaderView* header = m_view.Lists().EntriesList()->header();
    SetChecked("acSortAsc", header->sortIndicatorOrder() == Qt::AscendingOrder);
    SetChecked("acSortDesc", header->sortIndicatorOrder() == Qt::DescendingOrder);
    // Setting the indicator makes the header signal a change, so it is moved only when the section
    // differs. The direction is kept.
    if (header->sortIndicatorSection() != column)
        header->setSortIndicator(column, header->sortIndicatorOrder());
}

void TViewActionStates::UpdateAddEntryVisibility()
{
    const TPassFile* database = m_view.WorkingFile();
    if (database == nullptr)
        return;
    // Bit n belongs to the nth name, counted from 0: a value of 5 has bits 0 and 2 set and shows
    // acAddPassword and acAddLicense, while the others are hidden.
    for (std::size_t bit = 0; bit < kAddByType.size(); ++bit)
        SetVisible(kAddByType[bit], (database->InfoClasses & (quint32{1} << bit)) != 0);
}

} // namespace sv
