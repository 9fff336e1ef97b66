#pragma once

#include "mainwindow/topbar/TopBarPopupForm.h"

#include <memory>

namespace Ui {
class TopBarFolderPopup;
class TopBarSearchPopup;
} // namespace Ui

namespace sv {

// The folder box's pop-up with the folder tree vtFolders.
class TTopBarFolderPopup : public TTopBarPopupForm
{
    Q_OBJECT

public:
    explicit TTopBarFolderPopup(QWidget& folderBox);
    ~TTopBarFolderPopup() override;
    QTreeView& vtFolders() const;

private:
    std::unique_ptr<Ui::TopBarFolderPopup> m_ui;
};

// The search box's pop-up with the result list vtSearch; kept open while the user types.
class TTopBarSearchPopup : public TTopBarPopupForm
{
    Q_OBJECT

public:
    explicit TTopBarSearchPopup(QWidget& searchBox);
    ~TTopBarSearchPopup() override;
    QTreeView& vtSearch() const;

private:
    std::unique_ptr<Ui::TopBarSearchPopup> m_ui;
};

} // namespace sv
