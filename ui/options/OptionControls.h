#pragma once

#include <QColor>
#include <QTime>

class QPushButton;

namespace sv {

QTime SecondsToTime(int seconds);
int TimeToSeconds(const QTime& time);

// Stored colours are blue-green-red; negative values name a colour of the system palette.
QColor ColorOfValue(int value);
int ValueOfColor(const QColor& color);

// A colour panel keeps the stored value it shows, so that a system colour is stored back as it was.
void ShowColor(QPushButton& panel, int value);
int ColorOfPanel(const QPushButton& panel);

} // namespace sv
