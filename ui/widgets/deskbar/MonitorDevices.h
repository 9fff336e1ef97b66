#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

namespace sv {

// One display monitor, in logical pixels of the virtual desktop.
struct TMonitorDeviceInfo
{
    QString Device;
    QRect MonitorRect;
    QRect WorkRect;
    bool Primary = false;
};
using TMonitorDeviceInfoArray = std::vector<TMonitorDeviceInfo>;

// The monitors in the order the system lists them: the application's screens, or the installed source.
void EnumMonitorDevices(TMonitorDeviceInfoArray& monitors);
// The monitor named device (ignoring case); without a name or a match the primary one, else the first.
// False, with the primary screen's (or an empty) rectangle, when there is no monitor at all.
bool GetMonitorDeviceInfo(const QString& device, TMonitorDeviceInfo& info);
// The work area of the monitor that holds most of the rectangle (the nearest one when none does).
QRect NearestMonitorWorkArea(const QRect& rect);

// Tests list monitors of their own; none: the application's screens. Returns the source it replaces.
using TMonitorSource = std::function<TMonitorDeviceInfoArray()>;
TMonitorSource SetMonitorSource(TMonitorSource source);

} // namespace sv
