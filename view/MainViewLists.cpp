/*
 * Fills the folder tree and the entry list, and keeps selection, details and status bar in step
 * with them. Showing a node clears the list, picks a filling method by the node's mode and then
 * reports the selection through vtEntriesChange. BuildTree remakes the nodes and finds the old
 * place again by the fingerprints kept in FCurFile, since pointers do not last over a rebuild.
 * Refilling happens inside update objects; until the outermost one ends, the selection may name
 * rows that are gone, so code reading it must check for that.
 */
#include "view/MainView.h"
#include "view/ViewActionStates.h"
#include "view/lists/ViewLists.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/items/ItemOperations.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/ProgramTitle.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/FormatText.h"
#include "services/texts/TranslatedTexts.h"
#include "view/MainViewShared.h"
#include "view/TopBar.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"
#include "view/commands/EntryClipboard.h"
#include "view/commands/OrderCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/foldertree/FolderTreeBuilder.h"
#include "view/lists/EntryListDisplay.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ListTexts.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <set>
#include <utility>

namespace sv {

using viewlists::IsRealFolder;
using viewlists::kLocationColumn;
using viewlists::Latin;

// The top collection has no owner item and so does not count as a real folder. Callers may use the
// owner without a further check once this returns true.
bool viewlists::IsRealFolder(const TFolderTreeNode& node)
{
    return node.Data.Entries != nullptr && node.Data.Entries->Owner() != nullptr;
}

namespace {

constexpr int kRowHeight = 32;
constexpr int kCategoryImages = 6;
constexpr int kFirstCategoryImage = 113;

} // namespace

// The timers are stopped first, so no waiting search or selection report runs against the emptied
// lists.
void TMainView::ClearLists()
{
    TimerSearch->stop();
    TimerSelection->stop();
    m_searchTexts.Reset();
    m_entryList->Clear();
    m_folderTree->Clear();
}

TEntryListContext TMainView::ListContext() const
{
    return {CurrentListMode, m_lists->GroupMode(), FWorkingFile != nullptr && FWorkingFile->LastShowEditPass};
}

QVariant TMainView::FolderDisplay(const TFolderTreeNode& node, int column, int role) const
{
    if (column != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return GetFolderCellText(&node);
    case Qt::EditRole:
        // Editing starts from the stored name, spaces included, while the displayed text is
        // trimmed.
        return IsRealFolder(node) ? node.Data.Entries->Owner()->ID : GetFolderCellText(&node);
    case Qt::DecorationRole:
        return ListImage(GetFolderImageIndex(&node));
    case Qt::SizeHintRole:
        return QSize(-1, kRowHeight);
    default:
        return {};
    }
}

QVariant TMainView::EntryDisplay(const TNodeEntry& node, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return EntryCellText(node, column, ListContext());
    case Qt::DecorationRole: {
        return ListImage(EntryCellImage(node, column, &m_imageLists));
    }
    case Qt::ForegroundRole:
        // Rows copied or cut are drawn dimmed until the paste.
        if (node.Entry && EntryClipboard().SourceView == this && EntryClipboard().IsMarked(node.Entry))
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        if (node.Entry && node.Entry->IsExpired())
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::FontRole:
        // A row without an entry is a grouping row and is set in a heavier font.
        if (node.Entry == nullptr) {
            QFont font = QApplication::font();
            font.setWeight(QFont::DemiBold);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return column == 1 || column == 3 ? QVariant(Qt::AlignCenter) : QVariant();
    case Qt::SizeHintRole:
        return QSize(-1, kRowHeight);
    default:
        return {};
    }
}

TFolderTreeNode* TMainView::SelectedFolderNode() const
{
    return m_folderTree->NodeOf(vtFolders->currentIndex());
}

TInfo2Items* TMainView::ActiveCollection() const
{
    // Null both when no node is current and when the current node has no collection, so callers
    // need to test the result.
    const TFolderTreeNode* node = SelectedFolderNode();
    return node ? node->Data.Entries : nullptr;
}

namespace {

// Rows nest one level, below grouping rows: a row's place is its top row's position, then its own.
std::pair<int, int> PlaceInList(const TEntryListModel::TRow* row)
{
    // The -1 puts a grouping row ahead of its own rows: the group at 2 gives (2, -1), its first
    // row (2, 0), and the next top row (3, -1).
    return row->Parent ? std::pair(row->Parent->Position, row->Position) : std::pair(row->Position, -1);
}

// Every selected row, grouping rows included, in no particular order. The list selects whole rows, so
// the selection's ranges name them; QItemSelectionModel::selectedRows would test each row against
// every range, which grows faster than the selection.
template <typename Visit>
void ForEachSelectedRow(const QTreeView& list, const TEntryListModel& model, Visit visit)
{
    // A tree view has no selection model until a model is set.
    if (list.selectionModel() == nullptr)
        return;
    // Each range lies under one parent, so a group's rows are looked up below that group's index
    // and not at the top level.
    for (const QItemSelectionRange& range : list.selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (const TEntryListModel::TRow* listed = model.RowOf(model.index(row, 0, range.parent())))
                visit(listed);
}

// The selected rows, grouping rows included, in list order.
std::vector<const TEntryListModel::TRow*> SelectedRows(const QTreeView& list, const TEntryListModel& model)
{
    std::vector<const TEntryListModel::TRow*> rows;
    ForEachSelectedRow(list, model, [&rows](const TEntryListModel::TRow* row) { rows.push_back(row); });
    // Sorting also brings the repeats of a row next to each other, which the removal below depends
    // on.
    std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return PlaceInList(a) < PlaceInList(b); });
    // Ranges may overlap after the user toggled rows; each row counts once.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

std::vector<TInfo2Item*> TMainView::SelectedListItems() const
{
    std::vector<TInfo2Item*> items;
    for (const TEntryListModel::TRow* row : SelectedRows(*vtEntries, *m_entryList))
        if (row->Data.Entry)
            items.push_back(row->Data.Entry);
    return items;
}

TInfo2Item* TMainView::FirstSelectedListItem() const
{
    // One pass without sorting: the menus ask for it with every row of a large list selected.
    const TEntryListModel::TRow* first = nullptr;
    ForEachSelectedRow(*vtEntries, *m_entryList, [&first](const TEntryListModel::TRow* row) {
        if (row->Data.Entry && (first == nullptr || PlaceInList(row) < PlaceInList(first)))
            first = row;
    });
    return first ? first->Data.Entry : nullptr;
}

int TMainView::SelectedEntryCount() const
{
    // During an update the selection still names rows that are gone.
    if (m_entryList->IsUpdating())
        return 0;
    int count = 0;
    ForEachSelectedRow(*vtEntries, *m_entryList,
                       [&count](const TEntryListModel::TRow* row) { count += row->Data.Entry != nullptr ? 1 : 0; });
    return count;
}

// A missing node and an ordinary node without an owner both read as the root. For types and
// categories the same mode serves the heading node and its children, told apart by the grouping
// class or an empty category.
QString TMainView::GetFolderCellText(const TFolderTreeNode* node) const
{
    if (node == nullptr)
        return RootGroupCaption();
    const TNodeFolder& data = node->Data;
    const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr;
    switch (data.Mode) {
    case vmNormal:
        return owner ? owner->ID.trimmed() : RootGroupCaption();
    case vmTrash:
        return Latin(listtexts::kRecycleBin);
    case vmFavorites:
        return owner ? owner->ID.trimmed() : Latin(listtexts::kFavorites);
    case vmSearch:
        return Latin(listtexts::kSearchResults);
    case vmTypes:
        return data.InfoClass == kGroupingNodeClass ? Latin(listtexts::kTypes) : InfoClassToStr(data.InfoClass);
    case vmCategories:
        return data.Category.isEmpty() ? Latin(listtexts::kCategories) : data.Category;
    case vmTemplates:
        return Latin(listtexts::kTemplates);
    }
    return RootGroupCaption();
}

int TMainView::GetFolderImageIndex(const TFolderTreeNode* node) const
{
    if (node == nullptr)
        return kDatabaseImage;
    const TNodeFolder& data = node->Data;
    // A node that stands for a folder shows that folder's own picture, whatever its mode; the
    // fixed images below are for nodes without an owner.
    if (const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr)
        return ItemImageIndex(&m_imageLists, *owner);
    switch (data.Mode) {
    case vmTrash:
        return 47;
    case vmFavorites:
        return 26;
    case vmTypes:
        return data.InfoClass == kGroupingNodeClass ? 30 : InfoClassToImageIndex(data.InfoClass);
    case vmCategories:
        // Category pictures repeat after six rows: row 7 gives 113 + 7 % 6 = 114.
        return data.Category.isEmpty() ? 72 : kFirstCategoryImage + node->Row() % kCategoryImages;
    case vmTemplates:
        return 41;
    default:
        return kDatabaseImage;
    }
}

// Only ordinary nodes match. A favorite pointing to the same collection is passed over, which is
// how a click on it can lead to the real folder.
TFolderTreeNode* TMainView::FindFolderNode(const TInfo2Items* items) const
{
    return m_folderTree->FindNode(
        [items](const TFolderTreeNode& node) { return node.Data.Mode == vmNormal && node.Data.Entries == items; });
}

TFolderTreeNode* TMainView::FindFolderNodeByFingerprint(const QString& fingerprint) const
{
    return m_folderTree->FindNode([&fingerprint](const TFolderTreeNode& node) {
        if (node.Data.Mode != vmNormal || node.Data.Entries == nullptr)
            return false;
        const TInfo2Item* owner = node.Data.Entries->Owner();
        // An empty fingerprint stands for the root, the ordinary node whose collection has no
        // owner. BuildTree uses this to find its fallback.
        return fingerprint.isEmpty() ? owner == nullptr
                                     : owner && owner->FingerPrint.compare(fingerprint, Qt::CaseInsensitive) == 0;
    });
}

// Searches the top level only, where it returns the first node of the mode, or null.
TFolderTreeNode* TMainView::FindNodeByViewMode(TViewMode mode) const
{
    for (int row = 0; row < m_folderTree->RootCount(); ++row)
        if (m_folderTree->RootNode(row)->Data.Mode == mode)
            return m_folderTree->RootNode(row);
    return nullptr;
}

// Finds only entries listed at the moment, not ones elsewhere in the database. The pointer is
// valid as long as the item itself.
TInfo2Item* TMainView::FindEntryByFingerprint(const QString& fingerprint) const
{
    TInfo2Item* found = nullptr;
    if (fingerprint.isEmpty())
        return nullptr;
    m_entryList->ForEachRow([&](TEntryListModel::TRow& row) {
        if (found == nullptr && row.Data.Entry &&
            row.Data.Entry->FingerPrint.compare(fingerprint, Qt::CaseInsensitive) == 0)
            found = row.Data.Entry;
    });
    return found;
}

void TMainView::BuildTree()
{
    if (!FWorkingFile)
        return;
    // During an update the request is only noted, and the tree stays as it is for now.
    if (Updating()) {
        m_deferred.Tree = true;
        return;
    }
    // Read while the old nodes still exist, as building the tree replaces them.
    const std::set<QString> expanded = m_lists->ExpandedFolders(nullptr);
    {
        // The update ends with this block. Expanding and selecting come after it, because the
        // reset at its end would drop both.
        const TFolderTreeUpdate update(*m_folderTree);
        BuildFolderTree(FWorkingFile.get(), *m_folderTree, false);
        m_lists->SortFolderNodes(nullptr);
    }
    m_lists->ExpandFolders(nullptr, expanded);
    SelectItem(FCurFile.CurrentNodeFinger, FCurFile.CurrentItemFinger);
    // Nothing is selected when the remembered folder no longer exists. The root is shown then, so
    // the list is not left without a folder.
    if (SelectedFolderNode() == nullptr) {
        TFolderTreeNode* root = FindFolderNodeByFingerprint(QString());
        m_selectingNode = true;
        vtFolders->setCurrentIndex(m_folderTree->IndexOf(root));
        m_selectingNode = false;
        ShowFolder(root);
    }
    ProgramOptions.FileWasClosed = false;
    FWorkingFile->Passwords().UpdateItemsCount();
}

void TMainView::SelectItem(TInfo2Item* item)
{
    // The remembered folder serves as the fallback; an item found in the database leads to its own
    // folder instead.
    SelectItem(FCurFile.CurrentNodeFinger, item ? item->FingerPrint : QString());
}

void TMainView::SelectItem(const QString& nodeText, const QString& entryFinger)
{
    if (!FWorkingFile)
        return;
    QString folderText = nodeText;
    if (!entryFinger.isEmpty())
        if (const TInfo2Item* item = FWorkingFile->FindItem(entryFinger)) {
            // The folder an item really lies in overrides the one asked for, so an item moved
            // meanwhile is still found. An item without a parent lies at the top, which the empty
            // fingerprint stands for.
            const TInfo2Item* parent = item->ParentItem();
            folderText = parent ? parent->FingerPrint : QString();
        }
    TFolderTreeNode* node = nullptr;
    // The special nodes are tested against the requested text, not against the item's folder. So
    // an entry picked in the favorites stays selected there and does not jump to its folder.
    if (nodeText.compare(Latin(listtexts::kFavoritesNodeId), Qt::CaseInsensitive) == 0)
        node = FindNodeByViewMode(vmFavorites);
    else if (nodeText.compare(Latin(listtexts::kRecycleBinNodeId), Qt::CaseInsensitive) == 0)
        node = FindNodeByViewMode(vmTrash);
    else if (nodeText.compare(Latin(listtexts::kTemplatesNodeId), Qt::CaseInsensitive) == 0)
        node = FindNodeByViewMode(vmTemplates);
    else
        node = FindFolderNodeByFingerprint(folderText);
    if (node != nullptr) {
        const QModelIndex index = m_folderTree->IndexOf(node);
        m_selectingNode = true;
        vtFolders->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_selectingNode = false;
        ShowFolder(node);
        vtFolders->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    // Comes after the folder was shown, as only then are its rows listed. If no node was found,
    // the rows already in the list are searched.
    SelectEntryRow(FindEntryByFingerprint(entryFinger));
}

void TMainView::SelectEntryRow(const TInfo2Item* item)
{
    if (TEntryListModel::TRow* row = m_entryList->FindEntry(item)) {
        const QModelIndex index = m_entryList->IndexOf(row);
        // Whole rows must be selected, because the helpers that read the selection rely on ranges
        // covering entire rows.
        vtEntries->selectionModel()->setCurrentIndex(index,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        vtEntries->scrollTo(index);
    }
}

// Always goes to the folder that holds the item, even from the favorites or the recycle bin, where
// SelectItem would stay in the current listing. An item whose collection has no ordinary node is
// left alone.
void TMainView::DoLocateInfoItem(TInfo2Item* item)
{
    if (item == nullptr || item->Collection() == nullptr)
        return;
    TFolderTreeNode* node = FindFolderNode(item->Collection());
    if (node == nullptr || node->Data.Mode != vmNormal)
        return;
    const QModelIndex folder = m_folderTree->IndexOf(node);
    m_selectingNode = true;
    vtFolders->selectionModel()->setCurrentIndex(folder, QItemSelectionModel::ClearAndSelect);
    m_selectingNode = false;
    ShowFolder(node);
    if (TEntryListModel::TRow* row = m_entryList->FindEntry(item)) {
        const QModelIndex index = m_entryList->IndexOf(row);
        vtEntries->selectionModel()->setCurrentIndex(index,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        vtEntries->scrollTo(index, QAbstractItemView::PositionAtCenter);
        // Brings details, actions and status bar up to date for the entry now selected, instead of
        // for the empty selection ShowFolder left.
        vtEntriesChange();
    }
}

void TMainView::LocateStartEntry()
{
    // Both targets are taken out of the start-up data, so a second call has nothing left to
    // locate.
    const QString entry = std::exchange(m_startUp.ShellEntry, QString());
    const QString path = std::exchange(m_startUp.ShellPath, QString()).trimmed();
    if (!FWorkingFile)
        return;
    try {
        if (!entry.isEmpty())
            if (TInfo2Item* item = FWorkingFile->FindItem(entry)) {
                FCurFile.CurrentItemFinger = item->FingerPrint;
                DoLocateInfoItem(item);
                OpenInfoItem(item);
            }
        if (!path.isEmpty()) {
            TInfo2Items* folder = &FWorkingFile->Passwords();
            // Follows the path one name at a time. For "Work/Mail/Box" the folders Work and Mail
            // are selected in turn and the entry Box ends the walk; an unknown name stops it at
            // the last folder found.
            for (const QString& name : path.split(u'/')) {
                TInfo2Item* found = folder->Find(name);
                if (found == nullptr)
                    break;
                if (!found->IsGroup) {
                    SelectItem(FCurFile.CurrentNodeFinger, found->FingerPrint);
                    break;
                }
                SelectItem(found->FingerPrint, QString());
                folder = &found->SubItems();
            }
        }
    } catch (...) {
        // The start-up target is a convenience: a failure leaves the view as it is.
    }
}

void TMainView::RefreshCurrentView()
{
    if (CurrentListMode == vmNormal) {
        // Selecting the remembered folder again also fills the list again, which is how changed
        // items appear.
        SelectItem(FCurFile.CurrentNodeFinger, FCurFile.CurrentItemFinger);
        return;
    }
    // The other listings stay as they are; only what depends on the selection follows.
    vtEntries->viewport()->update();
}

void TMainView::ShowFolder(TFolderTreeNode* node)
{
    ShowFolderContents(node);
    // With the new rows the details, the actions and the status bar follow at once.
    vtEntriesChange();
}

// Does the filling without reporting the selection, which ShowFolder does afterwards. A null node
// leaves an empty list.
void TMainView::ShowFolderContents(TFolderTreeNode* node)
{
    // Taken before the list is emptied: the favourites select it again.
    const QString selectedFinger = FirstSelectedFinger();
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    // A folder shown ends the search session.
    m_searchTexts.Reset();
    // No real count equals -1, so the next vtEntriesChange cannot take the new selection for the
    // old one and skip its work, even if a new row happens to reuse an old address.
    FSelectionCount = -1;
    SetViewCaption(node);
    if (node == nullptr)
        return;
    const TNodeFolder& data = node->Data;
    CurrentListMode = data.Mode;
    // The sort column is kept for each list mode, while the direction is shared by all of them.
    vtEntries->header()->setSortIndicator(m_lists->SortColumns()[static_cast<std::size_t>(CurrentListMode)],
                                          vtEntries->header()->sortIndicatorOrder());
    m_commands->Order().History().NoteShown(data.Entries);
    switch (data.Mode) {
    case vmTrash:
        // This value is what BuildTree and RefreshCurrentView use to come back here. The types and
        // categories listings do not set it, so the folder shown before them stays remembered.
        FCurFile.CurrentNodeFinger = Latin(listtexts::kRecycleBinNodeId);
        PopulateEntries(*data.Entries);
        break;
    case vmFavorites:
        // A favorite that is a folder leads to the ordinary node of that folder. The nested call
        // cannot come back to this branch, since FindFolderNode returns ordinary nodes only.
        if (data.Entries && data.Entries->Owner()) {
            if (TFolderTreeNode* folder = FindFolderNode(data.Entries)) {
                m_selectingNode = true;
                vtFolders->setCurrentIndex(m_folderTree->IndexOf(folder));
                m_selectingNode = false;
                ShowFolderContents(folder);
            }
            return;
        }
        FCurFile.CurrentNodeFinger = Latin(listtexts::kFavoritesNodeId);
        PopulateFavorites(selectedFinger);
        break;
    case vmTypes:
        PopulateTypes(data.InfoClass);
        break;
    case vmCategories:
        PopulateCategories(data.Category);
        break;
    case vmTemplates:
        FCurFile.CurrentNodeFinger = Latin(listtexts::kTemplatesNodeId);
        PopulateTemplates();
        break;
    default: {
        const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr;
        FCurFile.CurrentNodeFinger = owner ? owner->FingerPrint : QString();
        if (data.Entries)
            PopulateEntries(*data.Entries);
        break;
    }
    }
    UpdateLocationColumn();
    // Opens the nodes above the shown one so that it can be seen. The loop ends at the top level
    // without expanding the node there.
    for (TFolderTreeNode* parent = node->Parent(); parent && parent->Level() > 0; parent = parent->Parent())
        vtFolders->setExpanded(m_folderTree->IndexOf(parent), true);
}

void TMainView::ShowFavoritesNode()
{
    SelectItem(Latin(listtexts::kFavoritesNodeId), QString());
}

// Adds one item, with its grouping row if needed. The caller must have cleared the list and set
// both counters to zero.
void TMainView::AddListedItem(TInfo2Item& item, int groupMode, bool hideExpired)
{
    // Expired items that stay hidden are part of the total too: ten items with three hidden give
    // FTotal 10 and FHidden 3.
    ++FTotal;
    item.Tag = this;
    if (hideExpired && item.IsExpired()) {
        ++FHidden;
        return;
    }
    TEntryListModel::TRow* group = nullptr;
    if (groupMode == 1) {
        // Folders share the group -1, entries are grouped by their class number.
        const qint32 id = item.IsGroup ? -1 : static_cast<qint32>(item.InfoClass());
        group = m_entryList->FindGroup([id](const TNodeEntry& row) { return row.GroupID == id; });
        if (group == nullptr)
            group = m_entryList->AddRow(
                nullptr, {nullptr, id, item.IsGroup ? TranslatedTexts.strSGroup : InfoClassToStr(item.InfoClass())});
    } else if (groupMode == 2) {
        if (item.Category.isEmpty()) {
            group = m_entryList->FindGroup([](const TNodeEntry& row) { return row.GroupID == -1; });
            if (group == nullptr)
                group = m_entryList->AddRow(nullptr, {nullptr, -1, Latin(listtexts::kNoCategory)});
        } else {
            const QString& category = item.Category;
            group = m_entryList->FindGroup([&](const TNodeEntry& row) {
                // Leaving out -1 keeps a category that happens to be called like the "no category"
                // caption in a group of its own. Case is ignored, so "Bank" and "bank" share one
                // row, captioned as first met.
                return row.GroupID != -1 && row.GroupCaption.compare(category, Qt::CaseInsensitive) == 0;
            });
            if (group == nullptr)
                group = m_entryList->AddRow(nullptr, {nullptr, 0, category});
        }
    }
    // Without a group the pointer is null and the entry becomes a top row.
    m_entryList->AddRow(group, {&item, 0, {}});
}

// Applies the column stored for the current mode, so a caller that changes the column must store
// it before calling.
void TMainView::SortEntries()
{
    const int column = m_lists->SortColumns()[static_cast<std::size_t>(CurrentListMode)];
    vtEntries->header()->setSortIndicator(column, vtEntries->header()->sortIndicatorOrder());
    m_entryList->sort(column, vtEntries->header()->sortIndicatorOrder());
    m_actionStates->UpdateSortMarks();
}

void TMainView::PopulateEntries(TInfo2Items& items)
{
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    FTotal = 0;
    FHidden = 0;
    const int grouping = m_lists->GroupMode();
    // Only the modes 1 and 2 group anything; any other value gives a flat list.
    const int groupMode = grouping == 1 || grouping == 2 ? grouping : 0;
    for (TInfo2Item& item : items)
        AddListedItem(item, groupMode, ProgramOptions.HideExpiredList);
    SortEntries();
}

void TMainView::PopulateFavorites()
{
    // The fingerprint is read here, before the list is cleared and the selection is lost.
    PopulateFavorites(FirstSelectedFinger());
}

QString TMainView::FirstSelectedFinger() const
{
    const std::vector<TInfo2Item*> selected = SelectedListItems();
    return selected.empty() ? QString() : selected.front()->FingerPrint;
}

void TMainView::PopulateFavorites(const QString& rememberedFinger)
{
    // The list's reset drops the selection: the remembered row is selected again once the outermost
    // update has ended, found by its fingerprint, as its item may be gone by then.
    if (!rememberedFinger.isEmpty())
        connect(
            m_entryList, &QAbstractItemModel::modelReset, this,
            [this, rememberedFinger] { SelectEntryRow(FindEntryByFingerprint(rememberedFinger)); },
            Qt::SingleShotConnection);
    // Must come after the connection above: if this is the outermost update, its end sends the
    // reset that the connection waits for.
    const TEntryListUpdate update(*m_entryList);
    FTotal = 0;
    FHidden = 0;
    m_entryList->Clear();
    if (!FWorkingFile)
        return;
    QStringList& favorites = FWorkingFile->Favorites;
    // Runs backwards because removing a line shifts only those behind it, which have been dealt
    // with. The final sort makes the order of adding unimportant.
    for (qsizetype line = favorites.size() - 1; line >= 0; --line) {
        TInfo2Item* item = FWorkingFile->FindItem(favorites[line]);
        if (item == nullptr) {
            // A favourite whose item is gone; dropping it is no change of the database.
            favorites.removeAt(line);
            continue;
        }
        AddListedItem(*item, 0, ProgramOptions.HideExpiredList);
    }
    SortEntries();
}

void TMainView::PopulateTemplates()
{
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    FTotal = 0;
    FHidden = 0;
    if (!FWorkingFile)
        return;
    // Templates are listed flat, and expired ones are shown whatever the option for hiding them
    // says.
    for (TInfo2Item& item : FWorkingFile->InfoTemplates())
        AddListedItem(item, 0, false);
    SortEntries();
}

namespace {

// Every entry below items, depth first in index order, without recursion.
void ForEachEntry(const TInfo2Items& items, const std::function<void(TInfo2Item&)>& visit)
{
    std::vector<std::pair<const TInfo2Items*, qsizetype>> pending{{&items, 0}};
    while (!pending.empty()) {
        auto& [collection, next] = pending.back();
        if (next >= collection->Count()) {
            pending.pop_back();
            continue;
        }
        // The index moves on before a subfolder is pushed. Pushing may relocate the vector and
        // leave both references dangling, so neither may be used after it.
        TInfo2Item* item = (*collection)[next++];
        if (item->IsGroup)
            pending.emplace_back(&item->SubItems(), 0);
        else
            visit(*item);
    }
}

} // namespace

// Lists the entries of all folders that the test accepts. Folders themselves do not appear, as the
// walk only descends into them.
void TMainView::PopulateMatching(int groupMode, const std::function<bool(const TInfo2Item&)>& listed)
{
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    FTotal = 0;
    FHidden = 0;
    if (!FWorkingFile)
        return;
    ForEachEntry(FWorkingFile->Passwords(), [&](TInfo2Item& item) {
        if (listed(item))
            AddListedItem(item, groupMode, ProgramOptions.HideExpiredList);
    });
    SortEntries();
}

void TMainView::PopulateTypes(int infoClass)
{
    // The heading node lists every class and its children one class each. Grouping by type is
    // fixed here, independent of the user's group mode.
    PopulateMatching(1, [infoClass](const TInfo2Item& item) {
        return infoClass == kGroupingNodeClass || static_cast<int>(item.InfoClass()) == infoClass;
    });
}

void TMainView::PopulateCategories(const QString& category)
{
    // An empty category means the heading node and lists each entry that has any category. Entries
    // without one do not appear in either case.
    PopulateMatching(2, [&category](const TInfo2Item& item) {
        return !item.Category.isEmpty() &&
               (category.isEmpty() || item.Category.compare(category, Qt::CaseInsensitive) == 0);
    });
}

void TMainView::vtEntriesHeaderClick(int column)
{
    QHeaderView* header = vtEntries->header();
    const int current = m_lists->SortColumns()[static_cast<std::size_t>(CurrentListMode)];
    // A click on the column already sorted ascending turns it descending; every other click sorts
    // ascending. So three clicks on a new column give ascending, descending, ascending.
    const Qt::SortOrder order = column == current && header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    m_lists->SortColumns()[static_cast<std::size_t>(CurrentListMode)] = column;
    header->setSortIndicator(column, order);
    SortEntries();
}

void TMainView::UpdateLocationColumn()
{
    const bool visible = CurrentListMode == vmTrash || CurrentListMode == vmSearch;
    vtEntries->setColumnHidden(kLocationColumn, !visible);
    if (visible)
        m_entryList->SetHeaderCaption(
            kLocationColumn, Latin(CurrentListMode == vmTrash ? listtexts::kOriginalLocation : listtexts::kLocation));
}

// Brings everything that depends on the selection up to date, at once rather than when the timer
// fires; a pending timer is stopped, as this call does its work.
void TMainView::vtEntriesChange()
{
    TimerSelection->stop();
    // During an update the selection still names rows that are gone; the reset reports again.
    if (m_entryList->IsUpdating())
        return;
    // One pass: a click in a list of every row selected must not sort them.
    const TEntryListModel::TRow* firstRow = nullptr;
    qint32 count = 0;
    ForEachSelectedRow(*vtEntries, *m_entryList, [&](const TEntryListModel::TRow* row) {
        // Grouping rows take part in finding the first row but not in the count. Selecting just a
        // grouping row therefore gives a first row and a count of 0.
        if (firstRow == nullptr || PlaceInList(row) < PlaceInList(firstRow))
            firstRow = row;
        count += row->Data.Entry != nullptr ? 1 : 0;
    });
    const TNodeEntry* first = firstRow ? &firstRow->Data : nullptr;
    // The same first row with the same count is taken as no change, which avoids rebuilding
    // details and menus for repeated reports.
    if (first == FCurrentNode && count == FSelectionCount)
        return;
    FCurrentNode = first;
    FSelectionCount = count;
    ShowDetails();
    UpdateActions();
    UpdateMenuItems();
    UpdateStatusBar();
}

void TMainView::UpdateStatusBar()
{
    m_host->SetStatusText(*this, 0, kProgramTitle);
    if (!FWorkingFile) {
        for (int panel : {2, 3, 4})
            m_host->SetStatusText(*this, panel, QString());
        return;
    }
    // Panel 2 shows the number of selected entries if there is one, otherwise the number of listed
    // items and, if any, the hidden ones.
    const auto selected = static_cast<std::int64_t>(SelectedEntryCount());
    QString items;
    if (selected > 0) {
        items = FormatText(QString::fromUtf8(listtexts::txtSelected), {selected});
    } else {
        items = FormatText(QString::fromUtf8(listtexts::txtItems), {std::int64_t{FTotal}});
        if (FHidden > 0)
            items +=
                QLatin1Char(' ') + FormatText(QString::fromUtf8(listtexts::txtHiddenItems), {std::int64_t{FHidden}});
    }
    m_host->SetStatusText(*this, 2, items);
    TInfo2Items& top = FWorkingFile->Passwords();
    // The counts are refreshed first, as the two numbers read below are stored values.
    top.UpdateItemsCount();
    m_host->SetStatusText(*this, 3,
                          FormatText(QString::fromUtf8(listtexts::IDS_GP),
                                     {std::int64_t{top.GroupsCount()}, std::int64_t{top.ItemsCount()}}));
}

void TMainView::UpdateParentCaption()
{
    // A locked or closed view has no local file; its tab keeps the caption it had.
    const QString name = QFileInfo(FCurFile.LocalFileName).fileName();
    if (name.isEmpty())
        return;
    m_host->SetTabCaption(*this, name, FileLocationToImageIndex(FCurFile.Location));
}

void TMainView::UpdateNodeEntry(const TInfo2Item* item)
{
    if (item != nullptr)
        m_entryList->RowChanged(m_entryList->FindEntry(item));
}

void TMainView::UpdateNodeFolder(const TInfo2Items* items)
{
    if (items != nullptr)
        m_folderTree->NodeChanged(FindFolderNode(items));
}

void TMainView::vtFoldersExpanding(TFolderTreeNode& node)
{
    // The children of a grouping node are filled in when it is opened.
    if (FWorkingFile)
        FillGroupingNode(*FWorkingFile, *m_folderTree, node);
}

bool TMainView::RenameFolderNode(TFolderTreeNode& node, const QString& text)
{
    // Cleared before any check, so a refused or empty name also ends the editing state and Delete
    // works on folders again.
    GroupIsEdited = false;
    if (!FWorkingFile || text.trimmed().isEmpty() || !IsRealFolder(node))
        return false;
    TInfo2Item* folder = node.Data.Entries->Owner();
    // A refusal is shown and cancels the edit: the node shows the old name again.
    const bool allowed = RunViewCommand([&] {
        m_changes->CheckChangesAllowed();
        dmStorage().CheckItemPolicy(FWorkingFile.get(), folder, rights::Update, 0, false);
    });
    if (!allowed)
        return false;
    folder->SetCDate(Host().Now());
    // Only a different name marks the database as modified; confirming the old one does not start
    // an autosave.
    if (text != folder->ID) {
        folder->ID = text;
        MarkModified(true);
    }
    ShowRenamedFolder();
    return true;
}

// Needs an open database, which it dereferences without asking; RenameFolderNode has checked that
// before.
void TMainView::ShowRenamedFolder()
{
    // Everything that names the shown folder takes the new name at once, not at the next folder change.
    SetViewCaption(SelectedFolderNode());
    ShowDetails();
    if (ITopBar* bar = m_host->TopBar(); bar != nullptr && bar->ShowsDatabase(*FWorkingFile))
        bar->UpdateSelectedFolder();
}

void TMainView::RemoveEntryRow(const TInfo2Item* item)
{
    // The total goes down only when the item really had a row, and it stops at zero.
    if (m_entryList->RemoveEntry(item) && FTotal > 0)
        --FTotal;
}

void TMainView::UseItem(TInfo2Item* item)
{
    // Counted locally only; no access report goes to a server.
    if (!FWorkingFile || item == nullptr)
        return;
    // The use is noted in the item without marking the database modified, so looking at an entry
    // alone does not cause a save.
    ++item->UsageCount;
    item->LastAccessed = Host().Now();
}

// Returns the entries in the order the model walks its rows, leaving out grouping rows, and owns
// none of them.
std::vector<TInfo2Item*> TMainView::ListedEntries() const
{
    std::vector<TInfo2Item*> entries;
    m_entryList->ForEachRow([&](TEntryListModel::TRow& row) {
        if (row.Data.Entry)
            entries.push_back(row.Data.Entry);
    });
    return entries;
}

} // namespace sv
