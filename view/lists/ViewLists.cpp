#include "view/lists/ViewLists.h"

#include "view/MainView.h"
#include "view/ViewActionStates.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "services/globals/WindowMessages.h"
#include "services/options/ProgramOptions.h"
#include "view/MainViewShared.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QHash>
#include <QKeyEvent>
#include <QTreeView>

#include <functional>
#include <vector>

namespace sv {

using viewlists::IsRealFolder;

namespace {

// Every node below parent (the whole tree for none), depth first.
void ForEachNodeBelow(const TViewFolderTreeModel& tree, TFolderTreeNode* parent,
                      const std::function<void(TFolderTreeNode&)>& visit)
{
    if (parent == nullptr) {
        tree.ForEachNode(visit);
        return;
    }
    std::vector<TFolderTreeNode*> pending{parent};
    while (!pending.empty()) {
        TFolderTreeNode* node = pending.back();
        pending.pop_back();
        visit(*node);
        for (int row = 0; row < node->ChildCount(); ++row)
            pending.push_back(node->Child(row));
    }
}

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
    TTreeKeys(TViewLists& lists, QObject& owner, bool folders) : QObject(&owner), m_lists(lists), m_folders(folders) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            if (m_folders && TViewLists::IsFolderTreeKey(key->key(), key->modifiers()))
                event->accept();
            return false;
        }
        return m_folders ? m_lists.vtFoldersKeyDown(key->key()) : m_lists.vtEntriesKeyDown(key->key());
    }

private:
    TViewLists& m_lists;
    bool m_folders;
};

} // namespace

TViewLists::TViewLists(TMainView& view) : m_view(view) {}

void TViewLists::InstallTreeKeys()
{
    QTreeView* vtEntries = m_view.EntriesList();
    QTreeView* vtFolders = m_view.FoldersTree();
    vtEntries->installEventFilter(new TTreeKeys(*this, m_view, false));
    vtFolders->installEventFilter(new TTreeKeys(*this, m_view, true));
    QObject::connect(vtEntries, &QAbstractItemView::doubleClicked, &m_view,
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
        m_view.ActionStates().UpdateActions();
        m_view.RunEnabledAction("acAdd");
        return true;
    case Qt::Key_Delete:
        m_view.ActionStates().UpdateActions();
        if (m_view.SelectedEntryCount() > 0)
            m_view.RunEnabledAction("acDelete");
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_view.SelectedEntryCount() == 1)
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
        m_view.RunEnabledAction("acAddGroup");
        return true;
    case Qt::Key_Delete:
        m_view.ActionStates().UpdateActions();
        if (!m_view.GroupIsEdited)
            m_view.RunEnabledAction("acDeleteGroup");
        return true;
    case Qt::Key_F2:
        m_view.ActionStates().UpdateActions();
        m_view.RunEnabledAction("acRenameGroup");
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_view.ShowFolder(m_view.SelectedFolderNode());
        return true;
    default:
        return false;
    }
}

void TViewLists::vtEntriesNodeDblClick(const QModelIndex& index)
{
    const TEntryListModel::TRow* row = m_view.EntryListModel().RowOf(index);
    if (row != nullptr && row->Data.Entry != nullptr)
        PostMessage(&m_view, WM_ITEM_ACTIVATE);
}

std::set<QString> TViewLists::ExpandedFolders(TFolderTreeNode* parent) const
{
    std::set<QString> expanded;
    ForEachNodeBelow(m_view.FolderTreeModel(), parent, [&](TFolderTreeNode& node) {
        if (node.Expanded && IsRealFolder(node))
            expanded.insert(node.Data.Entries->Owner()->FingerPrint);
    });
    return expanded;
}

void TViewLists::ExpandFolders(TFolderTreeNode* parent, const std::set<QString>& fingerprints)
{
    ForEachNodeBelow(m_view.FolderTreeModel(), parent, [&](TFolderTreeNode& node) {
        if (IsRealFolder(node) && fingerprints.count(node.Data.Entries->Owner()->FingerPrint))
            node.Expanded = true;
        if (node.Expanded)
            m_view.FoldersTree()->setExpanded(m_view.FolderTreeModel().IndexOf(&node), true);
    });
}

void TViewLists::SortFolderNodes(TFolderTreeNode* parent)
{
    const int treeSort = ProgramOptions.TreeSort;
    // Descending reverses the order of real folders only; the other nodes keep their places.
    const bool descending = FFolderSortDescending;
    if (treeSort != 1 && treeSort != 2 && !(treeSort == 0 && descending))
        return;
    // The stored positions, taken once rather than searched for in every comparison.
    QHash<const TInfo2Item*, qsizetype> positions;
    if (treeSort == 0)
        for (const TInfo2Item* folder : FolderItemsBelow(m_view.FolderTreeModel(), parent)) {
            const TInfo2Items& siblings = *folder->Collection();
            if (!positions.contains(folder))
                for (qsizetype index = 0; index < siblings.Count(); ++index)
                    positions.insert(siblings[index], index);
        }
    m_view.FolderTreeModel().SortChildren(
        parent, [this, treeSort, descending, &positions](const TFolderTreeNode& a, const TFolderTreeNode& b) {
            if (!IsRealFolder(a) || !IsRealFolder(b))
                return false;
            const TInfo2Item& first = descending ? *b.Data.Entries->Owner() : *a.Data.Entries->Owner();
            const TInfo2Item& second = descending ? *a.Data.Entries->Owner() : *b.Data.Entries->Owner();
            if (treeSort == 0)
                return positions.value(&first) < positions.value(&second);
            if (treeSort == 1)
                return m_collator.compare(first.ID, second.ID) < 0;
            return m_collator.compare(first.Category, second.Category) < 0;
        });
}

} // namespace sv
