#pragma once

#include <QString>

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

} // namespace sv
