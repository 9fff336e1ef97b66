#pragma once

#include <QAction>
#include <QPointer>

class QMenu;

namespace sv {

// A menu item that runs a shared action. It mirrors the action's caption, picture, shortcut text and
// checked and enabled states, so that a menu can hide the item without hiding the action in its tool
// bars or disabling its shortcut. The shortcut is only shown in the caption: the action keeps the key.
class TActionItem : public QAction
{
public:
    TActionItem(QAction* action, QObject* parent);

    QAction* Action() const { return m_action; }
    // The item shows the action's hint as its caption (the open-with items).
    void SetHintAsCaption(bool hint) { m_hintAsCaption = hint; }
    // Takes the action's states; an item whose action is gone is disabled and hidden.
    void Sync();

private:
    QPointer<QAction> m_action;
    bool m_hintAsCaption = false;
};

// Appends an item for the action (none for no action) and returns it; name is the item's object name.
TActionItem* AddActionItem(QMenu& menu, QAction* action, const QString& name = {});

// Every item of the menu and of its sub-menus that runs an action is shown exactly when that action is
// enabled and visible. A sub-menu is shown when it is enabled and something in it is shown, so that
// no empty sub-menu is offered. Separators collapse by themselves.
void HideDisabledMenuItems(QMenu& menu);

// Takes every item out of the menu, with the sub-menus the menu owns. The items go when control
// returns to the event loop, so that an item may empty the menu it was chosen from.
void ClearMenu(QMenu& menu);

// Whether the menu holds a visible item other than a separator.
bool HasVisibleItems(const QMenu& menu);

} // namespace sv
