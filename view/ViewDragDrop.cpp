/*
 * Moves entries and folders with the mouse inside and between one view's folder tree and entry
 * list. An event filter on each tree's viewport turns mouse movement into a drag and passes drag
 * and drop events to TViewDragDrop. A start handler records the dragged items and where they came
 * from; hovering and dropping read that record, and the end of the drag empties it. A drop first
 * repeats the hover test, so it does nothing where the hover would refuse. Moves then run item by
 * item, with the rights asked again for each one.
 */
#include "view/ViewDragDrop.h"

#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"
#include "view/commands/CommandTexts.h"
#include "view/commands/CopyPasteCommands.h"
#include "view/commands/EntryCommands.h"
#include "view/commands/FolderCommands.h"
#include "view/commands/OrderCommands.h"
#include "view/commands/PasteSupport.h"
#include "view/commands/ViewCommands.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/FeatureNotAvailable.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTreeView>

namespace sv {

namespace {

// The folder that holds the item allows this; an item at the top level has no folder to ask.
bool ParentAllows(const TInfo2Item& item, bool (TInfo2Item::*right)() const)
{
    const TInfo2Item* parent = item.ParentItem();
    return parent == nullptr || (parent->*right)();
}

bool CanReceive(const TInfo2Items& target, const TPassFile& database)
{
    // A collection without an owner is the top level, where the database's own flag decides; below
    // it the owning folder is asked.
    return target.Owner() != nullptr ? target.Owner()->CanInsert() : database.CanInsert;
}

bool HoldsEntry(const std::vector<TInfo2Item*>& items)
{
    // One entry among dragged folders is enough, because the drop on the favourites filters the
    // folders out.
    return std::any_of(items.begin(), items.end(), [](const TInfo2Item* item) { return !item->IsGroup; });
}

// Starts a drag once the pressed mouse has moved far enough, and hands the viewport's drag events on.
class TDragEvents : public QObject
{
public:
    // The filter is a child of its tree, so Qt deletes it with the tree. It holds a plain
    // reference to the TViewDragDrop, which therefore has to live as long as the tree delivers
    // events.
    TDragEvents(TViewDragDrop& dragDrop, QTreeView& tree, bool folders)
        : QObject(&tree), m_dragDrop(dragDrop), m_tree(tree), m_folders(folders)
    {
    }

protected:
    // Returning true keeps an event from the tree. That happens for drag enter, drag move, drop
    // and the mouse move that starts a drag; presses, releases and shorter moves go on, so
    // clicking and selecting still work.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_pressedAt = static_cast<QMouseEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            // A null point means that no press is pending. manhattanLength() adds both axes: with
            // a start distance of 10, a move of 6 across and 4 down makes 10 and starts the drag.
            if ((move->buttons() & Qt::LeftButton) && !m_pressedAt.isNull() &&
                (move->position().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
                // The stored press is cleared before StartDrag(), because QDrag::exec() runs until
                // the drag is over and a later move must not start a second drag from the same
                // press.
                const QPoint pressedAt = m_pressedAt;
                m_pressedAt = {};
                StartDrag(pressedAt);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            m_pressedAt = {};
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* over = static_cast<QDragMoveEvent*>(event);
            const Qt::DropAction effect = Over(*over);
            if (effect == Qt::IgnoreAction) {
                over->ignore();
            } else {
                // The action is set before accept(), which keeps it. Over the favourites this
                // turns the proposed move into a copy.
                over->setDropAction(effect);
                over->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The place is judged anew at the drop instead of relying on the answer to the last
            // move event.
            const Qt::DropAction effect = Over(*drop);
            if (effect == Qt::IgnoreAction) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(effect);
            drop->accept();
            // The index is invalid over the empty area. The tree handler then gets a null node and
            // refuses, while the list handler can fall back to the collection shown.
            const QModelIndex at = m_tree.indexAt(drop->position().toPoint());
            // No exception may leave the event: a refusal or error is shown here.
            RunViewCommand([&] {
                if (m_folders)
                    m_dragDrop.vtFoldersDragDrop(*drop->mimeData(), FolderNode(at));
                else
                    m_dragDrop.vtEntriesDragDrop(*drop->mimeData(), at);
            });
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFolderTreeNode* FolderNode(const QModelIndex& at) const
    {
        // The cast holds for the folder tree's model alone, so callers test m_folders first.
        auto* model = static_cast<TViewFolderTreeModel*>(m_tree.model());
        return at.isValid() ? model->NodeOf(at) : nullptr;
    }

    // Enter, move and drop events all derive from QDropEvent, so this one function gives the
    // effect for all three.
    Qt::DropAction Over(const QDropEvent& event) const
    {
        const QModelIndex at = m_tree.indexAt(event.position().toPoint());
        return m_folders ? m_dragDrop.vtFoldersDragOver(*event.mimeData(), FolderNode(at))
                         : m_dragDrop.vtEntriesDragOver(*event.mimeData(), at);
    }

    void StartDrag(const QPoint& pressedAt)
    {
        // Stays null when the handler has nothing to drag or is refused; both cases end at the
        // check below.
        std::unique_ptr<QMimeData> data;
        // A refusal of the folder's rights is told there; nothing is dragged then.
        RunViewCommand([&] {
            data = m_folders ? m_dragDrop.vtFoldersStartDrag(FolderNode(m_tree.indexAt(pressedAt)))
                             : m_dragDrop.vtEntriesStartDrag();
        });
        // Set before the early return, so the dragged items are forgotten even when no drag
        // starts. After a real drag it runs once exec() has returned, when the drop has already
        // used the items.
        const auto end = qScopeGuard([this] {
            if (m_folders)
                m_dragDrop.vtFoldersEndDrag();
            else
                m_dragDrop.vtEntriesEndDrag();
        });
        if (!data)
            return;
        // Qt deletes the QDrag itself, and setMimeData() takes over the data, hence the release().
        auto* drag = new QDrag(m_tree.viewport());
        drag->setMimeData(data.release());
        // Copy is offered beside move because the favourites answer with a copy. The result is not
        // needed, since the drop handlers make the change themselves.
        drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    }

    TViewDragDrop& m_dragDrop;
    QTreeView& m_tree;
    bool m_folders;
    QPoint m_pressedAt;
};

} // namespace

// The token is 64 random bits as hex text, drawn once per instance, so all drags of one view carry
// the same value.
TViewDragDrop::TViewDragDrop(TMainView& view)
    : m_view(view), m_token(QByteArray::number(QRandomGenerator::system()->generate64(), 16))
{
}

void TViewDragDrop::Clear()
{
    // Accepts() needs both items and a source, so from here on drops are refused until the next
    // drag starts.
    FDraggedItems.clear();
    m_source = TSource::None;
}

void TViewDragDrop::Install(QTreeView& folders, QTreeView& entries)
{
    for (QTreeView* tree : {&folders, &entries}) {
        // An item view gets its mouse and drag events on the viewport, so drops are enabled and
        // the filter is set there. Call this once per pair of trees: a further call would add
        // another filter to each viewport.
        tree->viewport()->setAcceptDrops(true);
        tree->viewport()->installEventFilter(new TDragEvents(*this, *tree, tree == &folders));
    }
}

std::unique_ptr<QMimeData> TViewDragDrop::vtEntriesStartDrag()
{
    // Emptied first, so the early returns below leave nothing of an earlier drag behind. Rights
    // are not asked here; hovering and dropping do that.
    Clear();
    if (m_view.WorkingFile() == nullptr)
        return nullptr;
    FDraggedItems = m_view.Lists().SelectedListItems();
    if (FDraggedItems.empty())
        return nullptr;
    m_source = TSource::List;
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kMimeType), m_token);
    return data;
}

std::unique_ptr<QMimeData> TViewDragDrop::vtFoldersStartDrag(TFolderTreeNode* node)
{
    Clear();
    TPassFile* database = m_view.WorkingFile();
    if (database == nullptr || node == nullptr || node->Data.Mode != vmNormal || node->Data.Entries == nullptr)
        return nullptr;
    // The node holds the folder's contents, and their owner is the folder itself. The top
    // collection has no owner and so cannot be dragged.
    TInfo2Item* folder = node->Data.Entries->Owner();
    if (folder == nullptr)
        return nullptr;
    // Taking a folder away changes the one that holds it, so the parent is asked, and its refusal
    // is shown to the user. A folder at the top level has no parent; there the database's flags
    // decide and a refusal is silent.
    if (TInfo2Item* parent = folder->ParentItem())
        dmStorage().CheckItemPolicy(database, parent, rights::Update, 0, false);
    else if (!database->CanModify || !database->CanDelete)
        return nullptr;
    FDraggedItems = {folder};
    m_source = TSource::Tree;
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kMimeType), m_token);
    return data;
}

bool TViewDragDrop::Accepts(const QMimeData& data) const
{
    // The token alone is not enough, since earlier drags of this view carried the same one; a drag
    // must also be in progress. For a missing format data() gives an empty array, which cannot
    // equal the token.
    return m_source != TSource::None && !FDraggedItems.empty() && m_view.WorkingFile() != nullptr &&
           data.data(QString::fromLatin1(kMimeType)) == m_token;
}

Qt::DropAction TViewDragDrop::vtFoldersDragOver(const QMimeData& data, const TFolderTreeNode* node) const
{
    if (!Accepts(data) || node == nullptr)
        return Qt::IgnoreAction;
    // For normal folders and the trash only the first item is judged while hovering. The move in
    // vtFoldersDragDrop() tests each item and skips those that fail.
    const TInfo2Item& first = *FDraggedItems.front();
    switch (node->Data.Mode) {
    case vmNormal: {
        const TInfo2Items* target = node->Data.Entries;
        return target != nullptr && CanReceive(*target, *m_view.WorkingFile()) &&
                       ParentAllows(first, &TInfo2Item::CanDelete) && TInfo2Items::CanMoveTo(first, *target)
                   ? Qt::MoveAction
                   : Qt::IgnoreAction;
    }
    case vmTrash:
        // The topmost collection above the item tells whether it already lies in the trash,
        // however deep it is nested there.
        return ParentAllows(first, &TInfo2Item::CanDelete) && first.Collection() != nullptr &&
                       !first.Collection()->TopCollection().FIsTrash
                   ? Qt::MoveAction
                   : Qt::IgnoreAction;
    case vmFavorites:
        // The favourites are a list of fingerprints, so the entry itself stays where it is and the
        // effect is a copy.
        return HoldsEntry(FDraggedItems) ? Qt::CopyAction : Qt::IgnoreAction;
    default:
        return Qt::IgnoreAction;
    }
}

void TViewDragDrop::vtFoldersDragDrop(const QMimeData& data, TFolderTreeNode* node)
{
    // Passing this test also proves that the node exists and, in normal mode, that it has a
    // collection, so both are used unchecked below.
    if (vtFoldersDragOver(data, node) == Qt::IgnoreAction)
        return;
    // The handlers below may rebuild the tree; the dragged items stay for the end of the drag.
    const std::vector<TInfo2Item*> items = FDraggedItems;
    const TSource source = m_source;
    switch (node->Data.Mode) {
    case vmNormal:
        break;
    case vmTrash:
        if (source == TSource::List)
            m_view.Commands().Entries().acDeleteExecute();
        else
            m_view.Commands().Folders().acDeleteGroupExecute();
        return;
    case vmFavorites: {
        std::vector<TInfo2Item*> entries;
        std::copy_if(items.begin(), items.end(), std::back_inserter(entries),
                     [](const TInfo2Item* item) { return !item->IsGroup; });
        m_view.Commands().Order().AddFavorites(entries);
        return;
    }
    default:
        return;
    }

    TInfo2Items& target = *node->Data.Entries;
    // All refusals and the question to the user come before the guard below, so an exception up to
    // there leaves the tree and the items as they were.
    m_view.Changes().CheckChangesAllowed();
    m_view.Changes().CanCreateNewEntry(&target, icPassword, false);
    if (IsServerDatabase(m_view.CurFile()))
        throw EFeatureNotAvailable();
    m_view.Changes().ConfirmMoveFolders(items);
    // The node is made anew by the rebuild; the target is found again by its collection.
    const auto showTarget = qScopeGuard([this, &target] {
        m_view.BuildTree();
        m_view.Lists().SelectAndShowNode(m_view.Lists().FindFolderNode(&target));
    });
    // Declared after the guard, so both objects are destroyed before the guard rebuilds the tree,
    // also when a step throws.
    TUniqueTitles titles(target);
    TBatchMove batch(target);
    m_view.Commands().CopyPaste().RunItemSteps(
        commandtexts::IDS_118, commandtexts::IDS_121, items, [&](int, TInfo2Item& item) {
            if (!ParentAllows(item, &TInfo2Item::CanDelete) || !TInfo2Items::CanMoveTo(item, target))
                return TItemStep::Skipped;
            batch.Add(item, &titles);
            return TItemStep::Done;
        });
    if (batch.Commit() > 0)
        m_view.MarkModified(true);
}

TInfo2Item* TViewDragDrop::EntryAt(const QModelIndex& at) const
{
    const TEntryListModel::TRow* row = at.isValid() ? m_view.Lists().EntryListModel().RowOf(at) : nullptr;
    // Callers have to expect null: for the empty area, for an index without a row and for a row
    // that carries no entry.
    return row != nullptr ? row->Data.Entry : nullptr;
}

TInfo2Items* TViewDragDrop::ListTarget(const QModelIndex& at) const
{
    // Only a folder row is a target of its own; a drop on an entry row goes to the collection the
    // list shows.
    if (TInfo2Item* row = EntryAt(at); row != nullptr && row->IsGroup)
        return &row->SubItems();
    return m_view.Lists().ActiveCollection();
}

Qt::DropAction TViewDragDrop::vtEntriesDragOver(const QMimeData& data, const QModelIndex& at) const
{
    const TViewMode mode = m_view.Lists().CurrentListMode;
    if (!Accepts(data) || mode == vmSearch || mode == vmTypes || mode == vmCategories)
        return Qt::IgnoreAction;
    // Column 3 is the custom order, as DropOnList() names it. Under another sort column a new
    // place among the favourites would not show, so reordering is refused there.
    if (mode == vmFavorites)
        return m_view.WorkingFile()->CanModify && m_source == TSource::List &&
                       m_view.ListContents().SortColumns()[vmFavorites] == 3 && HoldsEntry(FDraggedItems)
                   ? Qt::MoveAction
                   : Qt::IgnoreAction;
    const TInfo2Item& first = *FDraggedItems.front();
    // The list asks for other rights than the tree: the holding folder must allow changes and the
    // item its own deletion. DropOnList() asks for the same pair for each item.
    if (!ParentAllows(first, &TInfo2Item::CanModify) || !first.CanDelete())
        return Qt::IgnoreAction;
    const TInfo2Items* target = ListTarget(at);
    if (target == nullptr || !CanReceive(*target, *m_view.WorkingFile()))
        return Qt::IgnoreAction;
    // In the custom order a drag from the list needs a row under the pointer, which marks the new
    // place, so the empty area is refused. In other cases the item must be able to move into the
    // target.
    const bool accepted = m_source == TSource::Tree || m_view.ListContents().SortColumns()[mode] != 3
                              ? TInfo2Items::CanMoveTo(first, *target)
                              : EntryAt(at) != nullptr;
    return accepted ? Qt::MoveAction : Qt::IgnoreAction;
}

void TViewDragDrop::vtEntriesDragDrop(const QMimeData& data, const QModelIndex& at)
{
    if (vtEntriesDragOver(data, at) == Qt::IgnoreAction)
        return;
    if (m_view.Lists().CurrentListMode == vmFavorites)
        ReorderFavorites(at);
    else
        DropOnList(at);
}

bool TViewDragDrop::ReorderFavorites(const QModelIndex& at)
{
    // One favourite moves per drop: the first selected one, however many are dragged.
    TInfo2Item* source = m_view.Lists().FirstSelectedListItem();
    const TInfo2Item* target = EntryAt(at);
    if (source == nullptr || target == nullptr || source == target)
        return false;
    m_view.Changes().CheckChangesAllowed();
    QStringList& favorites = m_view.WorkingFile()->Favorites;
    const qsizetype from = favorites.indexOf(source->FingerPrint);
    const qsizetype to = favorites.indexOf(target->FingerPrint);
    if (from < 0 || to < 0 || from == to)
        return false;
    // The entry takes the target's index. In A B C D, moving A onto C gives B C A D, and moving D
    // onto B gives A D B C, so it lands behind the target on the way down and before it on the way
    // up.
    favorites.move(from, to);
    m_view.ListContents().PopulateFavorites(source->FingerPrint);
    if (IsServerDatabase(m_view.CurFile()))
        m_view.Changes().SaveFavoritesFile();
    // A new order is a change: the next save keeps it.
    m_view.MarkModified(true);
    return true;
}

void TViewDragDrop::DropOnList(const QModelIndex& at)
{
    TInfo2Items* target = ListTarget(at);
    if (target == nullptr)
        return;
    m_view.Changes().CheckChangesAllowed();
    if (IsServerDatabase(m_view.CurFile()))
        throw EFeatureNotAvailable();
    const std::vector<TInfo2Item*> items = FDraggedItems;
    const bool customOrder = m_view.ListContents().SortColumns()[m_view.Lists().CurrentListMode] == 3;
    const TInfo2Item* anchor = EntryAt(at);
    const auto refresh = qScopeGuard([this] {
        m_view.BuildTree();
        PostMessage(&m_view, WM_UPDATE_STATUS);
    });
    TUniqueTitles titles(*target);
    TBatchMove batch(*target);
    const TInfo2Item* placed = nullptr;
    const int moved = m_view.Commands().CopyPaste().RunItemSteps(
        commandtexts::IDS_118, commandtexts::IDS_121, items, [&](int, TInfo2Item& item) {
            if (!ParentAllows(item, &TInfo2Item::CanModify) || !item.CanDelete())
                return TItemStep::Skipped;
            // An item already in this collection is only given a new place and does not enter the
            // batch. Without an anchor in the same collection there is no such place, so the run
            // stops.
            if (customOrder && item.Collection() == target) {
                if (anchor == nullptr || anchor->Collection() != target)
                    return TItemStep::Stop;
                // The first item takes the anchor's place, each further one follows the one before, so
                // that the dragged items stay together in their order.
                const qsizetype from = target->IndexOf(&item);
                // Dragging D and E onto B in A B C D E: D goes from 3 to 1, giving A D B C E. E
                // then stands at 4 and D at 1, so the target is raised to 2, giving A D E B C.
                qsizetype to = target->IndexOf(placed != nullptr ? placed : anchor);
                // An item coming from before the placed one needs no correction, because taking it
                // out shifts the placed one back by one. Dragging A and B onto D gives B C D A E
                // and then, from 0 to 3, C D A B E.
                if (placed != nullptr && from > to)
                    ++to;
                if (from != to)
                    target->Move(from, to);
                // Set even when the item already stood in its place, because the next one is
                // positioned after it.
                placed = &item;
                return TItemStep::Done;
            }
            if (!TInfo2Items::CanMoveTo(item, *target))
                return TItemStep::Skipped;
            batch.Add(item, &titles);
            return TItemStep::Done;
        });
    batch.Commit();
    // Whatever ended the run, what moved is kept and saved.
    if (moved > 0)
        m_view.MarkModified(true);
}

} // namespace sv
