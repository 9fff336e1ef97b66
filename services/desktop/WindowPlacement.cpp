/*
 * Moves a saved window rectangle onto an existing screen: NearestWorkArea picks the area, then
 * FitOntoNearestWorkArea shrinks and shifts the rectangle into it. Without any work area the
 * rectangle comes back unchanged.
 */
#include "services/desktop/WindowPlacement.h"

#include <limits>

namespace sv {

namespace {

qint64 Area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The gap on an axis is 0 where the two ranges overlap. Widened to 64 bits before subtracting,
// since far apart int coordinates could overflow.
qint64 DistanceSquared(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max<qint64>({0, qint64(b.left()) - a.right(), qint64(a.left()) - b.right()});
    const qint64 dy = std::max<qint64>({0, qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()});
    return dx * dx + dy * dy;
}

// Any overlap beats any distance, and on a tie the earlier area wins. The result points into
// workAreas.
const QRect* NearestWorkArea(const QRect& window, const QList<QRect>& workAreas)
{
    const QRect* nearest = nullptr;
    qint64 bestOverlap = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect& area : workAreas) {
        const qint64 overlap = Area(window.intersected(area));
        const qint64 distance = overlap > 0 ? 0 : DistanceSquared(window, area);
        if (overlap > bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
            nearest = &area;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

QRect FitOntoNearestWorkArea(const QRect& window, const QList<QRect>& workAreas)
{
    const QRect* nearest = NearestWorkArea(window, workAreas);
    if (!nearest)
        return window;
    const QRect& work = *nearest;
    QRect fitted = window;
    // Shrinking first lets the later left and top moves keep the far edges inside. QRect::right()
    // is left + width - 1, hence the + 1: width 400 in an area ending at 1919 gets left 1520.
    fitted.setWidth(std::min(fitted.width(), work.width()));
    fitted.setHeight(std::min(fitted.height(), work.height()));
    if (fitted.right() > work.right())
        fitted.moveLeft(work.right() - fitted.width() + 1);
    if (fitted.bottom() > work.bottom())
        fitted.moveTop(work.bottom() - fitted.height() + 1);
    if (fitted.left() < work.left())
        fitted.moveLeft(work.left());
    if (fitted.top() < work.top())
        fitted.moveTop(work.top());
    return fitted;
}

} // namespace sv
