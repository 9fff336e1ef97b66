/*
 * Works out bar rectangles, strut reservations and slide frames by arithmetic alone, keeping no
 * state between calls. BarRectOnEdge gives a bar's shown rectangle, HiddenBarRect cuts it to a
 * strip and AutoHideShownRect widens a strip back; PlanSlide turns two such rectangles into a
 * movement that SlideFrame samples by elapsed time. Far edges are computed as x plus width, or y
 * plus height, because QRect's right and bottom lie one pixel short of that.
 */
#include "ui/widgets/deskbar/DeskBarGeometry.h"

#include <cmath>

namespace sv {

QRect BarRectOnEdge(TAppBarEdge edge, const QRect& monitor, int thickness, const QRect& bounds, const QSize& freeSize)
{
    switch (edge) {
    case TAppBarEdge::abeLeft:
        return QRect(monitor.left(), monitor.top(), thickness, monitor.height());
    case TAppBarEdge::abeTop:
        return QRect(monitor.left(), monitor.top(), monitor.width(), thickness);
    case TAppBarEdge::abeRight:
        return QRect(monitor.x() + monitor.width() - thickness, monitor.top(), thickness, monitor.height());
    case TAppBarEdge::abeBottom:
        return QRect(monitor.left(), monitor.y() + monitor.height() - thickness, monitor.width(), thickness);
    default:
        return QRect(bounds.topLeft(), freeSize);
    }
}

// The docked edge stays put while the opposite one moves in: a right bar at x 1890, 30 wide, with
// thickness 2 becomes x 1918, 2 wide. An undocked bar keeps its whole rectangle.
QRect HiddenBarRect(TAppBarEdge edge, const QRect& shown, int thickness)
{
    switch (edge) {
    case TAppBarEdge::abeLeft:
        return QRect(shown.left(), shown.top(), thickness, shown.height());
    case TAppBarEdge::abeTop:
        return QRect(shown.left(), shown.top(), shown.width(), thickness);
    case TAppBarEdge::abeRight:
        return QRect(shown.x() + shown.width() - thickness, shown.top(), thickness, shown.height());
    case TAppBarEdge::abeBottom:
        return QRect(shown.left(), shown.y() + shown.height() - thickness, shown.width(), thickness);
    default:
        return shown;
    }
}

// Only the size across the docked edge is read from barSize; the length along it comes from the
// strip.
QRect AutoHideShownRect(TAppBarEdge edge, const QRect& strip, const QSize& barSize)
{
    switch (edge) {
    case TAppBarEdge::abeLeft:
        return QRect(strip.left(), strip.top(), barSize.width(), strip.height());
    case TAppBarEdge::abeTop:
        return QRect(strip.left(), strip.top(), strip.width(), barSize.height());
    case TAppBarEdge::abeRight:
        return QRect(strip.x() + strip.width() - barSize.width(), strip.top(), barSize.width(), strip.height());
    case TAppBarEdge::abeBottom:
        return QRect(strip.left(), strip.y() + strip.height() - barSize.height(), strip.width(), barSize.height());
    default:
        return strip;
    }
}

TStrutPartial StrutForEdge(TAppBarEdge edge, const QRect& monitor, int thickness, const QSize& rootSize,
                           double devicePixelRatio)
{
    const auto device = [devicePixelRatio](long logical) { return long(std::lround(logical * devicePixelRatio)); };
    const long left = device(monitor.x());
    const long top = device(monitor.y());
    // The far edges are rounded from the logical sum, not from a rounded width, so that adjoining
    // monitors meet on the same device pixel under a fractional ratio.
    const long right = device(monitor.x() + monitor.width());
    const long bottom = device(monitor.y() + monitor.height());
    const long size = device(thickness);
    TStrutPartial strut{};
    switch (edge) {
    case TAppBarEdge::abeLeft:
        strut[0] = left + size;
        strut[4] = top;
        // The end is inclusive, hence the minus one.
        strut[5] = bottom - 1;
        break;
    case TAppBarEdge::abeRight:
        strut[1] = rootSize.width() - right + size;
        strut[6] = top;
        strut[7] = bottom - 1;
        break;
    case TAppBarEdge::abeTop:
        strut[2] = top + size;
        strut[8] = left;
        strut[9] = right - 1;
        break;
    case TAppBarEdge::abeBottom:
        // A strut is measured from the edge of the root window, not of the monitor: with a root
        // 1080 high, a monitor 1024 high at its top, a bar of 30 and ratio 1, it is 1080 - 1024 +
        // 30 = 86. rootSize is not scaled here, so it must come in device pixels.
        strut[3] = rootSize.height() - bottom + size;
        strut[10] = left;
        strut[11] = right - 1;
        break;
    default:
        break;
    }
    return strut;
}

bool FullScreenOnMonitor(const QRect& window, const QRect& monitor, double devicePixelRatio)
{
    if (window.isEmpty() || devicePixelRatio <= 0)
        return false;
    // Twice the centre keeps the halves of odd sizes.
    const double x = (2.0 * window.x() + window.width()) / (2.0 * devicePixelRatio);
    const double y = (2.0 * window.y() + window.height()) / (2.0 * devicePixelRatio);
    return x >= monitor.x() && x < monitor.x() + monitor.width() && y >= monitor.y() &&
           y < monitor.y() + monitor.height();
}

TSlide PlanSlide(const QRect& current, const QRect& target)
{
    TSlide slide;
    slide.Target = target;
    slide.Growing = target.height() > current.height() || target.width() > current.width();
    // Edges in the exclusive form: the distance is that of both edges, so that a window cut at its far
    // edge moves by the whole change.
    const int dx = (target.x() + target.width() - current.x() - current.width()) + (target.x() - current.x());
    const int dy = (target.y() + target.height() - current.y() - current.height()) + (target.y() - current.y());
    slide.Distance = QPoint(dx, dy);
    // A top bar growing from 2 to 30 high at y 0 has a distance of 28 and starts at y -28 in its
    // full height, so its lowest 2 rows show, as before. Shrinking back runs from y 0 towards -28.
    if (slide.Growing) {
        slide.Start = target.translated(-dx, -dy);
        slide.DurationMs = 200;
    } else {
        slide.Start = current;
        slide.DurationMs = 400;
    }
    return slide;
}

QRect SlideFrame(const TSlide& slide, int elapsedMs)
{
    if (elapsedMs > slide.DurationMs)
        return slide.Target;
    const int elapsed = elapsedMs < 0 ? 0 : elapsedMs;
    // Multiplying before dividing keeps the fraction: at 100 of 200 ms, 28 * 100 / 200 = 14, where
    // 28 / 200 would give 0. The duration must not be zero; PlanSlide sets 200 or 400.
    return slide.Start.translated(slide.Distance.x() * elapsed / slide.DurationMs,
                                  slide.Distance.y() * elapsed / slide.DurationMs);
}

QRect KeepRectOnMonitor(const QRect& bar, const QRect& workArea)
{
    QRect moved = bar;
    if (moved.x() + moved.width() > workArea.x() + workArea.width())
        moved.moveLeft(workArea.x() + workArea.width() - moved.width());
    if (moved.y() + moved.height() > workArea.y() + workArea.height())
        moved.moveTop(workArea.y() + workArea.height() - moved.height());
    // A bar 2000 wide in an area from 0 to 1920 was moved to -80 above and comes back to 0 here.
    if (moved.x() < workArea.x())
        moved.moveLeft(workArea.x());
    if (moved.y() < workArea.y())
        moved.moveTop(workArea.y());
    return moved;
}

} // namespace sv
