/*
 * Routes the key and mouse events of the watched widgets to the methods that act on them: arrows
 * on the folder box move the folder selection, keys in the folder tree and search box go to their
 * own handlers, and clicks elsewhere close the search results. A true result swallows the event;
 * false lets the widget handle it as usual.
 */
#include "mainwindow/topbar/TopBarNavigation.h"

#include "mainwindow/topbar/TopBarPopups.h"
#include "ui_TopBar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeView>

namespace sv {

bool TTopBarNavigation::eventFilter(QObject* watched, QEvent* event)
{
    QTreeView& folders = FFolderForm->vtFolders();
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const auto modifiers = static_cast<QKeyEvent*>(event)->modifiers();
        // With Alt held the arrow falls through to the box's own handling.
        if (watched == m_ui.cbFolder && (key == Qt::Key_Down || key == Qt::Key_Up) && !(modifiers & Qt::AltModifier)) {
            MoveFolderSelection(key == Qt::Key_Down ? 1 : -1);
            m_ui.cbFolder->setFocus();
            return true;
        }
        if (watched == &folders)
            return FolderTreeKey(key);
        if (watched == m_ui.edtSearch)
            return SearchBoxKey(key);
        return false;
    }
    if (type == QEvent::MouseButtonDblClick && watched == folders.viewport()) {
        const QModelIndex index = folders.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid()) {
            ChooseFolderNode(index);
            return true;
        }
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        // Queued so that the line edit handles the press first; edtSearchChange then moves the
        // cursor to the end, which the press would otherwise override.
        if (watched == m_ui.edtSearch)
            QMetaObject::invokeMethod(
                this, [this] { edtSearchChange(); }, Qt::QueuedConnection);
        else if (watched != m_ui.cbFolder && watched != folders.viewport())
            CloseSearchPopup();
    }
    return false;
}

} // namespace sv
