#pragma once

#include "core/model/ModelTypes.h"

#include <QAbstractItemModel>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace sv {

class TInfo2Items;

// What a folder-tree node stands for; the database view and the top bar share it.
struct TNodeFolder
{
    TInfo2Items* Entries = nullptr; // not owned
    TViewMode Mode = vmNormal;
    // The entry type of a child of the types node; 255 on the types and categories nodes.
    quint8 InfoClass = 0;
    // The category of a child of the categories node.
    QString Category;
};

inline constexpr quint8 kGroupingNodeClass = 255;

class TFolderTreeNode
{
public:
    TFolderTreeNode(TNodeFolder data, TFolderTreeNode* parent) : Data(std::move(data)), m_parent(parent) {}
    TFolderTreeNode(const TFolderTreeNode&) = delete;
    TFolderTreeNode& operator=(const TFolderTreeNode&) = delete;
    // Without recursion, so that a deeply nested database cannot exhaust the stack.
    ~TFolderTreeNode();

    TNodeFolder Data;
    bool Expanded = false;
    // Shows an expand button before its owner has filled the children (types, categories).
    bool HasChildren = false;

    TFolderTreeNode* Parent() const noexcept { return m_parent; }
    int ChildCount() const noexcept { return static_cast<int>(m_children.size()); }
    TFolderTreeNode* Child(int row) const { return m_children.at(static_cast<std::size_t>(row)).get(); }
    int Row() const;
    int Level() const;

private:
    friend class TFolderTreeModel;
    TFolderTreeNode* m_parent;
    std::vector<std::unique_ptr<TFolderTreeNode>> m_children;
};

// The rows hold only the node records; captions and images come from the owner's display routine for
// the rows on screen. A rebuild inside BeginUpdate/EndUpdate resets the model once.
class TFolderTreeModel : public QAbstractItemModel
{
public:
    using TDisplay = std::function<QVariant(const TFolderTreeNode& node, int column, int role)>;

    explicit TFolderTreeModel(QObject* parent = nullptr);
    ~TFolderTreeModel() override;

    void SetDisplay(TDisplay display) { m_display = std::move(display); }

    // Nested updates reset the model once, at the outermost end.
    void BeginUpdate();
    void EndUpdate();

    void Clear();
    // Parent null: a top-level node.
    TFolderTreeNode* AddChild(TFolderTreeNode* parent, TNodeFolder data);
    void RemoveChildren(TFolderTreeNode* parent);
    // Removes the node with everything below it.
    void RemoveNode(TFolderTreeNode* node);

    int RootCount() const noexcept { return m_root.ChildCount(); }
    TFolderTreeNode* RootNode(int row) const { return m_root.Child(row); }
    TFolderTreeNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TFolderTreeNode* node, int column = 0) const;
    // Orders the children of parent and of every node below it, stably, inside one update.
    void SortChildren(TFolderTreeNode* parent,
                      const std::function<bool(const TFolderTreeNode& a, const TFolderTreeNode& b)>& less);
    // Every node, parents before their children, in tree order.
    void ForEachNode(const std::function<void(TFolderTreeNode&)>& visit) const;
    // The first node in tree order that matches; none when no node does.
    TFolderTreeNode* FindNode(const std::function<bool(TFolderTreeNode&)>& matches) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    TFolderTreeNode* NodeOrRoot(const QModelIndex& index) const;
    bool Updating() const noexcept { return m_updateCount > 0; }

    TFolderTreeNode m_root{{}, nullptr};
    TDisplay m_display;
    int m_updateCount = 0;
};

class TFolderTreeUpdate
{
public:
    explicit TFolderTreeUpdate(TFolderTreeModel& tree) : m_tree(tree) { m_tree.BeginUpdate(); }
    TFolderTreeUpdate(const TFolderTreeUpdate&) = delete;
    TFolderTreeUpdate& operator=(const TFolderTreeUpdate&) = delete;
    ~TFolderTreeUpdate() { m_tree.EndUpdate(); }

private:
    TFolderTreeModel& m_tree;
};

} // namespace sv
