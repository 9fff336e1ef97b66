/*
 * Keeps the folder tree as nodes that own their children and serves it to Qt views as a one-column
 * item model. An index carries its node's pointer, so NodeOf and IndexOf convert between the two,
 * and an invalid index stands for the hidden root. A structural change either announces its rows
 * to the views or, between BeginUpdate and EndUpdate, stays silent because the whole model is
 * being reset. Cell contents come from the display routine, asked node by node.
 */
#include "view/foldertree/FolderTreeModel.h"

#include <algorithm>

namespace sv {

TFolderTreeNode::~TFolderTreeNode()
{
    // The list on the heap takes over a node's children before that node dies, so the nested
    // destructor finds none left and returns at once.
    std::vector<std::unique_ptr<TFolderTreeNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<TFolderTreeNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

// Searches the siblings from the first on, so the cost grows with their number. The root, which
// has no parent, answers 0.
int TFolderTreeNode::Row() const
{
    if (m_parent == nullptr)
        return 0;
    const auto& siblings = m_parent->m_children;
    for (std::size_t row = 0; row < siblings.size(); ++row)
        if (siblings[row].get() == this)
            return static_cast<int>(row);
    return -1;
}

int TFolderTreeNode::Level() const
{
    // Starting at -1 makes up for the hidden root: a top-level node counts one parent and gives 0,
    // its child gives 1.
    int level = -1;
    for (const TFolderTreeNode* node = m_parent; node != nullptr; node = node->m_parent)
        ++level;
    return level;
}

TFolderTreeModel::TFolderTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TFolderTreeModel::~TFolderTreeModel() = default;

void TFolderTreeModel::BeginUpdate()
{
    if (m_updateCount++ == 0)
        beginResetModel();
}

void TFolderTreeModel::EndUpdate()
{
    // An end without a begin is ignored, so the count cannot fall below zero.
    if (m_updateCount > 0 && --m_updateCount == 0)
        endResetModel();
}

void TFolderTreeModel::Clear()
{
    RemoveChildren(&m_root);
}

TFolderTreeNode* TFolderTreeModel::AddChild(TFolderTreeNode* parent, TNodeFolder data)
{
    TFolderTreeNode* owner = parent != nullptr ? parent : &m_root;
    // New nodes go last: with three children present, row 3 is announced, and Qt wants that before
    // the child is inserted.
    const int row = owner->ChildCount();
    if (!Updating())
        beginInsertRows(owner == &m_root ? QModelIndex() : IndexOf(owner), row, row);
    owner->m_children.push_back(std::make_unique<TFolderTreeNode>(std::move(data), owner));
    if (!Updating())
        endInsertRows();
    return owner->m_children.back().get();
}

void TFolderTreeModel::RemoveChildren(TFolderTreeNode* parent)
{
    TFolderTreeNode* owner = parent != nullptr ? parent : &m_root;
    if (owner->m_children.empty())
        return;
    if (!Updating())
        beginRemoveRows(owner == &m_root ? QModelIndex() : IndexOf(owner), 0, owner->ChildCount() - 1);
    // The nodes are out of the tree before they are destroyed, so the parent never lists a dying
    // child.
    std::vector<std::unique_ptr<TFolderTreeNode>> removed = std::move(owner->m_children);
    owner->m_children.clear();
    removed.clear();
    if (!Updating())
        endRemoveRows();
}

void TFolderTreeModel::RemoveNode(TFolderTreeNode* node)
{
    if (node == nullptr || node == &m_root)
        return;
    TFolderTreeNode* owner = node->m_parent;
    const int row = node->Row();
    if (!Updating())
        beginRemoveRows(owner == &m_root ? QModelIndex() : IndexOf(owner), row, row);
    // Moving the node out leaves an empty slot, and erasing it shifts the later siblings up by one
    // row.
    std::unique_ptr<TFolderTreeNode> removed = std::move(owner->m_children[std::size_t(row)]);
    owner->m_children.erase(owner->m_children.begin() + row);
    removed.reset();
    if (!Updating())
        endRemoveRows();
}

void TFolderTreeModel::SortChildren(TFolderTreeNode* parent,
                                    const std::function<bool(const TFolderTreeNode& a, const TFolderTreeNode& b)>& less)
{
    // Sorting moves rows without announcing them, so it has to happen inside a model reset.
    const TFolderTreeUpdate update(*this);
    // Without recursion, like the destructor.
    std::vector<TFolderTreeNode*> pending{parent != nullptr ? parent : &m_root};
    while (!pending.empty()) {
        TFolderTreeNode* node = pending.back();
        pending.pop_back();
        std::stable_sort(node->m_children.begin(), node->m_children.end(),
                         [&](const auto& a, const auto& b) { return less(*a, *b); });
        for (const auto& child : node->m_children)
            pending.push_back(child.get());
    }
}

TFolderTreeNode* TFolderTreeModel::NodeOf(const QModelIndex& index) const
{
    // The internal pointer is a tree node only in indexes this model made, so a foreign index is
    // refused.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TFolderTreeNode*>(index.internalPointer());
}

QModelIndex TFolderTreeModel::IndexOf(const TFolderTreeNode* node, int column) const
{
    if (node == nullptr || node == &m_root)
        return {};
    return createIndex(node->Row(), column, const_cast<TFolderTreeNode*>(node));
}

void TFolderTreeModel::ForEachNode(const std::function<void(TFolderTreeNode&)>& visit) const
{
    // The visitor's wrapper never reports a match, so the search runs through the whole tree.
    FindNode([&visit](TFolderTreeNode& node) {
        visit(node);
        return false;
    });
}

TFolderTreeNode* TFolderTreeModel::FindNode(const std::function<bool(TFolderTreeNode&)>& matches) const
{
    std::vector<TFolderTreeNode*> pending;
    // Pushed last to first, so that the first child is popped first. A node's own children then
    // land above its later siblings, which gives tree order.
    for (int row = m_root.ChildCount() - 1; row >= 0; --row)
        pending.push_back(m_root.Child(row));
    while (!pending.empty()) {
        TFolderTreeNode* node = pending.back();
        pending.pop_back();
        // The callback must not remove its own node, whose children are read next, nor nodes still
        // waiting on the stack.
        if (matches(*node))
            return node;
        for (int row = node->ChildCount() - 1; row >= 0; --row)
            pending.push_back(node->Child(row));
    }
    return nullptr;
}

TFolderTreeNode* TFolderTreeModel::NodeOrRoot(const QModelIndex& index) const
{
    TFolderTreeNode* node = NodeOf(index);
    return node != nullptr ? node : const_cast<TFolderTreeNode*>(&m_root);
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TFolderTreeNode* owner = NodeOrRoot(parent);
    if (row < 0 || row >= owner->ChildCount() || column < 0 || column >= columnCount(parent))
        return {};
    return createIndex(row, column, owner->Child(row));
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const
{
    const TFolderTreeNode* node = NodeOf(child);
    // The root is never handed out as an index, so top-level nodes report no parent.
    if (node == nullptr || node->Parent() == &m_root)
        return {};
    return IndexOf(node->Parent());
}

int TFolderTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return NodeOrRoot(parent)->ChildCount();
}

int TFolderTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const
{
    const TFolderTreeNode* node = NodeOrRoot(parent);
    // The flag lets a view offer expansion while the node still has no rows.
    return node->ChildCount() > 0 || node->HasChildren;
}

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const
{
    const TFolderTreeNode* node = NodeOf(index);
    if (node == nullptr || !m_display)
        return {};
    return m_display(*node, index.column(), role);
}

} // namespace sv
