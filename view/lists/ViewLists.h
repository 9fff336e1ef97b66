#pragma once

#include "core/model/ModelTypes.h"
#include "view/ViewListOrder.h"
#include "view/ViewSelection.h"
#include "view/search/SearchTexts.h"

#include <QCollator>
#include <QObject>
#include <QString>
#include <QVariant>
#include <Qt>

#include <array>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class QMenu;
class QModelIndex;
class QSplitter;
class QTimer;
class QTreeView;
class QWidget;

namespace sv {

inline constexpr int kViewModes = vmTemplates + 1;

class TEntryListModel;
class TFolderTreeNode;
class TMainView;
class TViewFolderTreeModel;
struct TEntryListContext;
struct TNodeEntry;

// What the lists ask of the view's commands, which they cannot see: the navigation history notes each
// folder shown, and rows copied or cut are drawn dimmed until the paste.
struct TViewListsHooks
{
    std::function<void(TInfo2Items*)> NoteShown;
    std::function<bool(const TInfo2Item*)> IsMarked;
};

// The view's two lists: the folder tree and the entry list with their models, what they show and
// select, their keys, their order and grouping, and the status bar's counts. Owned by the view, made in
// its constructor; the command groups see it as the view's selection and list order.
class TViewLists : public IViewSelection, public IViewListOrder
{
public:
    TViewLists(TMainView& view, TViewListsHooks hooks);
    TViewLists(const TViewLists&) = delete;
    TViewLists& operator=(const TViewLists&) = delete;

    // What the entry list shows: a folder, the favourites, search results, the recycle bin, ...
    TViewMode CurrentListMode = vmNormal;
    // The folder tree's in-place editor is open, and the folder whose caption it edits (a new or
    // renamed folder); none while no edit runs.
    bool GroupIsEdited = false;
    TInfo2Items* FEditedFolder = nullptr;
    // The entries listed (or found) and the expired ones of them left out.
    qint32 FTotal = 0;
    qint32 FHidden = 0;
    qint32 FSelectionCount = -1;

    // Makes the folder tree in the navigation panel and the entry list in the splitter, with their models.
    QTreeView& CreateFolderTree(QWidget& navigation);
    QTreeView& CreateEntryList(QSplitter& splitter);
    // Empties both lists and stops their timers; the search session ends.
    void ClearLists();
    // Hands the trees' keys and the entry list's double click to the part; once, when the trees are made.
    void InstallTreeKeys();
    // The keys of the two trees: true when the key ran (or was meant for) a command of the tree.
    bool vtEntriesKeyDown(int key);
    bool vtFoldersKeyDown(int key);
    // The keys the folder tree claims before the window's shortcuts (F2 copies the password elsewhere).
    static bool IsFolderTreeKey(int key, Qt::KeyboardModifiers modifiers);
    // A double click on a row that holds an entry runs the double-click action after the click.
    void vtEntriesNodeDblClick(const QModelIndex& index);

    // What the lists show and select.
    TInfo2Item* ActiveInfoItem() const override;
    TInfo2Items* ActiveInfoItems() const override;
    TInfo2Items* ActiveCollection() const override;
    std::vector<TInfo2Item*> SelectedListItems() const override;
    TInfo2Item* FirstSelectedListItem() const override;
    int SelectedEntryCount() const;
    TFolderTreeNode* SelectedFolderNode() const override;
    TViewMode ListMode() const override { return CurrentListMode; }
    // The listed entries in list order, the grouping rows left out.
    std::vector<TInfo2Item*> ListedEntries() const;
    TFolderTreeNode* FindFolderNode(const TInfo2Items* items) const override;
    TFolderTreeNode* FindFolderNodeByFingerprint(const QString& fingerprint) const;
    TFolderTreeNode* FindNodeByViewMode(TViewMode mode) const;
    TInfo2Item* FindEntryByFingerprint(const QString& fingerprint) const;
    QString GetFolderCellText(const TFolderTreeNode* node) const;
    int GetFolderImageIndex(const TFolderTreeNode* node) const;

    // The moves that show something.
    void RefreshCurrentView() override;
    // Nothing during a batch of changes but a note for its end.
    void BuildTree() override;
    // The tree was left for the end of a batch; true once.
    bool TakeDeferredTree() { return std::exchange(m_treeDeferred, false); }
    // The folder's nodes made anew after items were added to it; the shown folder and rows stay selected.
    void RebuildFolderNode(TFolderTreeNode& node);
    void SelectItem(TInfo2Item* item) override;
    void SelectItem(const QString& nodeText, const QString& entryFinger);
    void SelectEntryRow(const TInfo2Item* item) override;
    void SelectAndShowNode(TFolderTreeNode* node) override;
    // Shows the folder that holds the item and selects its row; nothing when the tree has no normal node
    // for that folder (the recycle bin, the templates).
    void DoLocateInfoItem(TInfo2Item* item) override;
    void LocateInfoItem(TInfo2Item* item) override;
    // The entry and the in-database path of the command line: the entry is located and opened, the
    // path's folders are walked down and its last item selected.
    void LocateStartEntry(const QString& entry, const QString& path);
    void ShowFolder(TFolderTreeNode* node) override;
    void ShowFavoritesNode() override;
    void ForgetListedItems() override;
    void PopulateEntries(TInfo2Items& items);
    void PopulateFavorites() override;
    void PopulateFavorites(const QString& rememberedFinger) override;
    void PopulateTemplates();
    void PopulateTypes(int infoClass);
    void PopulateCategories(const QString& category);
    // Lists the item (below its grouping row in group modes 1 and 2) and counts it.
    void AddListedItem(TInfo2Item& item, int groupMode, bool hideExpired);
    // The search results' rows and the session's searched texts, wiped when it ends, the lists go or the
    // view locks.
    TSearchTexts& SearchTexts() { return m_searchTexts; }
    void UpdateLocationColumn();
    // The list's selection handed over to the details, the actions and the status bar; nothing when
    // the first selected row and the number of selected entries are as last time.
    void vtEntriesChange();
    // The main window's status bar: the application title, the list's counts and the database's totals.
    void UpdateStatusBar();
    // Repaint the one row of the entry, or the one node of the collection; nothing when not shown.
    void UpdateNodeEntry(const TInfo2Item* item);
    void UpdateNodeFolder(const TInfo2Items* items);
    // Takes an item out of the list before it is freed, so that no row outlives its item.
    void RemoveEntryRow(const TInfo2Item* item);
    void vtFoldersExpanding(TFolderTreeNode& node);
    void vtEntriesHeaderClick(int column);
    // The in-place rename of a folder node; false cancels the edit.
    bool RenameFolderNode(TFolderTreeNode& node, const QString& text);

    // The trees and their models.
    QTreeView* FoldersTree() const override { return vtFolders; }
    QTreeView* EntriesList() const override { return vtEntries; }
    TViewFolderTreeModel& FolderTreeModel() const override { return *m_folderTree; }
    TEntryListModel& EntryListModel() const { return *m_entryList; }
    // Reports a burst of selection changes once, after 100 ms.
    QTimer* SelectionTimer() const { return TimerSelection; }
    bool FolderCaptionEdited() const override { return GroupIsEdited; }
    void SetEditedFolder(TInfo2Items* folder) override { FEditedFolder = folder; }

    // The order and grouping.
    void SortEntries() override;
    void SetSortColumn(TViewMode mode, int column) override;
    // The sort column of each list mode.
    std::array<qint32, kViewModes>& SortColumns() { return m_sortColumns; }
    const std::array<qint32, kViewModes>& SortColumns() const { return m_sortColumns; }
    // The grouping of the entry list (the options' GroupMode at first).
    int GroupMode() const override { return FGroupMode; }
    void SetGroupMode(int groupMode) override { FGroupMode = groupMode; }
    // The order of the folder tree's real folders, and the collation of the names both lists sort by.
    bool FolderSortDescending() const override { return FFolderSortDescending; }
    void SetFolderSortDescending(bool descending) override { FFolderSortDescending = descending; }
    QCollator& Collator() { return m_collator; }
    void SortFolderNodes(TFolderTreeNode* parent);
    // The expanded folders by fingerprint, and expanding them again after the nodes were made anew.
    std::set<QString> ExpandedFolders(TFolderTreeNode* parent) const;
    void ExpandFolders(TFolderTreeNode* parent, const std::set<QString>& fingerprints);
    void ShowDetails() override;

private:
    TMainView& m_view;
    TViewListsHooks m_hooks;
    // The receiver of the lists' connections, so that none outlives the part.
    QObject m_context;
    QTreeView* vtFolders = nullptr;
    QTreeView* vtEntries = nullptr;
    TViewFolderTreeModel* m_folderTree = nullptr;
    TEntryListModel* m_entryList = nullptr;
    QTimer* TimerSelection = nullptr;
    // The first selected row when the selection was last handed over; only compared, never read.
    const TNodeEntry* FCurrentNode = nullptr;
    // A node selected by the program, not by the user: the tree's current change shows nothing itself.
    bool m_selectingNode = false;
    bool m_treeDeferred = false;
    TSearchTexts m_searchTexts;
    std::array<qint32, kViewModes> m_sortColumns{};
    qint32 FGroupMode = 0;
    bool FFolderSortDescending = false;
    QCollator m_collator;

    TEntryListContext ListContext() const;
    QVariant FolderDisplay(const TFolderTreeNode& node, int column, int role) const;
    QVariant EntryDisplay(const TNodeEntry& node, int column, int role) const;
    QVariant ListImage(int index) const;
    // Fills the list with every entry of the database that listed accepts, in the given group mode.
    void PopulateMatching(int groupMode, const std::function<bool(const TInfo2Item&)>& listed);
    QString FirstSelectedFinger() const;
    void ShowFolderContents(TFolderTreeNode* node);
    // The path box, the details pane and the top bar's folder box after a folder's rename.
    void ShowRenamedFolder();
};

} // namespace sv
