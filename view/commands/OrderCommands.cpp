// Favourites, the order of the list and the folder tree, grouping, navigation and the recycle bin.
#include "view/MainView.h"
#include "view/TopBar.h"
#include "view/ViewActionStates.h"
#include "view/ViewHost.h"

#include "view/commands/CommandTexts.h"
#include "view/commands/PasteSupport.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"

#include "core/common/Exceptions.h"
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

#include <unordered_set>

namespace sv {

namespace {

bool IsServerDatabase(const TCurFile& file)
{
    return file.Location == flDIZServer;
}

// The folders of the collection at every depth, by fingerprint.
void IndexFolders(TInfo2Items& items, QHash<QString, TInfo2Item*>& folders)
{
    std::vector<TInfo2Items*> pending{&items};
    while (!pending.empty()) {
        TInfo2Items* collection = pending.back();
        pending.pop_back();
        for (TInfo2Item& item : *collection)
            if (item.IsGroup) {
                folders.insert(item.FingerPrint.toUpper(), &item);
                pending.push_back(&item.SubItems());
            }
    }
}

} // namespace

void TMainView::MoveEntryInFolder(int direction)
{
    if (!FWorkingFile || CurrentListMode != vmNormal)
        return;
    TInfo2Item* item = FirstSelectedListItem();
    TInfo2Items* collection = item != nullptr ? item->Collection() : nullptr;
    if (collection == nullptr)
        return;
    CheckChangesAllowed();
    const qsizetype from = collection->IndexOf(item);
    qsizetype to = from;
    // Items of the other kind are passed on the way to the next one of its own kind.
    for (qsizetype next = to + direction; next >= 0 && next < collection->Count(); next += direction) {
        to = next;
        if ((*collection)[next]->IsGroup == item->IsGroup)
            break;
    }
    if (to == from)
        return;
    collection->Move(from, to);
    if (item->IsGroup)
        BuildTree();
    else
        RefreshCurrentView();
    SelectEntryRow(item);
    MarkModified(true);
}

void TMainView::acMoveUpExecute()
{
    MoveEntryInFolder(-1);
}

void TMainView::acMoveDownExecute()
{
    MoveEntryInFolder(1);
}

void TMainView::acAddToFavoritesExecute()
{
    if (!FWorkingFile)
        return;
    std::vector<TInfo2Item*> items;
    if (vtFolders->hasFocus()) {
        if (TInfo2Items* shown = ActiveCollection(); shown != nullptr && shown->Owner() != nullptr)
            items.push_back(shown->Owner());
    } else {
        items = SelectedListItems();
    }
    AddFavorites(items);
}

bool TMainView::AddFavorites(const std::vector<TInfo2Item*>& items)
{
    CheckChangesAllowed();
    bool added = false;
    for (const TInfo2Item* item : items)
        if (!FWorkingFile->Favorites.contains(item->FingerPrint)) {
            FWorkingFile->Favorites.append(item->FingerPrint);
            added = true;
        }
    if (!added)
        return false;
    MarkModified(true);
    ShowDetails();
    if (CurrentListMode == vmFavorites)
        PopulateFavorites();
    if (IsServerDatabase(FCurFile))
        SaveFavoritesFile();
    return true;
}

void TMainView::acRemoveFromFavoritesExecute()
{
    if (!FWorkingFile)
        return;
    std::vector<TInfo2Item*> items;
    if (vtFolders->hasFocus()) {
        if (TInfo2Items* shown = ActiveCollection(); shown != nullptr && shown->Owner() != nullptr)
            items.push_back(shown->Owner());
    } else if (CurrentListMode == vmFavorites) {
        items = SelectedListItems();
    }
    CheckChangesAllowed();
    bool removed = false;
    for (const TInfo2Item* item : items)
        removed = FWorkingFile->Favorites.removeAll(item->FingerPrint) > 0 || removed;
    if (!removed)
        return;
    ShowDetails();
    if (CurrentListMode == vmFavorites)
        PopulateFavorites();
    MarkModified(true);
    if (IsServerDatabase(FCurFile))
        SaveFavoritesFile();
}

void TMainView::MoveFavorite(int direction)
{
    if (!FWorkingFile || CurrentListMode != vmFavorites)
        return;
    const TInfo2Item* item = FirstSelectedListItem();
    if (item == nullptr)
        return;
    CheckChangesAllowed();
    QStringList& favorites = FWorkingFile->Favorites;
    const qsizetype at = favorites.indexOf(item->FingerPrint);
    const qsizetype other = at + direction;
    if (at < 0 || other < 0 || other >= favorites.size())
        return;
    favorites.swapItemsAt(at, other);
    PopulateFavorites(item->FingerPrint);
    if (IsServerDatabase(FCurFile))
        SaveFavoritesFile();
    else
        MarkModified(true);
}

void TMainView::acFavoritesMoveUpExecute()
{
    MoveFavorite(-1);
}

void TMainView::acFavoritesMoveDownExecute()
{
    MoveFavorite(1);
}

void TMainView::acSortFavExecute(bool ascending)
{
    if (!FWorkingFile || CurrentListMode != vmFavorites || EntryListModel().rowCount() == 0)
        return;
    CheckChangesAllowed();
    FWorkingFile->SortFavorites(ascending);
    PopulateFavorites();
    MarkModified(true);
}

void TMainView::acFavoritesExecute()
{
    if (ITopBar* bar = m_host->TopBar())
        bar->SelectFavorites();
    else if (FWorkingFile)
        ShowFavoritesNode();
}

void TMainView::acSortAscExecute()
{
    vtEntries->header()->setSortIndicator(vtEntries->header()->sortIndicatorSection(), Qt::AscendingOrder);
    SortEntries();
}

void TMainView::acSortDescExecute()
{
    vtEntries->header()->setSortIndicator(vtEntries->header()->sortIndicatorSection(), Qt::DescendingOrder);
    SortEntries();
}

void TMainView::acSortByExecute(int column)
{
    SortColumns[static_cast<std::size_t>(CurrentListMode)] = column;
    SortEntries();
    // The custom order is the stored one, in the tree as in the list.
    if (column == 3) {
        ProgramOptions.TreeSort = 0;
        UpdateTreeSortMarks();
    }
}

void TMainView::UpdateTreeSortMarks()
{
    const auto check = [this](const char* name, bool checked) {
        if (QAction* action = ViewAction(name))
            action->setChecked(checked);
    };
    check("acSortGroupNone", ProgramOptions.TreeSort == 0);
    check("acSortGroupName", ProgramOptions.TreeSort == 1);
    check("acSortGroupCategory", ProgramOptions.TreeSort == 2);
    check("acSortGroupAsc", !FFolderSortDescending);
    check("acSortGroupDesc", FFolderSortDescending);
}

void TMainView::acSortGroupExecute(int treeSort)
{
    ProgramOptions.TreeSort = treeSort;
    UpdateTreeSortMarks();
    // The stored order comes back only by building the nodes anew.
    BuildTree();
}

void TMainView::acSortGroupAscExecute(bool ascending)
{
    FFolderSortDescending = !ascending;
    UpdateTreeSortMarks();
    BuildTree();
}

void TMainView::acGroupNoneExecute(int groupMode)
{
    if (FGroupMode != groupMode) {
        FGroupMode = groupMode;
        if (FWorkingFile)
            ShowFolder(SelectedFolderNode());
    }
    ActionStates().UpdateGroupingMarks();
}

void TMainView::SelectAndShowNode(TFolderTreeNode* node)
{
    if (node == nullptr)
        return;
    const QModelIndex index = FolderTreeModel().IndexOf(node);
    m_selectingNode = true;
    vtFolders->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_selectingNode = false;
    ShowFolder(node);
    vtFolders->scrollTo(index);
}

void TMainView::acBackGroupExecute()
{
    if (!FWorkingFile || FHistoryBack.size() < 2)
        return;
    FHistoryForward.push_back(FHistoryBack.back());
    FHistoryBack.pop_back();
    // A folder deleted meanwhile has no node: its element is used up and nothing is selected.
    SelectAndShowNode(FindFolderNode(FHistoryBack.back()));
}

void TMainView::acForwardGroupExecute()
{
    if (!FWorkingFile || FHistoryForward.empty())
        return;
    TInfo2Items* next = FHistoryForward.back();
    FHistoryForward.pop_back();
    SelectAndShowNode(FindFolderNode(next));
}

void TMainView::acUpGroupExecute()
{
    TFolderTreeNode* node = FWorkingFile ? SelectedFolderNode() : nullptr;
    if (node != nullptr && node->Level() > 0)
        SelectAndShowNode(node->Parent());
}

void TMainView::acExpandAllExecute()
{
    if (TFolderTreeNode* node = SelectedFolderNode())
        vtFolders->expand(FolderTreeModel().IndexOf(node));
}

void TMainView::acCollapseAllExecute()
{
    if (TFolderTreeNode* node = SelectedFolderNode())
        vtFolders->collapse(FolderTreeModel().IndexOf(node));
}

void TMainView::acEmptyRecyleBinExecute()
{
    if (!FWorkingFile)
        return;
    TInfo2Items& bin = FWorkingFile->TrashCan();
    if (bin.IsEmpty())
        return;
    CheckChangesAllowed();
    TModalStateGuard modal;
    if (IsServerDatabase(FCurFile))
        throw EFeatureNotAvailable();
    const QString text = FormatText(QString::fromUtf8(commandtexts::IDS_926), {std::int64_t{bin.Count()}});
    if (!MessageBoxes().AskWarningQuestion(QString(), text))
        return;
    RunDeletion([&] {
        std::exception_ptr failure;
        for (qsizetype index = bin.Count() - 1; index >= 0; --index) {
            try {
                // Only documents have files to remove; the others go without a search of the bin.
                if (HoldsDocuments(*bin[index]))
                    DeleteInfoItem(bin[index]);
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

void TMainView::acRestoreFromBinExecute(bool all)
{
    if (!FWorkingFile)
        return;
    std::vector<TInfo2Item*> items;
    TInfo2Items& bin = FWorkingFile->TrashCan();
    if (all) {
        for (TInfo2Item& item : bin)
            items.push_back(&item);
    } else {
        for (TInfo2Item* item : SelectedListItems())
            if (item->Collection() == &bin)
                items.push_back(item);
    }
    if (items.empty())
        return;
    CheckChangesAllowed();
    if (IsServerDatabase(FCurFile))
        throw EFeatureNotAvailable();
    // The folders are looked up once, not walked for every item; a restored folder takes its own
    // items back after it.
    QHash<QString, TInfo2Item*> folders;
    IndexFolders(FWorkingFile->Passwords(), folders);
    const std::unordered_set<const TInfo2Item*> restored(items.begin(), items.end());
    const auto restore = [&] {
        bin.MoveItemsTo([&](TInfo2Item& item) -> TInfo2Items* {
            if (restored.count(&item) == 0)
                return nullptr;
            TInfo2Item* folder = item.SourceID.isEmpty() ? nullptr : folders.value(item.SourceID.toUpper());
            if (item.IsGroup) {
                folders.insert(item.FingerPrint.toUpper(), &item);
                IndexFolders(item.SubItems(), folders);
            }
            return folder != nullptr && folder != &item ? &folder->SubItems() : &FWorkingFile->Passwords();
        });
    };
    // The list's rows stay valid: the items move, none is freed.
    try {
        restore();
    } catch (...) {
        MarkModified(true);
        BuildTree();
        throw;
    }
    MarkModified(true);
    BuildTree();
}

} // namespace sv
