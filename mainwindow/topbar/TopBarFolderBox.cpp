/*
 * Offers two ways to choose a folder in the top bar: the pop-up tree and stepping to a
 * neighbouring node. Both end in SelectNode followed by ShowNodeEntries, run inside RunGuarded, so
 * the tree's current node holds the choice and the entry box is refilled from it. The pop-up is
 * hidden before its choice is carried out, and the focus then returns to the bar.
 */
#include "mainwindow/topbar/TopBarNavigation.h"

#include "mainwindow/topbar/TopBarPopups.h"
#include "ui_TopBar.h"
#include "view/foldertree/FolderTreeModel.h"

#include <QTreeView>

#include <vector>

namespace sv {

void TTopBarNavigation::ShowFolderPopup()
{
    if (!m_ui.cbFolder->isEnabled())
        return;
    // A click on the box that reaches it while the pop-up still shows closes the pop-up.
    if (FFolderForm->isVisible()) {
        FFolderForm->hide();
        m_ui.btnDummy->setFocus();
        return;
    }
    QTreeView& tree = FFolderForm->vtFolders();
    tree.setExpandsOnDoubleClick(false);
    if (FFolderForm->Popup(m_ui.btnDummy))
        if (const QModelIndex current = tree.currentIndex(); current.isValid())
            tree.scrollTo(current);
}

void TTopBarNavigation::ChooseFolderNode(const QModelIndex& index)
{
    TFolderTreeNode* node = m_folderTree->NodeOf(index);
    if (node == nullptr)
        return;
    // Hidden first, so that a warning from RunGuarded does not come up while the pop-up still
    // shows.
    FFolderForm->hide();
    RunGuarded([&] {
        SelectNode(node);
        ShowNodeEntries(node);
    });
    FocusFolderBox();
}

void TTopBarNavigation::FocusFolderBox()
{
    // The loop has no break: each usable control takes the focus in turn and the last one keeps
    // it, so cbFolder wins over cbEntry, and cbEntry over btnDummy.
    for (QWidget* control : {static_cast<QWidget*>(m_ui.btnDummy), static_cast<QWidget*>(m_ui.cbEntry),
                             static_cast<QWidget*>(m_ui.cbFolder)})
        if (control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
            control->setFocus();
}

void TTopBarNavigation::MoveFolderSelection(int step)
{
    TFolderTreeNode* selected = SelectedNode();
    if (selected == nullptr)
        return;
    std::vector<TFolderTreeNode*> order;
    m_folderTree->ForEachNode([&](TFolderTreeNode& node) { order.push_back(&node); });
    const auto at = std::find(order.begin(), order.end(), selected);
    if (at == order.end())
        return;
    // No wrapping at the ends: with 5 nodes, index 4 and step 1 give 5, which is out of range, and
    // the choice stays.
    const auto position = at - order.begin() + step;
    if (position < 0 || position >= std::ptrdiff_t(order.size()))
        return;
    TFolderTreeNode* next = order[std::size_t(position)];
    RunGuarded([&] {
        SelectNode(next);
        ShowNodeEntries(next);
    });
}

bool TTopBarNavigation::FolderTreeKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ChooseFolderNode(FFolderForm->vtFolders().currentIndex());
        return true;
    case Qt::Key_Escape:
        FFolderForm->hide();
        FocusFolderBox();
        return true;
    default:
        return false;
    }
}

} // namespace sv
