#pragma once

#include "core/model/ModelTypes.h"
#include "view/ViewSelection.h"
#include "view/lists/ViewListContents.h"
#include "view/search/SearchTexts.h"

#include <QObject>
#include <QString>
#include <Qt>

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

class TEntryListModel;
class TFolderTreeNode;
class TMainView;
class TViewFolderTreeModel;
struct TEntryListContext;
struct TNodeEntry;

// What the lists ask of the view's commands and panes, which they cannot see: the navigation history
// notes each folder shown, the details pane follows the selection, and so do the menus.
struct TViewListsHooks
{
    std::function<void(TInfo2Items*)> NoteShown;
    std::function<void()> ShowDetails;
    std::function<void()> UpdateMenuItems;
};

// The view's two lists: the folder tree and the entry list with their models, what they show and
// select, and their keys; what the entry list is filled with and in which order is TViewListContents.
// Owned by the view, made in its constructor; the command groups see it as the view's selection.
class TViewLists : public IViewSelection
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
    // The fingerprint of the first selected entry; empty when none is selected.
    QString FirstSelectedFinger() const;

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
    void ForgetListedItems() override;
    // The search results' rows and the session's searched texts, wiped when it ends, the lists go or the
    // view locks.
    TSearchTexts& SearchTexts() { return m_searchTexts; }
    // The list's selection handed over to the details, the actions and the status bar; nothing when
    // the first selected row and the number of selected entries are as last time.
    void vtEntriesChange();
    // Repaint the one row of the entry, or the one node of the collection; nothing when not shown.
    void UpdateNodeEntry(const TInfo2Item* item);
    void UpdateNodeFolder(const TInfo2Items* items);
    void vtFoldersExpanding(TFolderTreeNode& node);
    // The in-place rename of a folder node; false cancels the edit.
    bool RenameFolderNode(TFolderTreeNode& node, const QString& text);

    // The trees and their models.
    QTreeView* FoldersTree() const override { return vtFolders; }
    QTreeView* EntriesList() const { return vtEntries; }
    TViewFolderTreeModel& FolderTreeModel() const override { return *m_folderTree; }
    TEntryListModel& EntryListModel() const { return *m_entryList; }
    // Reports a burst of selection changes once, after 100 ms.
    QTimer* SelectionTimer() const { return TimerSelection; }
    bool FolderCaptionEdited() const override { return GroupIsEdited; }
    void SetEditedFolder(TInfo2Items* folder) override { FEditedFolder = folder; }

    // The order of the folder tree's real folders.
    void SortFolderNodes(TFolderTreeNode* parent);
    // The expanded folders by fingerprint, and expanding them again after the nodes were made anew.
    std::set<QString> ExpandedFolders(TFolderTreeNode* parent) const;
    void ExpandFolders(TFolderTreeNode* parent, const std::set<QString>& fingerprints);
    // The details pane and the action states follow the selection.
    void ShowDetails() { m_hooks.ShowDetails(); }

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

    void ShowFolderContents(TFolderTreeNode* node);
    // The path box, the details pane and the top bar's folder box after a folder's rename.
    void ShowRenamedFolder();
};

} // namespace sv
