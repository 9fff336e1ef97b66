// Keeping the folder tree's order and its expanded folders when its nodes are made anew.
#include "view/MainView.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "services/options/ProgramOptions.h"
#include "view/MainViewShared.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QHash>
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
    // The walk uses a stack instead of recursion and visits the parent itself first. Children are
    // pushed in row order and taken from the end, so A, B, C are visited as C, B, A; callers must
    // not depend on sibling order.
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

} // namespace

// Remembers fingerprints, not nodes, because the nodes do not survive a rebuild. It has to be
// called before the tree is emptied; ExpandFolders takes the result afterwards.
std::set<QString> TMainView::ExpandedFolders(TFolderTreeNode* parent) const
{
    std::set<QString> expanded;
    ForEachNodeBelow(*m_folderTree, parent, [&](TFolderTreeNode& node) {
        if (node.Expanded && IsRealFolder(node))
            expanded.insert(node.Data.Entries->Owner()->FingerPrint);
    });
    return expanded;
}

void TMainView::ExpandFolders(TFolderTreeNode* parent, const std::set<QString>& fingerprints)
{
    ForEachNodeBelow(*m_folderTree, parent, [&](TFolderTreeNode& node) {
        if (IsRealFolder(node) && fingerprints.count(node.Data.Entries->Owner()->FingerPrint))
            node.Expanded = true;
        // Nodes already flagged as expanded are opened too, not just those in the set. This must
        // follow the model's reset, since a QTreeView forgets its expanded rows then.
        if (node.Expanded)
            vtFolders->setExpanded(m_folderTree->IndexOf(&node), true);
    });
}

void TMainView::SortFolderNodes(TFolderTreeNode* parent)
{
    const int treeSort = ProgramOptions.TreeSort;
    // Descending reverses the order of real folders only; the other nodes keep their places.
    const bool descending = FFolderSortDescending;
    // Mode 1 sorts by ID and mode 2 by category. Mode 0 is the stored order, which the nodes
    // already have, so it needs work only when descending.
    if (treeSort != 1 && treeSort != 2 && !(treeSort == 0 && descending))
        return;
    // The stored positions, taken once rather than searched for in every comparison.
    QHash<const TInfo2Item*, qsizetype> positions;
    if (treeSort == 0)
        for (const TInfo2Item* folder : FolderItemsBelow(*m_folderTree, parent)) {
            const TInfo2Items& siblings = *folder->Collection();
            // The first folder met in a collection records the places of all its siblings, so the
            // later ones skip the scan and each collection is walked once.
            if (!positions.contains(folder))
                for (qsizetype index = 0; index < siblings.Count(); ++index)
                    positions.insert(siblings[index], index);
        }
    m_folderTree->SortChildren(
        parent, [this, treeSort, descending, &positions](const TFolderTreeNode& a, const TFolderTreeNode& b) {
            if (!IsRealFolder(a) || !IsRealFolder(b))
                return false;
            // Descending swaps the operands instead of negating the result. Negating would make
            // two folders of equal name each come before the other, which no sort may be given.
            const TInfo2Item& first = descending ? *b.Data.Entries->Owner() : *a.Data.Entries->Owner();
            const TInfo2Item& second = descending ? *a.Data.Entries->Owner() : *b.Data.Entries->Owner();
            if (treeSort == 0)
                return positions.value(&first) < positions.value(&second);
            if (treeSort == 1)
                return m_collator.compare(first.ID, second.ID) < 0;
            return m_collator.compare(first.Category, second.Category) < 0;
        });
}

void TMainView::SelectAndShowNode(TFolderTreeNode* node)
{
    if (node == nullptr)
        return;
    const QModelIndex index = FolderTreeModel().IndexOf(node);
    // The flag is up just while the view itself moves the selection; the folder is then shown by
    // the explicit call below.
    m_selectingNode = true;
    vtFolders->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_selectingNode = false;
    ShowFolder(node);
    vtFolders->scrollTo(index);
}

} // namespace sv
