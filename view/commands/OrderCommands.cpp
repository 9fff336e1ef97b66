/*
 * Moves entries and favourites, sorts and groups the list and the folder tree, steps through the
 * folder history, and empties the recycle bin or restores from it. Commands that change the file
 * test for a working file, ask CheckChangesAllowed, change the model, then redraw and mark or save
 * the change. Sorting and grouping of the view go to m_listOrder and ProgramOptions instead and do
 * not mark the file modified. Favourites are fingerprints kept in the working file, in their own
 * order. The history holds bare folder pointers, which are looked up as tree nodes before anything
 * is shown.
 */
#include "view/commands/OrderCommands.h"

#include "view/TopBar.h"
#include "view/ViewCommandStates.h"
#include "view/ViewDatabase.h"
#include "view/ViewHost.h"
#include "view/ViewListOrder.h"
#include "view/ViewSelection.h"

#include "view/commands/CommandTexts.h"
#include "view/commands/PasteSupport.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/FormatText.h"

#include <QAction>
#include <QHash>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>

#include <unordered_set>

namespace sv {

namespace {

// The folders of the collection at every depth, by fingerprint.
void IndexFolders(TInfo2Items& items, QHash<QString, TInfo2Item*>& folders)
{
    // A list of pending collections replaces recursion, so deep nesting costs no call stack. The
    // order of the visit does not matter to the index.
    std::vector<TInfo2Items*> pending{&items};
    while (!pending.empty()) {
        TInfo2Items* collection = pending.back();
        pending.pop_back();
        for (TInfo2Item& item : *collection)
            if (item.IsGroup) {
                // Keys are upper-cased, so a lookup must upper-case its key too. A fingerprint met
                // twice keeps the folder met last, as insert replaces the value.
                folders.insert(item.FingerPrint.toUpper(), &item);
                pending.push_back(&item.SubItems());
            }
    }
}

} // namespace

void TFolderHistory::NoteShown(TInfo2Items* folder)
{
    // The test of the last element keeps a step back from counting as a new visit: with A, B in
    // the list, Back leaves A as the last, and noting A again adds nothing. A null folder is
    // ignored.
    if (folder && (FHistoryBack.empty() || FHistoryBack.back() != folder))
        FHistoryBack.push_back(folder);
}

void TFolderHistory::Clear()
{
    // The lists hold plain pointers that keep no folder alive, so they must not outlast the file
    // the folders belong to.
    FHistoryBack.clear();
    FHistoryForward.clear();
}

TOrderCommands::TOrderCommands(const TViewCommandContext& context) : TViewCommandGroup(context) {}

void TOrderCommands::BindCommands()
{
    using T = TOrderCommands;
    BindEach<T>({{"acMoveUp", &T::acMoveUpExecute},
                 {"acMoveDown", &T::acMoveDownExecute},
                 {"acAddToFavorites", &T::acAddToFavoritesExecute},
                 {"acRemoveFromFavorites", &T::acRemoveFromFavoritesExecute},
                 {"acFavoritesMoveUp", &T::acFavoritesMoveUpExecute},
                 {"acFavoritesMoveDown", &T::acFavoritesMoveDownExecute},
                 {"acFavorites", &T::acFavoritesExecute},
                 {"acSortAsc", &T::acSortAscExecute},
                 {"acSortDesc", &T::acSortDescExecute},
                 {"acBackGroup", &T::acBackGroupExecute},
                 {"acForwardGroup", &T::acForwardGroupExecute},
                 {"acUpGroup", &T::acUpGroupExecute},
                 {"acExpandAll", &T::acExpandAllExecute},
                 {"acCollapseAll", &T::acCollapseAllExecute},
                 {"acEmptyRecyleBin", &T::acEmptyRecyleBinExecute}});
    Bind("acSortFavAscending", [this] { acSortFavExecute(true); });
    Bind("acSortFavDescending", [this] { acSortFavExecute(false); });
    BindEachWithData({"acByImportance", "acByDescription", "acByNumber", "acByURL", "acByUsername", "acByPassword",
                      "acByType", "acByModified", "acByExpiring", "acByCategory", "acByComment", "acByAccessed"},
                     [this](int column) { acSortByExecute(column); });
    // The numbers are the values of ProgramOptions.TreeSort that UpdateTreeSortMarks compares
    // with.
    Bind("acSortGroupNone", [this] { acSortGroupExecute(0); });
    Bind("acSortGroupName", [this] { acSortGroupExecute(1); });
    Bind("acSortGroupCategory", [this] { acSortGroupExecute(2); });
    Bind("acSortGroupAsc", [this] { acSortGroupAscExecute(true); });
    Bind("acSortGroupDesc", [this] { acSortGroupAscExecute(false); });
    BindEachWithData({"acGroupNone", "acGroupType", "acGroupCategory", "acGroupSubfolders"},
                     [this](int groupMode) { acGroupNoneExecute(groupMode); });
    Bind("acRestoreFromBin", [this] { acRestoreFromBinExecute(false); });
    Bind("acRestoreAll", [this] { acRestoreFromBinExecute(true); });
}

void TOrderCommands::MoveEntryInFolder(int direction)
{
    if (!m_database.WorkingFile() || m_selection.ListMode() != vmNormal)
        return;
    // Only the first selected item moves, even when several are selected.
    TInfo2Item* item = m_selection.FirstSelectedListItem();
    TInfo2Items* collection = item != nullptr ? item->Collection() : nullptr;
    if (collection == nullptr)
        return;
    m_database.CheckChangesAllowed();
    const qsizetype from = collection->IndexOf(item);
    // Example: entry a, folders F and G, entry b. Moving a down passes F at 1 and G at 2 and stops
    // at b, so the call is Move(0, 3). Without b the loop runs out at G and the call is Move(0,
    // 2).
    qsizetype to = from;
    // Items of the other kind are passed on the way to the next one of its own kind.
    for (qsizetype next = to + direction; next >= 0 && next < collection->Count(); next += direction) {
        to = next;
        if ((*collection)[next]->IsGroup == item->IsGroup)
            break;
    }
    // An item already at the edge has nowhere to go, and the file stays unmodified.
    if (to == from)
        return;
    collection->Move(from, to);
    // Folders appear in the tree as well, so their move needs the tree built anew; for an entry
    // the current view is enough.
    if (item->IsGroup)
        m_selection.BuildTree();
    else
        m_selection.RefreshCurrentView();
    // Selected after the redraw, so the item is found in its new row.
    m_selection.SelectEntryRow(item);
    m_database.MarkModified(true);
}

void TOrderCommands::acMoveUpExecute()
{
    MoveEntryInFolder(-1);
}

void TOrderCommands::acMoveDownExecute()
{
    MoveEntryInFolder(1);
}

std::vector<TInfo2Item*> TOrderCommands::FavoriteTargets(bool fromList) const
{
    std::vector<TInfo2Item*> items;
    if (m_selection.FoldersTree()->hasFocus()) {
        // With the focus in the tree a top collection gives an empty result; the selection of the
        // list is not used in its place.
        if (TInfo2Items* shown = m_selection.ActiveCollection(); shown != nullptr && shown->Owner() != nullptr)
            items.push_back(shown->Owner());
    } else if (fromList) {
        items = m_selection.SelectedListItems();
    }
    return items;
}

void TOrderCommands::acAddToFavoritesExecute()
{
    if (!m_database.WorkingFile())
        return;
    AddFavorites(FavoriteTargets(true));
}

// The working file must exist, as it is used here without a test; acAddToFavoritesExecute makes
// that test before its call.
bool TOrderCommands::AddFavorites(const std::vector<TInfo2Item*>& items)
{
    m_database.CheckChangesAllowed();
    bool added = false;
    for (const TInfo2Item* item : items)
        if (!m_database.WorkingFile()->Favorites.contains(item->FingerPrint)) {
            m_database.WorkingFile()->Favorites.append(item->FingerPrint);
            added = true;
        }
    if (!added)
        return false;
    m_database.MarkModified(true);
    m_listOrder.ShowDetails();
    if (m_selection.ListMode() == vmFavorites)
        m_listOrder.PopulateFavorites();
    // For a server database the favourites are also saved on their own, besides the mark on the
    // file.
    if (IsServerDatabase(m_database.CurFile()))
        m_database.SaveFavoritesFile();
    return true;
}

void TOrderCommands::acRemoveFromFavoritesExecute()
{
    if (!m_database.WorkingFile())
        return;
    // Outside the favourites view the selected entries are not taken, so there the command acts
    // only on the shown folder while the tree has the focus.
    const std::vector<TInfo2Item*> items = FavoriteTargets(m_selection.ListMode() == vmFavorites);
    m_database.CheckChangesAllowed();
    bool removed = false;
    // removeAll stands before the "or" on purpose: the other way round, the first success would
    // short-circuit the rest and leave their fingerprints in the list.
    for (const TInfo2Item* item : items)
        removed = m_database.WorkingFile()->Favorites.removeAll(item->FingerPrint) > 0 || removed;
    if (!removed)
        return;
    m_listOrder.ShowDetails();
    if (m_selection.ListMode() == vmFavorites)
        m_listOrder.PopulateFavorites();
    m_database.MarkModified(true);
    if (IsServerDatabase(m_database.CurFile()))
        m_database.SaveFavoritesFile();
}

void TOrderCommands::MoveFavorite(int direction)
{
    if (!m_database.WorkingFile() || m_selection.ListMode() != vmFavorites)
        return;
    const TInfo2Item* item = m_selection.FirstSelectedListItem();
    if (item == nullptr)
        return;
    m_database.CheckChangesAllowed();
    QStringList& favorites = m_database.WorkingFile()->Favorites;
    const qsizetype at = favorites.indexOf(item->FingerPrint);
    const qsizetype other = at + direction;
    // Both indexes need testing: a fingerprint that is missing gives at = -1, and with direction 1
    // that makes other = 0, which alone would look valid. At the first favourite direction -1
    // gives other = -1 and nothing moves.
    if (at < 0 || other < 0 || other >= favorites.size())
        return;
    favorites.swapItemsAt(at, other);
    m_listOrder.PopulateFavorites(item->FingerPrint);
    // The new order of a server database is saved on its own and the file is not marked; any other
    // file is marked modified.
    if (IsServerDatabase(m_database.CurFile()))
        m_database.SaveFavoritesFile();
    else
        m_database.MarkModified(true);
}

void TOrderCommands::acFavoritesMoveUpExecute()
{
    MoveFavorite(-1);
}

void TOrderCommands::acFavoritesMoveDownExecute()
{
    MoveFavorite(1);
}

void TOrderCommands::acSortFavExecute(bool ascending)
{
    if (!m_database.WorkingFile() || m_selection.ListMode() != vmFavorites ||
        m_listOrder.EntriesList()->model()->rowCount() == 0)
        return;
    m_database.CheckChangesAllowed();
    m_database.WorkingFile()->SortFavorites(ascending);
    m_listOrder.PopulateFavorites();
    m_database.MarkModified(true);
}

void TOrderCommands::acFavoritesExecute()
{
    // Where there is a top bar the choice goes through it; the node is shown directly only without
    // one.
    if (ITopBar* bar = m_host.TopBar())
        bar->SelectFavorites();
    else if (m_database.WorkingFile())
        m_listOrder.ShowFavoritesNode();
}

void TOrderCommands::acSortAscExecute()
{
    // The column stays the one the header already indicates; only the direction changes.
    QHeaderView* header = m_listOrder.EntriesList()->header();
    header->setSortIndicator(header->sortIndicatorSection(), Qt::AscendingOrder);
    m_listOrder.SortEntries();
}

void TOrderCommands::acSortDescExecute()
{
    QHeaderView* header = m_listOrder.EntriesList()->header();
    header->setSortIndicator(header->sortIndicatorSection(), Qt::DescendingOrder);
    m_listOrder.SortEntries();
}

void TOrderCommands::acSortByExecute(int column)
{
    // The sort column is set for the current list mode, not for all of them.
    m_listOrder.SetSortColumn(m_selection.ListMode(), column);
    m_listOrder.SortEntries();
    // The custom order is the stored one, in the tree as in the list.
    if (column == 3) {
        ProgramOptions.TreeSort = 0;
        UpdateTreeSortMarks();
    }
}

void TOrderCommands::UpdateTreeSortMarks()
{
    // The marks are derived from the settings rather than from the action that was triggered, so
    // they are right after any change. An action that is not found is passed over.
    const auto check = [this](const char* name, bool checked) {
        if (QAction* action = m_states.Action(QString::fromLatin1(name)))
            action->setChecked(checked);
    };
    check("acSortGroupNone", ProgramOptions.TreeSort == 0);
    check("acSortGroupName", ProgramOptions.TreeSort == 1);
    check("acSortGroupCategory", ProgramOptions.TreeSort == 2);
    check("acSortGroupAsc", !m_listOrder.FolderSortDescending());
    check("acSortGroupDesc", m_listOrder.FolderSortDescending());
}

void TOrderCommands::acSortGroupExecute(int treeSort)
{
    ProgramOptions.TreeSort = treeSort;
    UpdateTreeSortMarks();
    // The stored order comes back only by building the nodes anew.
    m_selection.BuildTree();
}

void TOrderCommands::acSortGroupAscExecute(bool ascending)
{
    // The setting is stored the other way round: ascending true is kept as descending false.
    m_listOrder.SetFolderSortDescending(!ascending);
    UpdateTreeSortMarks();
    m_selection.BuildTree();
}

void TOrderCommands::acGroupNoneExecute(int groupMode)
{
    if (m_listOrder.GroupMode() != groupMode) {
        m_listOrder.SetGroupMode(groupMode);
        if (m_database.WorkingFile())
            m_selection.ShowFolder(m_selection.SelectedFolderNode());
    }
    // Updated even when the mode stays the same, since triggering a checkable action can toggle
    // its own mark.
    m_states.UpdateGroupingMarks();
}

void TOrderCommands::acBackGroupExecute()
{
    // The last element is the folder shown now, so a step back needs two. From back A, B, C the
    // step moves C to the forward list, leaves A, B and shows B.
    if (!m_database.WorkingFile() || m_history.FHistoryBack.size() < 2)
        return;
    m_history.FHistoryForward.push_back(m_history.FHistoryBack.back());
    m_history.FHistoryBack.pop_back();
    // A folder deleted meanwhile has no node: its element is used up and nothing is selected.
    m_selection.SelectAndShowNode(m_selection.FindFolderNode(m_history.FHistoryBack.back()));
}

void TOrderCommands::acForwardGroupExecute()
{
    if (!m_database.WorkingFile() || m_history.FHistoryForward.empty())
        return;
    // The last element is the folder left most recently by Back: after going from C over B to A
    // the list is C, B, and B comes first. It is not put on the back list here; NoteShown does
    // that.
    TInfo2Items* next = m_history.FHistoryForward.back();
    m_history.FHistoryForward.pop_back();
    m_selection.SelectAndShowNode(m_selection.FindFolderNode(next));
}

void TOrderCommands::acUpGroupExecute()
{
    TFolderTreeNode* node = m_database.WorkingFile() ? m_selection.SelectedFolderNode() : nullptr;
    // A node of level 0 has no folder above it to show.
    if (node != nullptr && node->Level() > 0)
        m_selection.SelectAndShowNode(node->Parent());
}

void TOrderCommands::acExpandAllExecute()
{
    // QTreeView::expand opens this one node; the folders below it keep their own state.
    if (TFolderTreeNode* node = m_selection.SelectedFolderNode())
        m_selection.FoldersTree()->expand(m_selection.FolderTreeModel().IndexOf(node));
}

void TOrderCommands::acCollapseAllExecute()
{
    if (TFolderTreeNode* node = m_selection.SelectedFolderNode())
        m_selection.FoldersTree()->collapse(m_selection.FolderTreeModel().IndexOf(node));
}

void TOrderCommands::acEmptyRecyleBinExecute()
{
    if (!m_database.WorkingFile())
        return;
    TInfo2Items& bin = m_database.WorkingFile()->TrashCan();
    if (bin.IsEmpty())
        return;
    m_database.CheckChangesAllowed();
    TModalStateGuard modal;
    if (IsServerDatabase(m_database.CurFile()))
        throw EFeatureNotAvailable();
    // The number is that of the items lying directly in the bin; the contents of deleted folders
    // are not counted.
    const QString text = FormatText(QString::fromUtf8(commandtexts::IDS_926), {std::int64_t{bin.Count()}});
    if (!MessageBoxes().AskWarningQuestion(QString(), text))
        return;
    m_database.RunDeletion([&] {
        // The first failure is kept while the loop goes on, so one item that cannot be deleted
        // does not hold back the others. It is thrown again after the loop, still inside the
        // deletion, so the error is not lost.
        std::exception_ptr failure;
        // Runs from the end because each removal shifts the items after it: going forward over
        // three items, deleting 0 would move item 1 to 0 and the next step would skip it.
        for (qsizetype index = bin.Count() - 1; index >= 0; --index) {
            try {
                // Only documents have files to remove; the others go without a search of the bin.
                if (HoldsDocuments(*bin[index]))
                    m_database.DeleteInfoItem(bin[index]);
                else
                    bin.Delete(index);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    });
}

void TOrderCommands::acRestoreFromBinExecute(bool all)
{
    if (!m_database.WorkingFile())
        return;
    std::vector<TInfo2Item*> items;
    TInfo2Items& bin = m_database.WorkingFile()->TrashCan();
    if (all) {
        for (TInfo2Item& item : bin)
            items.push_back(&item);
    } else {
        // Only items lying directly in the bin qualify; one selected inside a deleted folder has
        // that folder's collection and is passed over.
        for (TInfo2Item* item : m_selection.SelectedListItems())
            if (item->Collection() == &bin)
                items.push_back(item);
    }
    if (items.empty())
        return;
    m_database.CheckChangesAllowed();
    if (IsServerDatabase(m_database.CurFile()))
        throw EFeatureNotAvailable();
    // The folders are looked up once, not walked for every item; a restored folder takes its own
    // items back after it.
    QHash<QString, TInfo2Item*> folders;
    IndexFolders(m_database.WorkingFile()->Passwords(), folders);
    // A set, because the callback below asks for every item of the bin whether it is to be
    // restored.
    const std::unordered_set<const TInfo2Item*> restored(items.begin(), items.end());
    const auto restore = [&] {
        bin.MoveItemsTo([&](TInfo2Item& item) -> TInfo2Items* {
            if (restored.count(&item) == 0)
                return nullptr;
            // SourceID is matched with the fingerprints of the folders. When it is empty or its
            // folder is gone, the item goes to the top of the passwords instead.
            TInfo2Item* folder = item.SourceID.isEmpty() ? nullptr : folders.value(item.SourceID.toUpper());
            if (item.IsGroup) {
                // A restored folder and its subfolders join the index at once. If F goes back
                // first, an entry handled later whose SourceID is F's fingerprint is put into F
                // rather than at the top.
                folders.insert(item.FingerPrint.toUpper(), &item);
                IndexFolders(item.SubItems(), folders);
            }
            return folder != nullptr && folder != &item ? &folder->SubItems() : &m_database.WorkingFile()->Passwords();
        });
    };
    // The list's rows stay valid: the items move, none is freed.
    try {
        restore();
    } catch (...) {
        // Some items may have moved before the failure, so the file is marked and the tree rebuilt
        // to match before the exception goes on.
        m_database.MarkModified(true);
        m_selection.BuildTree();
        throw;
    }
    m_database.MarkModified(true);
    m_selection.BuildTree();
}

} // namespace sv
