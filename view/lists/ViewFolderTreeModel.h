#pragma once

#include "view/foldertree/FolderTreeModel.h"

#include <functional>

namespace sv {

// The view's folder tree: the shared tree rows plus the in-place rename of a folder's caption.
class TViewFolderTreeModel : public TFolderTreeModel
{
public:
    // False refuses the new text; the node keeps its caption.
    using TRename = std::function<bool(TFolderTreeNode& node, const QString& text)>;
    using TEditable = std::function<bool(const TFolderTreeNode& node)>;

    using TFolderTreeModel::TFolderTreeModel;

    void SetRename(TRename rename) { m_rename = std::move(rename); }
    void SetEditable(TEditable editable) { m_editable = std::move(editable); }
    // The nodes that the tree's incremental search may find; their display text is compared.
    void SetSearchable(TEditable searchable) { m_searchable = std::move(searchable); }

    // A prefix search over every searchable node in tree order from start, ignoring case.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    // Repaints the one node.
    void NodeChanged(const TFolderTreeNode* node);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    TRename m_rename;
    TEditable m_editable;
    TEditable m_searchable;
};

} // namespace sv
