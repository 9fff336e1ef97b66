/*
 * Converts between stored option numbers and what the controls show: seconds to a time of day and
 * back, and stored colours to a panel's background.
 */
#include "ui/options/OptionControls.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>

namespace sv {
namespace {

constexpr char kColorProperty[] = "bgrColor";

} // namespace

QTime SecondsToTime(int seconds)
{
    // Wraps at midnight: 86400 seconds give 00:00:00 again.
    return QTime(0, 0).addSecs(seconds);
}

int TimeToSeconds(const QTime& time)
{
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

QColor ColorOfValue(int value)
{
    if (value < 0)
        return (value & 0xFF) == 18 ? QGuiApplication::palette().buttonText().color()
                                    : QGuiApplication::palette().button().color();
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ValueOfColor(const QColor& color)
{
    // Red is the low byte: red 255, green 128, blue 0 give 255 + 32768 = 33023.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void ShowColor(QPushButton& panel, int value)
{
    // The style sheet holds only the resolved colour, so ColorOfPanel reads the number from here.
    panel.setProperty(kColorProperty, value);
    panel.setStyleSheet(QStringLiteral("background-color: %1").arg(ColorOfValue(value).name()));
}

int ColorOfPanel(const QPushButton& panel)
{
    return panel.property(kColorProperty).toInt();
}

} // namespace sv
