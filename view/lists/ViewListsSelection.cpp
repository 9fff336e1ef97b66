// What the view's lists select and find, the folder tree built anew, and the moves that show an item.
#include "view/lists/ViewLists.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/items/ItemOperations.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"
#include "view/MainView.h"
#include "view/MainViewShared.h"
#include "view/TopBar.h"
#include "view/ViewActionStates.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"
#include "view/foldertree/FolderTreeBuilder.h"
#include "view/lists/EntryListDisplay.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ListTexts.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewQuickSearch.h"

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <set>
#include <utility>

namespace sv {
using viewlists::IsRealFolder;
using viewlists::kLocationColumn;
using viewlists::Latin;

// Links the folder tree and the entry list to the model objects behind them, and moves the
// selection in both. The select and locate methods first make a folder node current, then fill the
// entry list through ShowFolder, and only then look for an entry's row, because the rows depend on
// the folder shown. Each change of the current folder made here is wrapped in m_selectingNode, and
// the method then shows the folder itself. The fingerprints kept in CurFile let BuildTree find the
// place again after the old nodes are gone.
bool viewlists::IsRealFolder(const TFolderTreeNode& node)
{
    // The top folder has a collection without an owner, so it yields false just like a node
    // without entries. RenameFolderNode relies on this before it uses the owner.
    return node.Data.Entries != nullptr && node.Data.Entries->Owner() != nullptr;
}

void TViewLists::ClearLists()
{
    // Both timers stop before the models are emptied, so that no delayed search or selection
    // report runs on cleared lists. The search timer exists only after TViewQuickSearch::Install.
    m_view.QuickSearch().SearchTimer()->stop();
    TimerSelection->stop();
    m_searchTexts.Reset();
    m_entryList->Clear();
    m_folderTree->Clear();
}

TFolderTreeNode* TViewLists::SelectedFolderNode() const
{
    return m_folderTree->NodeOf(vtFolders->currentIndex());
}

TInfo2Items* TViewLists::ActiveCollection() const
{
    // Null means either that no folder is current or that the current node carries no collection;
    // callers can't tell the two apart.
    const TFolderTreeNode* node = SelectedFolderNode();
    return node ? node->Data.Entries : nullptr;
}

namespace {

// Rows nest one level, below grouping rows: a row's place is its top row's position, then its own.
std::pair<int, int> PlaceInList(const TEntryListModel::TRow* row)
{
    // The -1 puts a grouping row before its own rows: the top row at position 3 gives (3, -1), its
    // first nested row (3, 0), and the next top row (4, -1).
    return row->Parent ? std::pair(row->Parent->Position, row->Position) : std::pair(row->Position, -1);
}

// Every selected row, grouping rows included, in no particular order. The list selects whole rows, so
// the selection's ranges name them; QItemSelectionModel::selectedRows would test each row against
// every range, which grows faster than the selection.
template <typename Visit>
void ForEachSelectedRow(const QTreeView& list, const TEntryListModel& model, Visit visit)
{
    if (list.selectionModel() == nullptr)
        return;
    // A range includes its bottom row, so top 2 and bottom 4 visit three rows. Nested rows are
    // numbered within their grouping row, so the index needs the range's parent.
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
    // Sorting also brings repeats of one row together, which std::unique needs because it compares
    // neighbours only.
    std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return PlaceInList(a) < PlaceInList(b); });
    // Ranges may overlap after the user toggled rows; each row counts once.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

std::vector<TInfo2Item*> TViewLists::SelectedListItems() const
{
    std::vector<TInfo2Item*> items;
    // Grouping rows have no entry and drop out, so the result can be empty although something is
    // selected. The order is that of the list.
    for (const TEntryListModel::TRow* row : SelectedRows(*vtEntries, *m_entryList))
        if (row->Data.Entry)
            items.push_back(row->Data.Entry);
    return items;
}

TInfo2Item* TViewLists::FirstSelectedListItem() const
{
    // One pass without sorting: the menus ask for it with every row of a large list selected.
    const TEntryListModel::TRow* first = nullptr;
    ForEachSelectedRow(*vtEntries, *m_entryList, [&first](const TEntryListModel::TRow* row) {
        // Places compare as pairs, so (3, 0) comes before (4, -1). Grouping rows are passed over,
        // which gives the same entry as the front of SelectedListItems.
        if (row->Data.Entry && (first == nullptr || PlaceInList(row) < PlaceInList(first)))
            first = row;
    });
    return first ? first->Data.Entry : nullptr;
}

int TViewLists::SelectedEntryCount() const
{
    // During an update the selection still names rows that are gone.
    if (m_entryList->IsUpdating())
        return 0;
    int count = 0;
    // A selected grouping row adds nothing: with it and two of its entries selected, the count is
    // 2.
    ForEachSelectedRow(*vtEntries, *m_entryList,
                       [&count](const TEntryListModel::TRow* row) { count += row->Data.Entry != nullptr ? 1 : 0; });
    return count;
}

TFolderTreeNode* TViewLists::FindFolderNode(const TInfo2Items* items) const
{
    // Compares collections by address, so a renamed folder is still found. The mode test keeps out
    // nodes of another kind that carry the same collection.
    return m_folderTree->FindNode(
        [items](const TFolderTreeNode& node) { return node.Data.Mode == vmNormal && node.Data.Entries == items; });
}

TFolderTreeNode* TViewLists::FindFolderNodeByFingerprint(const QString& fingerprint) const
{
    return m_folderTree->FindNode([&fingerprint](const TFolderTreeNode& node) {
        if (node.Data.Mode != vmNormal || node.Data.Entries == nullptr)
            return false;
        const TInfo2Item* owner = node.Data.Entries->Owner();
        // An empty fingerprint asks for the top folder, the one whose collection has no owner.
        // Otherwise the owner's fingerprint must match, whatever the case of its letters.
        return fingerprint.isEmpty() ? owner == nullptr
                                     : owner && owner->FingerPrint.compare(fingerprint, Qt::CaseInsensitive) == 0;
    });
}

TFolderTreeNode* TViewLists::FindNodeByViewMode(TViewMode mode) const
{
    // Looks at top-level nodes only and takes the first one with the mode; nested nodes are not
    // searched.
    for (int row = 0; row < m_folderTree->RootCount(); ++row)
        if (m_folderTree->RootNode(row)->Data.Mode == mode)
            return m_folderTree->RootNode(row);
    return nullptr;
}

TInfo2Item* TViewLists::FindEntryByFingerprint(const QString& fingerprint) const
{
    TInfo2Item* found = nullptr;
    if (fingerprint.isEmpty())
        return nullptr;
    // The visit goes on after a match, so the test of found keeps the first row rather than the
    // last.
    m_entryList->ForEachRow([&](TEntryListModel::TRow& row) {
        if (found == nullptr && row.Data.Entry &&
            row.Data.Entry->FingerPrint.compare(fingerprint, Qt::CaseInsensitive) == 0)
            found = row.Data.Entry;
    });
    return found;
}

void TViewLists::BuildTree()
{
    if (!m_view.WorkingFile())
        return;
    if (m_view.Updating()) {
        // While the view is updating, the request is only noted here and the tree stays as it is.
        m_treeDeferred = true;
        return;
    }
    // Taken as fingerprints before the build, since the node pointers do not survive it.
    const std::set<QString> expanded = ExpandedFolders(nullptr);
    {
        // The update ends with this block, so that the expanding and selecting below work on
        // indexes of the finished tree.
        const TFolderTreeUpdate update(*m_folderTree);
        BuildFolderTree(m_view.WorkingFile(), *m_folderTree, false);
        SortFolderNodes(nullptr);
    }
    ExpandFolders(nullptr, expanded);
    SelectItem(m_view.CurFile().CurrentNodeFinger, m_view.CurFile().CurrentItemFinger);
    // The saved folder may no longer exist. The top folder is then selected and shown, so that the
    // entry list does not keep rows of an earlier one.
    if (SelectedFolderNode() == nullptr) {
        TFolderTreeNode* root = FindFolderNodeByFingerprint(QString());
        m_selectingNode = true;
        vtFolders->setCurrentIndex(m_folderTree->IndexOf(root));
        m_selectingNode = false;
        ShowFolder(root);
    }
    ProgramOptions.FileWasClosed = false;
    m_view.WorkingFile()->Passwords().UpdateItemsCount();
}

void TViewLists::SelectItem(TInfo2Item* item)
{
    // A null item becomes an empty fingerprint, and the saved folder alone then decides which node
    // is shown.
    SelectItem(m_view.CurFile().CurrentNodeFinger, item ? item->FingerPrint : QString());
}

void TViewLists::SelectItem(const QString& nodeText, const QString& entryFinger)
{
    if (!m_view.WorkingFile())
        return;
    QString folderText = nodeText;
    // The entry's real parent takes precedence over the given folder: if the saved folder is A but
    // the entry now lies in B, B is opened. An entry without a parent leads to the top folder, and
    // an unknown one leaves nodeText in force.
    if (!entryFinger.isEmpty())
        if (const TInfo2Item* item = m_view.WorkingFile()->FindItem(entryFinger)) {
            const TInfo2Item* parent = item->ParentItem();
            folderText = parent ? parent->FingerPrint : QString();
        }
    TFolderTreeNode* node = nullptr;
    // The special nodes are tested against nodeText, not folderText. An entry selected while the
    // favourites are shown therefore stays in that listing instead of opening its own folder.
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
        // Must come before the search for the entry below, which looks only through the rows now
        // listed. If no node was found, that search runs on the list as it stands.
        ShowFolder(node);
        vtFolders->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    SelectEntryRow(FindEntryByFingerprint(entryFinger));
}

void TViewLists::SelectEntryRow(const TInfo2Item* item)
{
    if (TEntryListModel::TRow* row = m_entryList->FindEntry(item)) {
        const QModelIndex index = m_entryList->IndexOf(row);
        // The Rows flag selects the whole row, which ForEachSelectedRow counts on when it reads
        // the ranges. An item that is not listed leaves the selection alone.
        vtEntries->selectionModel()->setCurrentIndex(index,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        vtEntries->scrollTo(index);
    }
}

void TViewLists::DoLocateInfoItem(TInfo2Item* item)
{
    if (item == nullptr || item->Collection() == nullptr)
        return;
    // Goes by the item's collection rather than by the saved folder, so an item located from the
    // favourites or a search ends up in its real folder.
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
        // Reports the new selection at once: ShowFolder made its own report before this row was
        // selected.
        vtEntriesChange();
    }
}

void TViewLists::LocateStartEntry(const QString& entry, const QString& shellPath)
{
    const QString path = shellPath.trimmed();
    if (!m_view.WorkingFile())
        return;
    try {
        if (!entry.isEmpty())
            if (TInfo2Item* item = m_view.WorkingFile()->FindItem(entry)) {
                m_view.CurFile().CurrentItemFinger = item->FingerPrint;
                DoLocateInfoItem(item);
                OpenInfoItem(item);
            }
        if (!path.isEmpty()) {
            // Walks the path one name at a time. For "Work/Mail", with Work a folder and Mail an
            // entry, the first turn opens Work and steps into its items; the second selects Mail
            // and stops.
            TInfo2Items* folder = &m_view.WorkingFile()->Passwords();
            for (const QString& name : path.split(u'/')) {
                TInfo2Item* found = folder->Find(name);
                // An unknown name ends the walk, and the deepest folder reached so far stays
                // shown.
                if (found == nullptr)
                    break;
                if (!found->IsGroup) {
                    SelectItem(m_view.CurFile().CurrentNodeFinger, found->FingerPrint);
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

void TViewLists::RefreshCurrentView()
{
    // Selecting the saved place again also fills the list anew, because SelectItem goes through
    // ShowFolder.
    if (CurrentListMode == vmNormal) {
        SelectItem(m_view.CurFile().CurrentNodeFinger, m_view.CurFile().CurrentItemFinger);
        return;
    }
    // The other listings stay as they are; only what depends on the selection follows.
    vtEntries->viewport()->update();
}

void TViewLists::vtEntriesChange()
{
    // This call does the work a pending timer would do, so the timer must not report a second
    // time.
    TimerSelection->stop();
    // During an update the selection still names rows that are gone; the reset reports again.
    if (m_entryList->IsUpdating())
        return;
    // One pass: a click in a list of every row selected must not sort them.
    const TEntryListModel::TRow* firstRow = nullptr;
    qint32 count = 0;
    ForEachSelectedRow(*vtEntries, *m_entryList, [&](const TEntryListModel::TRow* row) {
        if (firstRow == nullptr || PlaceInList(row) < PlaceInList(firstRow))
            firstRow = row;
        count += row->Data.Entry != nullptr ? 1 : 0;
    });
    const TNodeEntry* first = firstRow ? &firstRow->Data : nullptr;
    // Both values are needed: extending a selection from rows 2-3 to 2-5 keeps the first row but
    // changes the count. ShowFolderContents sets the stored count to -1, which no count equals, so
    // a newly shown folder passes this test even if a new row has the old address.
    if (first == FCurrentNode && count == FSelectionCount)
        return;
    // Stored before the hooks run, so that a nested call with the same selection returns early.
    FCurrentNode = first;
    FSelectionCount = count;
    m_hooks.ShowDetails();
    m_view.ActionStates().UpdateActions();
    m_hooks.UpdateMenuItems();
    m_view.ListContents().UpdateStatusBar();
}

void TViewLists::RebuildFolderNode(TFolderTreeNode& node)
{
    // The collection is kept rather than its node, because the node may be among the children
    // removed below.
    TInfo2Items* shown = ActiveCollection();
    // The message follows the command that added the item and selected it; showing the folder again
    // must not lose that selection.
    const std::vector<TInfo2Item*> selectedRows = SelectedListItems();
    const std::set<QString> expanded = ExpandedFolders(&node);
    // Stays set through the whole rebuild, since removing nodes can move the current index as
    // well.
    m_selectingNode = true;
    {
        const TFolderTreeUpdate update(*m_folderTree);
        m_folderTree->RemoveChildren(&node);
        AddFolderNodes(*m_folderTree, &node, *node.Data.Entries);
        SortFolderNodes(&node);
    }
    ExpandFolders(nullptr, expanded);
    node.Expanded = true;
    vtFolders->setExpanded(m_folderTree->IndexOf(&node), true);
    // The folder shown before may be gone, or the node may have had no collection; the rebuilt
    // node then takes its place.
    TFolderTreeNode* selected = shown != nullptr ? FindFolderNode(shown) : nullptr;
    if (selected == nullptr)
        selected = &node;
    vtFolders->selectionModel()->setCurrentIndex(m_folderTree->IndexOf(selected), QItemSelectionModel::ClearAndSelect);
    m_selectingNode = false;
    // Shows the contents without ShowFolder's report. The report waits until the rows are selected
    // again, so the details don't pass through an empty selection.
    ShowFolderContents(selected);
    QItemSelectionModel* rows = vtEntries->selectionModel();
    for (const TInfo2Item* item : selectedRows)
        if (TEntryListModel::TRow* row = m_entryList->FindEntry(item)) {
            const QModelIndex index = m_entryList->IndexOf(row);
            // Select without Clear adds each row to those already restored. Items no longer listed
            // are skipped.
            rows->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            if (item == selectedRows.front()) {
                // The first row in list order becomes the current one. NoUpdate keeps this from
                // changing the selection restored so far.
                rows->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                vtEntries->scrollTo(index);
            }
        }
    vtEntriesChange();
}

void TViewLists::LocateInfoItem(TInfo2Item* item)
{
    if (item == nullptr)
        return;
    // With a top bar the request is handed to it, and this view does nothing more itself; without
    // one the item is located here.
    if (ITopBar* bar = m_view.Host().TopBar()) {
        bar->DoLocateInfoItem(*item);
        return;
    }
    DoLocateInfoItem(item);
}

void TViewLists::SelectAndShowNode(TFolderTreeNode* node)
{
    if (node == nullptr)
        return;
    const QModelIndex index = FolderTreeModel().IndexOf(node);
    m_selectingNode = true;
    vtFolders->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Lowered before ShowFolder, so that the flag covers the selection change alone.
    m_selectingNode = false;
    ShowFolder(node);
    vtFolders->scrollTo(index);
}

} // namespace sv
