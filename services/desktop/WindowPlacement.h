#pragma once

#include <QList>
#include <QRect>

namespace sv {

// A window's saved placement as the settings file keeps it: "ShowCmd" (0 normal, 1 minimised,
// 2 maximised), "PosLeft", "PosTop", and "PosRight"/"PosBottom", which hold the width and the height.
struct TWindowPlacement
{
    int ShowCmd = 0;
    QRect Normal;
};

inline constexpr int kShowNormal = 0;
inline constexpr int kShowMinimized = 1;
inline constexpr int kShowMaximized = 2;

// Fits a window rectangle into the work area of the screen nearest to it (the one it overlaps most, else
// the closest): no larger than the area, then moved in from the right and bottom, then from the left and
// top. A rectangle saved on a screen that has since been removed lands on one that exists.
QRect FitOntoNearestWorkArea(const QRect& window, const QList<QRect>& workAreas);

} // namespace sv
