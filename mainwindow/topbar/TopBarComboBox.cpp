/*
 * Measures the lines of a combo box and widens its drop-down list to fit them, unless a handler
 * takes over the opening.
 */
#include "mainwindow/topbar/TopBarComboBox.h"

#include <QAbstractItemView>
#include <QScreen>

#include <algorithm>

namespace sv {

namespace {

constexpr int kIndentWidth = 12;
constexpr int kImageAndMargins = 56;

} // namespace

int TComboBoxEx::AdjustComboWidth() const
{
    int width = this->width();
    const QFontMetrics metrics(font());
    for (int i = 0; i < count(); ++i) {
        const int indent = itemData(i, Qt::UserRole + 1).toInt();
        width = std::max(width, metrics.horizontalAdvance(itemText(i)) + kIndentWidth * indent + kImageAndMargins);
    }
    // The limit comes last and so beats even the box's own width: on a monitor 1920 wide the list
    // gets at most 1280.
    if (const QScreen* monitor = screen())
        width = std::min(width, monitor->geometry().width() * 2 / 3);
    return width;
}

void TComboBoxEx::showPopup()
{
    if (m_dropDown) {
        m_dropDown();
        return;
    }
    view()->setMinimumWidth(AdjustComboWidth());
    QComboBox::showPopup();
}

} // namespace sv
