// The keys and the double click of the view's two trees.
#include "view/MainView.h"

#include "services/globals/WindowMessages.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QKeyEvent>
#include <QTreeView>

namespace sv {

namespace {

// Hands the trees' key presses to the view. The folder tree's own keys are claimed in the shortcut
// override, so that a window-wide shortcut on the same key (F2) does not take them first.
class TTreeKeys : public QObject
{
public:
    // The view becomes the filter's parent and deletes it, so the reference held here does not
    // outlive the view.
    TTreeKeys(TMainView& view, bool folders) : QObject(&view), m_view(view), m_folders(folders) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter arrives with the keypad modifier, which is therefore let through. Any
        // other modifier leaves the press to the tree's own handling.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which then
            // comes back through this filter and reaches vtFoldersKeyDown.
            if (m_folders && TMainView::IsFolderTreeKey(key->key(), key->modifiers()))
                event->accept();
            return false;
        }
        // A true result swallows the press; false lets the tree handle it, as with the arrow keys.
        return m_folders ? m_view.vtFoldersKeyDown(key->key()) : m_view.vtEntriesKeyDown(key->key());
    }

private:
    TMainView& m_view;
    bool m_folders;
};

} // namespace

void TMainView::InstallTreeKeys()
{
    vtEntries->installEventFilter(new TTreeKeys(*this, false));
    vtFolders->installEventFilter(new TTreeKeys(*this, true));
    connect(vtEntries, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { vtEntriesNodeDblClick(index); });
}

// Has to name the same keys as vtFoldersKeyDown. A key handled there but missing here could be
// taken by a shortcut of the window.
bool TMainView::IsFolderTreeKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & ~Qt::KeypadModifier)
        return false;
    return key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_F2 || key == Qt::Key_Return ||
           key == Qt::Key_Enter;
}

bool TMainView::vtEntriesKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Insert:
        // The actions are brought up to date first, since their enabled state decides whether the
        // command runs.
        UpdateActions();
        RunEnabledAction("acAdd");
        return true;
    case Qt::Key_Delete:
        UpdateActions();
        if (SelectedEntryCount() > 0)
            RunEnabledAction("acDelete");
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Opens an entry only when exactly one is selected; grouping rows do not count. The key is
        // consumed either way.
        if (SelectedEntryCount() == 1)
            PostMessage(this, WM_ITEM_ACTIVATE);
        return true;
    default:
        return false;
    }
}

bool TMainView::vtFoldersKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Insert:
        UpdateActions();
        RunEnabledAction("acAddGroup");
        return true;
    case Qt::Key_Delete:
        UpdateActions();
        // While a folder's name is being edited, Delete must not remove the folder. The press
        // still counts as handled.
        if (!GroupIsEdited)
            RunEnabledAction("acDeleteGroup");
        return true;
    case Qt::Key_F2:
        UpdateActions();
        RunEnabledAction("acRenameGroup");
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ShowFolder(SelectedFolderNode());
        return true;
    default:
        return false;
    }
}

void TMainView::vtEntriesNodeDblClick(const QModelIndex& index)
{
    const TEntryListModel::TRow* row = EntryListModel().RowOf(index);
    // A double click on a grouping row has no entry to open and is ignored.
    if (row != nullptr && row->Data.Entry != nullptr)
        PostMessage(this, WM_ITEM_ACTIVATE);
}

} // namespace sv
