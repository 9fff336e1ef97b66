/*
 * Builds the two concrete pop-ups from their forms: the folder tree's closes on an outside click,
 * the search results' stays open without taking focus.
 */
#include "mainwindow/topbar/TopBarPopups.h"

#include "ui_TopBarFolderPopup.h"
#include "ui_TopBarSearchPopup.h"

namespace sv {

TTopBarFolderPopup::TTopBarFolderPopup(QWidget& folderBox)
    : TTopBarPopupForm(folderBox, false), m_ui(std::make_unique<Ui::TopBarFolderPopup>())
{
    // setupUi creates the tree, so it must run before SetTree.
    m_ui->setupUi(this);
    SetTree(*m_ui->vtFolders);
}

// Defined here because the unique_ptr needs the complete Ui type to delete it.
TTopBarFolderPopup::~TTopBarFolderPopup() = default;

QTreeView& TTopBarFolderPopup::vtFolders() const
{
    return *m_ui->vtFolders;
}

TTopBarSearchPopup::TTopBarSearchPopup(QWidget& searchBox)
    : TTopBarPopupForm(searchBox, true), m_ui(std::make_unique<Ui::TopBarSearchPopup>())
{
    m_ui->setupUi(this);
    SetTree(*m_ui->vtSearch);
}

TTopBarSearchPopup::~TTopBarSearchPopup() = default;

QTreeView& TTopBarSearchPopup::vtSearch() const
{
    return *m_ui->vtSearch;
}

} // namespace sv
