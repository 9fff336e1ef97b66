/*
 * Lists the monitors and picks one by name or by position. Both lookups take a fresh list from
 * EnumMonitorDevices, which asks the source held in Source when one is installed and Qt's screens
 * otherwise, so a replaced source takes effect at the next lookup and no list is cached here.
 */
#include "ui/widgets/deskbar/MonitorDevices.h"

#include <QGuiApplication>
#include <QScreen>

#include <limits>

namespace sv {

namespace {

TMonitorSource& Source()
{
    static TMonitorSource source;
    return source;
}

TMonitorDeviceInfoArray ApplicationScreens()
{
    TMonitorDeviceInfoArray monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back({screen->name(), screen->geometry(), screen->availableGeometry(), screen == primary});
    return monitors;
}

// Zero inside the monitor; outside, the square of the distance to its nearest pixel. A point at x
// 2000, level with a monitor spanning 0 to 1919, gives 81 * 81 = 6561.
long long DistanceSquared(const QRect& monitor, const QPoint& point)
{
    const auto clamp = [](int value, int low, int high) { return value < low ? low : value > high ? high : value; };
    const long long dx = point.x() - clamp(point.x(), monitor.left(), monitor.right());
    const long long dy = point.y() - clamp(point.y(), monitor.top(), monitor.bottom());
    return dx * dx + dy * dy;
}

} // namespace

TMonitorSource SetMonitorSource(TMonitorSource source)
{
    TMonitorSource previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}

void EnumMonitorDevices(TMonitorDeviceInfoArray& monitors)
{
    monitors = Source() ? Source()() : ApplicationScreens();
}

bool GetMonitorDeviceInfo(const QString& device, TMonitorDeviceInfo& info)
{
    TMonitorDeviceInfoArray monitors;
    EnumMonitorDevices(monitors);
    // With an empty list info is still filled, from Qt's primary screen if there is one; the false
    // result is what tells the caller.
    if (monitors.empty()) {
        info = {};
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            info.MonitorRect = screen->geometry();
            info.WorkRect = screen->availableGeometry();
        }
        info.Primary = true;
        return false;
    }
    // A name that matches nothing falls through to the primary monitor and still returns true.
    if (!device.isEmpty())
        for (const TMonitorDeviceInfo& monitor : monitors)
            if (monitor.Device.compare(device, Qt::CaseInsensitive) == 0) {
                info = monitor;
                return true;
            }
    for (const TMonitorDeviceInfo& monitor : monitors)
        if (monitor.Primary) {
            info = monitor;
            return true;
        }
    info = monitors.front();
    return true;
}

QRect NearestMonitorWorkArea(const QRect& rect)
{
    TMonitorDeviceInfoArray monitors;
    EnumMonitorDevices(monitors);
    const TMonitorDeviceInfo* best = nullptr;
    long long bestArea = 0;
    for (const TMonitorDeviceInfo& monitor : monitors) {
        const QRect common = monitor.MonitorRect.intersected(rect);
        const long long area = common.isEmpty() ? 0 : (long long)common.width() * common.height();
        // The strict comparison leaves best null when nothing overlaps, and lets the monitor
        // listed first win a tie.
        if (area > bestArea) {
            bestArea = area;
            best = &monitor;
        }
    }
    if (!best) {
        long long bestDistance = std::numeric_limits<long long>::max();
        for (const TMonitorDeviceInfo& monitor : monitors)
            if (const long long distance = DistanceSquared(monitor.MonitorRect, rect.center());
                distance < bestDistance) {
                bestDistance = distance;
                best = &monitor;
            }
    }
    if (best)
        return best->WorkRect;
    // Reached only when the list is empty, since otherwise the distance search finds a monitor.
    TMonitorDeviceInfo fallback;
    GetMonitorDeviceInfo(QString(), fallback);
    return fallback.WorkRect;
}

} // namespace sv
