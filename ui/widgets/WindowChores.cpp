/*
 * Holds independent helpers for windows: bringing one into view, sizing a combo box list,
 * measuring wrapped text and finding the action behind a stored shortcut. None keeps state between
 * calls. The shortcut search walks the window and its child widgets, and gives up as soon as a
 * second action claims the key.
 */
#include "ui/widgets/WindowChores.h"

#include "services/globals/KeyNames.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace sv {

void EnsureWindowVisible(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    bool onScreen = false;
    // Touching any screen is enough, so a window that is mostly off screen stays where it is.
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->geometry().intersects(frame);
    if (!onScreen)
        window.move(50, 50);
    window.raise();
    window.activateWindow();
}

void SetComboDropDownWidth(QComboBox& box)
{
    const QFontMetrics metrics = box.fontMetrics();
    int width = box.width();
    for (int i = 0; i < box.count(); ++i)
        width = std::max(width, metrics.horizontalAdvance(box.itemText(i)));
    // With a box of 120 pixels and a widest text of 200 the list gets at least 250.
    box.view()->setMinimumWidth(static_cast<int>(std::lround(width * 1.25)));
}

int MeasureTextHeight(const QString& text, const QFontMetrics& metrics)
{
    return metrics.boundingRect(QRect(0, 0, 1, 1), Qt::TextWordWrap, text).height();
}

QAction* WindowCommandOfShortcut(QWidget& window, std::uint16_t shortcut)
{
    if (shortcut == 0)
        return nullptr;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // findChildren leaves out the window itself, whose actions count too.
    widgets.prepend(&window);
    const QWidget* focus = window.focusWidget();
    const auto inContext = [focus](const QWidget& widget, Qt::ShortcutContext context) {
        switch (context) {
        case Qt::WidgetShortcut:
            return focus == &widget;
        case Qt::WidgetWithChildrenShortcut:
            return focus == &widget || (focus && widget.isAncestorOf(focus));
        default:
            return true;
        }
    };
    constexpr Qt::KeyboardModifiers kStored = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    QAction* found = nullptr;
    for (QWidget* widget : widgets) {
        // Widgets of other windows (dialogs, menus) and hidden or disabled ones lend their keys to nobody.
        if (widget->window() != &window || !widget->isVisible() || !widget->isEnabled())
            continue;
        for (QAction* action : widget->actions()) {
            // An action placed on several widgets is one command, so meeting it again is no
            // conflict.
            if (action == found || !action->isEnabled() || !action->isVisible() ||
                !inContext(*widget, action->shortcutContext()))
                continue;
            for (const QKeySequence& key : action->shortcuts()) {
                // Sequences of several keys and keys with modifiers outside kStored are passed
                // over, for example those with Meta.
                if (key.count() != 1 || (key[0].keyboardModifiers() & ~kStored) || ShortCutOfKey(key[0]) != shortcut)
                    continue;
                // Two commands on one key: Qt runs neither.
                if (found)
                    return nullptr;
                found = action;
                break;
            }
        }
    }
    return found;
}

} // namespace sv
