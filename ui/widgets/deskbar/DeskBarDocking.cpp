/*
 * Decides docking from Qt's platform name, which is xcb on X11; the reason text follows the same
 * test.
 */
#include "ui/widgets/deskbar/DeskBarDocking.h"

#include <QGuiApplication>

namespace sv {

bool DeskBarCanDock()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QString DeskBarDockingUnavailableReason()
{
    if (DeskBarCanDock())
        return {};
    return QStringLiteral("Docking at a screen edge needs an X11 desktop; here the top bar floats.");
}

} // namespace sv
