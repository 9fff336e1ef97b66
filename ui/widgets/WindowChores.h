#pragma once

#include <QString>

#include <cstdint>

class QAction;
class QComboBox;
class QFontMetrics;
class QWidget;

namespace sv {

// Moves a window that lies on no screen to 50, 50 (keeping its size) and brings it to the front.
void EnsureWindowVisible(QWidget& window);
// Widens the drop-down list to 1.25 times the larger of the box's width and its widest item text.
void SetComboDropDownWidth(QComboBox& box);
// The height of the text wrapped at word boundaries at the width of its longest word.
int MeasureTextHeight(const QString& text, const QFontMetrics& metrics);
// The command that the key (a shortcut as the options store it) runs in the window, as Qt's shortcuts
// choose it: an enabled, visible action of that key on the window or on a shown, enabled widget of it, in
// window or application context. None when no action or more than one has the key.
QAction* WindowCommandOfShortcut(QWidget& window, std::uint16_t shortcut);

} // namespace sv
