#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QTreeView;

namespace sv {

class TFolderTreeNode;
class TInfo2Item;
class TMainView;
class TPswField;

// The menus of one view that are filled when they open: the entry list's pop-up menu with its
// custom-field, template, open-with and TAN sub-menus, and the recycle bin's pop-up menu. Items run the
// view's commands by name; a command the view does not have gets no item.
class TViewMenus
{
public:
    explicit TViewMenus(TMainView& view);
    TViewMenus(const TViewMenus&) = delete;
    TViewMenus& operator=(const TViewMenus&) = delete;

    // The entry list's pop-up menu (built on first use, once the view's commands exist).
    QMenu& MainPopup();
    // Brings the entry list's pop-up menu up to date: the command states, the sub-menus, and only the
    // items that do something shown.
    void pmMainPopup();
    // The recycle bin's pop-up menu and its update.
    QMenu& TrashGroupPopup();
    void pmTrashGroupPopup();
    // The folder tree's menus: pmGroups for the database node and the folders, pmFavorites for the
    // favourites node; each update ticks and enables its commands and hides what does nothing.
    QMenu& GroupsPopup();
    void pmGroupsPopup();
    QMenu& FavoritesPopup();
    void pmFavoritesPopup();
    // The right click in the folder tree: the menu that fits the node under the pointer, none for the
    // other nodes. Returns the menu it opened.
    QMenu* vtFoldersContextPopup(const QPoint& position, const TFolderTreeNode* node);
    // The open drop-down of the details tool bar: the browsers to open the focused entry's address with.
    void pmOpenURLPopup(QMenu& menu);

    // The TAN menus with their commands' captions and states, and the custom-type and custom-field menus
    // of the view and the main window.
    void UpdateMenuItems();
    // The view's sub-menus that other updates fill.
    QMenu& ActiveTANMenu();
    QMenu& CustomFieldsMenu();
    // A menu item or sub-menu item of the entry list's pop-up menu by object name; none when absent.
    QAction* Item(const QString& name);

private:
    void BuildMainPopup();
    void ShowMainPopup(const QPoint& position);

    TMainView& m_view;
    QPointer<QMenu> m_mainPopup;
    QPointer<QMenu> m_trashPopup;
    QPointer<QMenu> m_groupsPopup;
    QPointer<QMenu> m_favoritesPopup;
};

// The selected rows of a list, grouping rows counted, without listing them.
int SelectedRowCount(const QTreeView& list);
// Whether a selected row of the view's list holds an item, without listing the selection.
bool AnySelectedEntry(const TMainView& view);

// The custom entry types of the database, one item each, which adds an entry of that type; without
// templates only "New template". Empty and disabled without an open database.
void FillInfoTemplates(TMainView& view, QMenu& menu);
// The visible fields of the focused entry (none for templates, information, encrypted-file and passkey
// entries), then after a separator the database's visible global fields; each item copies its value.
// True when the menu has an item, and so is enabled.
bool FillCustomFields(TMainView& view, QMenu& menu);
// Copies the value of the field an item of FillCustomFields names; a birth date as a date.
void CustomFieldMenuClick(TMainView& view, const QAction& item);

// The entry's unused TANs, "TAN #n" each, ticked for the active one, in columns of twenty list positions
// (a sub-menu per column once there is more than one); bind gives each item its list index and its click.
void FillTANColumns(QMenu& menu, const TInfo2Item& entry,
                    const std::function<void(QAction& item, qsizetype index)>& bind);
// A field's menu caption: password and custom entries name their fields themselves, the other types by
// text identifier; a global field (entry none) by its name.
QString FieldMenuCaption(const TInfo2Item* entry, const TPswField& field);
// Copies the field's value (a birth date as a date) with the entry, none for a global field; the plain
// value is wiped afterwards. The checks tell the user of a refusal.
void CopyFieldValue(TInfo2Item* entry, const TPswField& field);

} // namespace sv
