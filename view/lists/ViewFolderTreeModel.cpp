#include "lists/ViewFolderTreeModel.h"

namespace sv {

Qt::ItemFlags TViewFolderTreeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = TFolderTreeModel::flags(index);
    const TFolderTreeNode* node = NodeOf(index);
    if (node && index.column() == 0 && m_editable && m_editable(*node))
        result |= Qt::ItemIsEditable;
    return result;
}

bool TViewFolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TFolderTreeNode* node = NodeOf(index);
    if (role != Qt::EditRole || node == nullptr || !m_rename || !m_rename(*node, value.toString()))
        return false;
    emit dataChanged(index, index);
    return true;
}

} // namespace sv
