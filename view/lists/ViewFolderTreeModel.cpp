/*
 * Adds renaming and prefix search to the shared folder tree. Which nodes may be edited or found,
 * and whether a new caption is accepted, is decided by callbacks; an unset callback turns its
 * feature off.
 */
#include "view/lists/ViewFolderTreeModel.h"

#include <algorithm>

namespace sv {

void TViewFolderTreeModel::NodeChanged(const TFolderTreeNode* node)
{
    if (node == nullptr)
        return;
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
}

Qt::ItemFlags TViewFolderTreeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = TFolderTreeModel::flags(index);
    const TFolderTreeNode* node = NodeOf(index);
    // Adds to the base flags only, and only in column 0.
    if (node && index.column() == 0 && m_editable && m_editable(*node))
        result |= Qt::ItemIsEditable;
    return result;
}

QModelIndexList TViewFolderTreeModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                            Qt::MatchFlags flags) const
{
    if (role != Qt::DisplayRole || (flags & Qt::MatchTypeMask) != Qt::MatchStartsWith)
        return TFolderTreeModel::match(start, role, value, hits, flags);
    std::vector<TFolderTreeNode*> nodes;
    ForEachNode([&](TFolderTreeNode& node) { nodes.push_back(&node); });
    const auto from = std::find(nodes.begin(), nodes.end(), NodeOf(start));
    // An unknown start begins at the first node. With five nodes and a start at 3, wrapping visits
    // 3, 4, 0, 1, 2; without it, only 3 and 4. No nodes means a count of 0, so the modulo is not
    // evaluated.
    const std::size_t begin = from == nodes.end() ? 0 : static_cast<std::size_t>(from - nodes.begin());
    const std::size_t count = flags & Qt::MatchWrap ? nodes.size() : nodes.size() - begin;
    const QString text = value.toString();
    QModelIndexList found;
    for (std::size_t k = 0; k < count && (hits < 0 || found.size() < hits); ++k) {
        const TFolderTreeNode* node = nodes[(begin + k) % nodes.size()];
        if (m_searchable && m_searchable(*node) &&
            data(IndexOf(node), Qt::DisplayRole).toString().startsWith(text, Qt::CaseInsensitive))
            found << IndexOf(node);
    }
    return found;
}

bool TViewFolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TFolderTreeNode* node = NodeOf(index);
    // The callback makes the change itself; the views are told only after it has accepted the
    // text.
    if (role != Qt::EditRole || node == nullptr || !m_rename || !m_rename(*node, value.toString()))
        return false;
    emit dataChanged(index, index);
    return true;
}

} // namespace sv
