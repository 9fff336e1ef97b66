/*
 * Centres a window on the main window's frame, or on the screen's available area when the main
 * window is null, hidden or the window itself.
 */
#include "ui/base/WindowPlacement.h"

#include "services/globals/MainWindowRef.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace sv {

QWidget* MainForm()
{
    return qobject_cast<QWidget*>(MainWindow());
}

void CenterOnMainForm(QWidget& window)
{
    QRect area;
    if (QWidget* main = MainForm(); main != nullptr && main->isVisible() && main != &window)
        area = main->frameGeometry();
    else if (QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no screen either, the area stays the empty default and the window keeps its place.
    if (area.isEmpty())
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}

} // namespace sv
