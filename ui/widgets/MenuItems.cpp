/*
 * Builds menu items that stand for existing actions and trigger them. An item copies its action's
 * text, icon and state when Sync runs, so HideDisabledMenuItems should run before a menu is shown:
 * it syncs the items and hides what cannot be used.
 */
#include "ui/widgets/MenuItems.h"

#include <QMenu>

namespace sv {

TActionItem::TActionItem(QAction* action, QObject* parent) : QAction(parent), m_action(action)
{
    Sync();
    connect(this, &QAction::triggered, this, [this] {
        // Asked again at the click, since the action may have been disabled after the last Sync.
        if (m_action && m_action->isEnabled())
            m_action->trigger();
    });
}

void TActionItem::Sync()
{
    if (!m_action) {
        setEnabled(false);
        setVisible(false);
        return;
    }
    // The shortcut goes into the text after a tab, which a menu shows as its shortcut column;
    // setting it on the item too would make the key ambiguous.
    const QKeySequence shortcut = m_action->shortcut();
    if (m_hintAsCaption)
        setText(m_action->toolTip());
    else
        setText(shortcut.isEmpty() ? m_action->text()
                                   : m_action->text() + u'\t' + shortcut.toString(QKeySequence::NativeText));
    setIcon(m_action->icon());
    setToolTip(m_action->toolTip());
    setCheckable(m_action->isCheckable());
    setChecked(m_action->isChecked());
    setEnabled(m_action->isEnabled());
}

TActionItem* AddActionItem(QMenu& menu, QAction* action, const QString& name)
{
    if (action == nullptr)
        return nullptr;
    auto* item = new TActionItem(action, &menu);
    // Without a name, an action called "acCopy" gives "pmiacCopy".
    item->setObjectName(name.isEmpty() ? QStringLiteral("pmi") + action->objectName() : name);
    menu.addAction(item);
    return item;
}

void ClearMenu(QMenu& menu)
{
    for (QAction* item : menu.actions()) {
        menu.removeAction(item);
        // Submenus and items are freed just when this menu is their parent; others are merely
        // taken out. deleteLater lets a menu be cleared from one of its own items' handlers.
        if (QMenu* sub = item->menu(); sub && sub->parent() == &menu)
            sub->deleteLater();
        if (item->parent() == &menu)
            item->deleteLater();
    }
}

bool HasVisibleItems(const QMenu& menu)
{
    for (const QAction* item : menu.actions())
        if (item->isVisible() && !item->isSeparator())
            return true;
    return false;
}

void HideDisabledMenuItems(QMenu& menu)
{
    for (QAction* item : menu.actions()) {
        if (auto* bound = dynamic_cast<TActionItem*>(item)) {
            bound->Sync();
            bound->setVisible(bound->Action() && bound->Action()->isEnabled() && bound->Action()->isVisible());
        } else if (QMenu* sub = item->menu()) {
            // The submenu is settled first, because its remaining visible items decide whether its
            // own entry stays.
            HideDisabledMenuItems(*sub);
            // A hidden action reads as disabled: shown first, it answers with the state it was given.
            item->setVisible(true);
            item->setVisible(item->isEnabled() && HasVisibleItems(*sub));
        }
    }
}

} // namespace sv
