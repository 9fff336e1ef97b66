/*
 * Stores a window's unmaximised rectangle and its maximised flag in a settings section, and puts
 * them back later, fitted to a screen that exists now.
 */
#include "mainwindow/FormPlacement.h"

#include "services/options/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace sv {

void SaveFormPlacement(const QWidget& window, TSVIniFile& file, const QString& section)
{
    // For a maximised window this is the rectangle it returns to, not the one filling the screen.
    // The current geometry stands in when no normal one is known.
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    file.WriteInteger(section, QStringLiteral("Left"), normal.x());
    file.WriteInteger(section, QStringLiteral("Top"), normal.y());
    file.WriteInteger(section, QStringLiteral("Width"), normal.width());
    file.WriteInteger(section, QStringLiteral("Height"), normal.height());
    file.WriteBool(section, QStringLiteral("Maximized"), window.isMaximized());
}

void RestoreFormPlacement(QWidget& window, const TSVIniFile& file, const QString& section)
{
    // Width marks a stored placement: without it the window stays as it is, even if other values
    // exist.
    if (!file.ValueExists(section, QStringLiteral("Width")))
        return;
    QRect wanted(file.ReadInteger(section, QStringLiteral("Left"), window.x()),
                 file.ReadInteger(section, QStringLiteral("Top"), window.y()),
                 file.ReadInteger(section, QStringLiteral("Width"), window.width()),
                 file.ReadInteger(section, QStringLiteral("Height"), window.height()));
    // No screen holds the centre when, for example, a monitor was unplugged since the save.
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Size comes before position, so the clamps below get an upper bound no smaller than the
        // lower one. With an area of 0 to 1919 and a width of 800, left ends at 1120 at most.
        wanted.setWidth(std::min(std::max(wanted.width(), window.minimumWidth()), area.width()));
        wanted.setHeight(std::min(std::max(wanted.height(), window.minimumHeight()), area.height()));
        wanted.moveLeft(std::clamp(wanted.left(), area.left(), area.right() - wanted.width() + 1));
        wanted.moveTop(std::clamp(wanted.top(), area.top(), area.bottom() - wanted.height() + 1));
    }
    window.setGeometry(wanted);
    if (file.ReadBool(section, QStringLiteral("Maximized"), false))
        window.setWindowState(Qt::WindowMaximized);
}

} // namespace sv
