#pragma once

#include <QByteArray>
#include <Qt>

#include <memory>
#include <vector>

class QMimeData;
class QModelIndex;
class QTreeView;

namespace sv {

class TFolderTreeNode;
class TInfo2Item;
class TInfo2Items;
class TMainView;

// Drag and drop of entries and folders inside the view's folder tree and entry list. The view owns
// it; the trees' drag events come here. A drag carries only the view's own random token, so no title
// or secret leaves the process, and a drop from another view or program is refused.
class TViewDragDrop
{
public:
    // The MIME type of the view's drags.
    static constexpr auto kMimeType = "application/x-sentrova-vault-items";

    explicit TViewDragDrop(TMainView& view);
    TViewDragDrop(const TViewDragDrop&) = delete;
    TViewDragDrop& operator=(const TViewDragDrop&) = delete;

    // The items of the drag in progress, in selection order; empty when no drag runs.
    const std::vector<TInfo2Item*>& DraggedItems() const { return FDraggedItems; }
    // Forgets the dragged items: at the end of a drag, and when the view empties, before they are freed.
    void Clear();

    // Starting a drag: the data to carry, none when there is nothing to drag.
    std::unique_ptr<QMimeData> vtEntriesStartDrag();
    std::unique_ptr<QMimeData> vtFoldersStartDrag(TFolderTreeNode* node);
    // The effect a drop would have there; Qt::IgnoreAction when it is refused.
    Qt::DropAction vtFoldersDragOver(const QMimeData& data, const TFolderTreeNode* node) const;
    Qt::DropAction vtEntriesDragOver(const QMimeData& data, const QModelIndex& at) const;
    void vtFoldersDragDrop(const QMimeData& data, TFolderTreeNode* node);
    void vtEntriesDragDrop(const QMimeData& data, const QModelIndex& at);
    void vtEntriesEndDrag() { Clear(); }
    void vtFoldersEndDrag() { Clear(); }

    // Starts drags from both trees with the mouse and routes the drag events of their viewports here.
    void Install(QTreeView& folders, QTreeView& entries);

private:
    enum class TSource { None, List, Tree };

    bool Accepts(const QMimeData& data) const;
    // The folder row under the pointer, else the collection the list shows.
    TInfo2Items* ListTarget(const QModelIndex& at) const;
    TInfo2Item* EntryAt(const QModelIndex& at) const;
    bool ReorderFavorites(const QModelIndex& at);
    void DropOnList(const QModelIndex& at);

    TMainView& m_view;
    QByteArray m_token;
    TSource m_source = TSource::None;
    std::vector<TInfo2Item*> FDraggedItems;
};

} // namespace sv
