#include "ui/widgets/WindowChores.h"

#include <QAbstractItemView>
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
    box.view()->setMinimumWidth(static_cast<int>(std::lround(width * 1.25)));
}

int MeasureTextHeight(const QString& text, const QFontMetrics& metrics)
{
    return metrics.boundingRect(QRect(0, 0, 1, 1), Qt::TextWordWrap, text).height();
}

} // namespace sv
