// Keeping the folder tree's order and its expanded folders when its nodes are made anew.
#include "view/MainView.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "services/options/ProgramOptions.h"
#include "view/MainViewShared.h"
#include "view/lists/ViewFolderTreeModel.h"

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

} // namespace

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
        if (node.Expanded)
            vtFolders->setExpanded(m_folderTree->IndexOf(&node), true);
    });
}

void TMainView::SortFolderNodes(TFolderTreeNode* parent)
{
    const int treeSort = ProgramOptions.TreeSort;
    if (treeSort != 1 && treeSort != 2)
        return;
    m_folderTree->SortChildren(parent, [this, treeSort](const TFolderTreeNode& a, const TFolderTreeNode& b) {
        if (!IsRealFolder(a) || !IsRealFolder(b))
            return false;
        const TInfo2Item& first = *a.Data.Entries->Owner();
        const TInfo2Item& second = *b.Data.Entries->Owner();
        if (treeSort == 1)
            return m_collator.compare(first.ID, second.ID) < 0;
        return m_collator.compare(first.Category, second.Category) < 0;
    });
}

} // namespace sv
