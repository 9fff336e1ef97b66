/*
 * Builds the two trees with their models and wires selection, expansion, keys and double clicks to
 * the rest of the view. A new current folder node goes straight to ShowFolder, while a changed
 * entry selection first passes through a single-shot timer that ends in vtEntriesChange. Keys
 * reach the lists through an event filter and then run as named actions or posted messages.
 * Expansion is held in the nodes' Expanded flags, which the save, restore and signal handlers
 * share. Both trees must be created before InstallTreeKeys, which dereferences them.
 */
#include "view/lists/ViewLists.h"

#include "view/MainView.h"
#include "view/ViewActionStates.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "services/globals/WindowMessages.h"
#include "services/options/ProgramOptions.h"
#include "view/MainViewShared.h"
#include "view/lists/EntryListDisplay.h"
#include "view/lists/EntryListHeader.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/FolderCaptionDelegate.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewQuickSearch.h"

#include <QHash>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <utility>
#include <vector>

namespace sv {

using viewlists::IsRealFolder;

namespace {

// In milliseconds. Each selection change starts the timer again, so changes at 0, 40 and 90 ms
// give one report at about 190 ms.
constexpr int kSelectionChangeDelay = 100;

// Every node below parent (the whole tree for none), depth first.
void ForEachNodeBelow(const TViewFolderTreeModel& tree, TFolderTreeNode* parent,
                      const std::function<void(TFolderTreeNode&)>& visit)
{
    if (parent == nullptr) {
        tree.ForEachNode(visit);
        return;
    }
    // An explicit stack in place of recursion. The parent itself is visited first, and the
    // children are read only after the visit of their node. As the last one pushed is popped
    // first, children 0, 1, 2 are visited as 2, 1, 0, so a visitor must not count on the display
    // order.
    std::vector<TFolderTreeNode*> pending{parent};
    while (!pending.empty()) {
        TFolderTreeNode* node = pending.back();
        pending.pop_back();
        visit(*node);
        for (int row = 0; row < node->ChildCount(); ++row)
            pending.push_back(node->Child(row));
    }
}

// The items that own the collections of the real folders, the parent's own included when it is a
// real folder.
std::vector<const TInfo2Item*> FolderItemsBelow(const TViewFolderTreeModel& tree, TFolderTreeNode* parent)
{
    std::vector<const TInfo2Item*> folders;
    ForEachNodeBelow(tree, parent, [&folders](TFolderTreeNode& node) {
        if (IsRealFolder(node))
            folders.push_back(node.Data.Entries->Owner());
    });
    return folders;
}

// Hands the trees' key presses to the lists. The folder tree's own keys are claimed in the shortcut
// override, so that a window-wide shortcut on the same key (F2) does not take them first.
class TTreeKeys : public QObject
{
public:
    // The owner becomes the QObject parent and deletes the filter, so the caller keeps no pointer
    // to it.
    TTreeKeys(TViewLists& lists, QObject& owner, bool folders) : QObject(&owner), m_lists(lists), m_folders(folders) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Ctrl, Shift or Alt stay with the tree and the window's shortcuts. The keypad
        // flag is let through, because Enter on the number pad carries it.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt send the same key again as an ordinary KeyPress, and
            // only that second event runs the command below.
            if (m_folders && TViewLists::IsFolderTreeKey(key->key(), key->modifiers()))
                event->accept();
            return false;
        }
        // True ends the event here, so the tree's own handling, such as starting an edit on F2,
        // does not run as well.
        return m_folders ? m_lists.vtFoldersKeyDown(key->key()) : m_lists.vtEntriesKeyDown(key->key());
    }

private:
    TViewLists& m_lists;
    bool m_folders;
};

} // namespace

TViewLists::TViewLists(TMainView& view, TViewListsHooks hooks) : m_view(view), m_hooks(std::move(hooks)) {}

QTreeView& TViewLists::CreateFolderTree(QWidget& navigation)
{
    m_folderTree = new TViewFolderTreeModel(&m_view);
    m_folderTree->SetDisplay([this](const TFolderTreeNode& node, int column, int role) {
        return m_view.ListContents().FolderDisplay(node, column, role);
    });
    // Nodes at level 0 can't be renamed in place, even when they are real folders.
    m_folderTree->SetEditable([](const TFolderTreeNode& node) { return node.Level() > 0 && IsRealFolder(node); });
    m_folderTree->SetSearchable([](const TFolderTreeNode& node) {
        // Read on each call, so a changed option applies at once. With a limit of 2 the real
        // folders at levels 0, 1 and 2 are searched; 0 or a negative limit means all levels.
        const int depth = ProgramOptions.DepthLimitedSearch;
        return IsRealFolder(node) && (depth <= 0 || node.Level() <= depth);
    });
    m_folderTree->SetRename(
        [this](TFolderTreeNode& node, const QString& text) { return RenameFolderNode(node, text); });
    vtFolders = new QTreeView(&navigation);
    vtFolders->setObjectName(QStringLiteral("vtFolders"));
    vtFolders->setHeaderHidden(true);
    vtFolders->setUniformRowHeights(true);
    vtFolders->setSelectionMode(QAbstractItemView::SingleSelection);
    vtFolders->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    vtFolders->setModel(m_folderTree);
    vtFolders->setItemDelegate(new TFolderCaptionDelegate(
        [this](bool editing) {
            GroupIsEdited = editing;
            if (!editing)
                FEditedFolder = nullptr;
        },
        vtFolders));
    // setModel gives the view a new selection model, so this connection has to come after it.
    QObject::connect(vtFolders->selectionModel(), &QItemSelectionModel::currentChanged, &m_context,
                     [this](const QModelIndex& current) {
                         // Set ahead of the check below, so it also holds for a node the program
                         // selects.
                         m_view.QuickSearch().FAbortSearch = true;
                         if (m_selectingNode)
                             return;
                         ShowFolder(m_folderTree->NodeOf(current));
                     });
    // After the click's own work (the selection, the shown folder): the second-password reminder.
    QObject::connect(vtFolders, &QTreeView::clicked, &m_context, [this] { PostMessage(&m_view, WM_FOLDER_CLICK); });
    QObject::connect(vtFolders, &QTreeView::expanded, &m_context, [this](const QModelIndex& index) {
        if (TFolderTreeNode* node = m_folderTree->NodeOf(index)) {
            // The flag is set before the handler runs, so the handler already finds the node
            // marked as expanded.
            node->Expanded = true;
            vtFoldersExpanding(*node);
        }
    });
    QObject::connect(vtFolders, &QTreeView::collapsed, &m_context, [this](const QModelIndex& index) {
        if (TFolderTreeNode* node = m_folderTree->NodeOf(index))
            node->Expanded = false;
    });
    return *vtFolders;
}

QTreeView& TViewLists::CreateEntryList(QSplitter& splitter)
{
    m_view.ListContents().Collator() = EntryListCollator();
    m_entryList = new TEntryListModel(&m_view);
    m_entryList->SetDisplay([this](const TNodeEntry& node, int column, int role) {
        return m_view.ListContents().EntryDisplay(node, column, role);
    });
    // The keys are made for a whole batch of nodes in one call, with the same collator that
    // SortFolderNodes uses.
    m_entryList->SetSortKeys(
        [this](const std::vector<const TNodeEntry*>& nodes, int column, std::vector<TEntrySortKey>& keys) {
            EntrySortKeys(nodes, column, m_view.ListContents().ListContext(), m_view.ListContents().Collator(), keys);
        });
    vtEntries = new QTreeView(&splitter);
    vtEntries->setObjectName(QStringLiteral("vtEntries"));
    auto* header = new TEntryListHeader(vtEntries);
    vtEntries->setHeader(header);
    vtEntries->setModel(m_entryList);
    vtEntries->setUniformRowHeights(true);
    vtEntries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtEntries->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtEntries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtEntries->setAllColumnsShowFocus(true);
    QObject::connect(header, &TEntryListHeader::SortClicked, &m_context,
                     [this](int column) { m_view.ListContents().vtEntriesHeaderClick(column); });
    // Connected after setModel, so the view has done its own reset, which forgets the expanded
    // rows, before all rows are expanded again.
    QObject::connect(m_entryList, &QAbstractItemModel::modelReset, vtEntries, &QTreeView::expandAll);
    TimerSelection = new QTimer(&m_view);
    TimerSelection->setSingleShot(true);
    TimerSelection->setInterval(kSelectionChangeDelay);
    QObject::connect(TimerSelection, &QTimer::timeout, &m_context, [this] { vtEntriesChange(); });
    // A reset drops the selection without a signal; the rows it knew are gone.
    QObject::connect(m_entryList, &QAbstractItemModel::modelReset, &m_context, [this] {
        FCurrentNode = nullptr;
        // No selection can have -1 entries, so the next report differs from the last one even if
        // the new list is empty too.
        FSelectionCount = -1;
        TimerSelection->start();
    });
    QObject::connect(vtEntries->selectionModel(), &QItemSelectionModel::selectionChanged, &m_context, [this] {
        const std::vector<TInfo2Item*> selected = SelectedListItems();
        // The fingerprint is noted at once, without waiting for the timer. An empty selection
        // leaves the last one in place.
        if (!selected.empty())
            m_view.CurFile().CurrentItemFinger = selected.front()->FingerPrint;
        TimerSelection->start();
    });
    return *vtEntries;
}

TInfo2Item* TViewLists::ActiveInfoItem() const
{
    return m_view.Changes().ActiveInfoItem();
}

TInfo2Items* TViewLists::ActiveInfoItems() const
{
    return m_view.Changes().ActiveInfoItems();
}

void TViewLists::ForgetListedItems()
{
    m_view.Changes().ForgetListedItems();
}

// A second call would connect the double click twice and post two activations for one click.
void TViewLists::InstallTreeKeys()
{
    vtEntries->installEventFilter(new TTreeKeys(*this, m_context, false));
    vtFolders->installEventFilter(new TTreeKeys(*this, m_context, true));
    QObject::connect(vtEntries, &QAbstractItemView::doubleClicked, &m_context,
                     [this](const QModelIndex& index) { vtEntriesNodeDblClick(index); });
}

bool TViewLists::IsFolderTreeKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & ~Qt::KeypadModifier)
        return false;
    return key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_F2 || key == Qt::Key_Return ||
           key == Qt::Key_Enter;
}

bool TViewLists::vtEntriesKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Insert:
        // The selection report may still be waiting for its timer, so the action states are
        // brought up to date before the action runs.
        m_view.ActionStates().UpdateActions();
        RunEnabledAction(m_view, "acAdd");
        return true;
    case Qt::Key_Delete:
        m_view.ActionStates().UpdateActions();
        if (SelectedEntryCount() > 0)
            RunEnabledAction(m_view, "acDelete");
        // The key counts as handled even with nothing selected, so it doesn't travel on to the
        // tree.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter acts on exactly one selected entry; with none or several it is swallowed. Posting
        // lets the key event finish before the activation runs.
        if (SelectedEntryCount() == 1)
            PostMessage(&m_view, WM_ITEM_ACTIVATE);
        return true;
    default:
        return false;
    }
}

bool TViewLists::vtFoldersKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Insert:
        m_view.ActionStates().UpdateActions();
        RunEnabledAction(m_view, "acAddGroup");
        return true;
    case Qt::Key_Delete:
        m_view.ActionStates().UpdateActions();
        // While a caption is being edited, Delete must not remove the folder itself.
        if (!GroupIsEdited)
            RunEnabledAction(m_view, "acDeleteGroup");
        return true;
    case Qt::Key_F2:
        m_view.ActionStates().UpdateActions();
        RunEnabledAction(m_view, "acRenameGroup");
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shows the selected folder again even if it is already the current one, a case in which
        // currentChanged sends nothing.
        ShowFolder(SelectedFolderNode());
        return true;
    default:
        return false;
    }
}

void TViewLists::vtEntriesNodeDblClick(const QModelIndex& index)
{
    const TEntryListModel::TRow* row = m_entryList->RowOf(index);
    // Grouping rows carry no entry, so a double click on them activates nothing.
    if (row != nullptr && row->Data.Entry != nullptr)
        PostMessage(&m_view, WM_ITEM_ACTIVATE);
}

std::set<QString> TViewLists::ExpandedFolders(TFolderTreeNode* parent) const
{
    // Fingerprints rather than node pointers, because the set has to outlive the nodes it was
    // taken from.
    std::set<QString> expanded;
    ForEachNodeBelow(*m_folderTree, parent, [&](TFolderTreeNode& node) {
        if (node.Expanded && IsRealFolder(node))
            expanded.insert(node.Data.Entries->Owner()->FingerPrint);
    });
    return expanded;
}

void TViewLists::ExpandFolders(TFolderTreeNode* parent, const std::set<QString>& fingerprints)
{
    ForEachNodeBelow(*m_folderTree, parent, [&](TFolderTreeNode& node) {
        if (IsRealFolder(node) && fingerprints.count(node.Data.Entries->Owner()->FingerPrint))
            node.Expanded = true;
        // The view is told about every flagged node, including those that are not real folders or
        // were flagged before. Nothing is collapsed here, so a folder missing from the set keeps
        // its state.
        if (node.Expanded)
            vtFolders->setExpanded(m_folderTree->IndexOf(&node), true);
    });
}

void TViewLists::SortFolderNodes(TFolderTreeNode* parent)
{
    const int treeSort = ProgramOptions.TreeSort;
    // Descending reverses the order of real folders only; the other nodes keep their places.
    const bool descending = m_view.ListContents().FolderSortDescending();
    // Sorting is needed for modes 1 and 2, and for mode 0 only when descending. Mode 0 ascending
    // leaves the nodes in the order they already have.
    if (treeSort != 1 && treeSort != 2 && !(treeSort == 0 && descending))
        return;
    // The stored positions, taken once rather than searched for in every comparison.
    QHash<const TInfo2Item*, qsizetype> positions;
    if (treeSort == 0)
        for (const TInfo2Item* folder : FolderItemsBelow(*m_folderTree, parent)) {
            const TInfo2Items& siblings = *folder->Collection();
            // The first folder met from a collection records the positions of all its siblings, so
            // each collection is scanned once: for three sibling folders that is one pass, not
            // three.
            if (!positions.contains(folder))
                for (qsizetype index = 0; index < siblings.Count(); ++index)
                    positions.insert(siblings[index], index);
        }
    m_folderTree->SortChildren(parent, [&collator = m_view.ListContents().Collator(), treeSort, descending,
                                        &positions](const TFolderTreeNode& a, const TFolderTreeNode& b) {
        if (!IsRealFolder(a) || !IsRealFolder(b))
            return false;
        // Descending swaps the operands instead of negating the result, so equal folders still
        // compare as false both ways, as a sort requires. With a at position 2 and b at 0, the
        // test becomes 0 < 2 and a goes first.
        const TInfo2Item& first = descending ? *b.Data.Entries->Owner() : *a.Data.Entries->Owner();
        const TInfo2Item& second = descending ? *a.Data.Entries->Owner() : *b.Data.Entries->Owner();
        if (treeSort == 0)
            return positions.value(&first) < positions.value(&second);
        // Mode 1 orders by ID and mode 2 by Category, both through the collator rather than by
        // plain character codes.
        if (treeSort == 1)
            return collator.compare(first.ID, second.ID) < 0;
        return collator.compare(first.Category, second.Category) < 0;
    });
}

} // namespace sv
