#pragma once

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>

namespace sv {

// The edge a desktop bar stands at; the first four count as docked.
enum class TAppBarEdge : std::uint8_t {
    abeLeft = 0,
    abeTop = 1,
    abeRight = 2,
    abeBottom = 3,
    abeUnknown = 4,
    abeFloating = 5
};

inline bool IsDockedEdge(TAppBarEdge edge)
{
    return edge <= TAppBarEdge::abeBottom;
}

// Logical sizes of a bar before its options are applied, and of the strip an auto-hidden bar leaves.
inline constexpr int kDefaultDeskBarWidth = 800;
inline constexpr int kDefaultDeskBarHeight = 30;
inline constexpr int kHiddenDeskBarThickness = 2;

// The strip of thickness at the edge of the monitor (a free bar: bounds at its place with the default size).
QRect BarRectOnEdge(TAppBarEdge edge, const QRect& monitor, int thickness, const QRect& bounds, const QSize& freeSize);
// The shown rectangle cut to thickness at its docked edge.
QRect HiddenBarRect(TAppBarEdge edge, const QRect& shown, int thickness);
// The strip granted to an auto-hide bar widened to the whole bar from the docked edge.
QRect AutoHideShownRect(TAppBarEdge edge, const QRect& strip, const QSize& barSize);

// _NET_WM_STRUT_PARTIAL: left, right, top, bottom, then the start and end of each along its edge, all in
// device pixels of the root window.
using TStrutPartial = std::array<long, 12>;
// What a bar of that thickness (logical) at the edge of the monitor reserves of a root window of rootSize,
// every figure multiplied by the device pixel ratio.
TStrutPartial StrutForEdge(TAppBarEdge edge, const QRect& monitor, int thickness, const QSize& rootSize,
                           double devicePixelRatio);

// Whether a full-screen window (device pixels of the root) stands on the monitor (logical): its centre,
// brought to logical pixels, lies on it.
bool FullScreenOnMonitor(const QRect& window, const QRect& monitor, double devicePixelRatio);

// One slide of a window from its rectangle to a target: a growing window starts at the target's size
// moved back by the distance, a shrinking one keeps its rectangle; both move along the distance.
struct TSlide
{
    QRect Start;
    QRect Target;
    QPoint Distance;
    int DurationMs = 0;
    bool Growing = false;
};
TSlide PlanSlide(const QRect& current, const QRect& target);
// Where the window stands after elapsedMs; exactly the target once the duration has passed.
QRect SlideFrame(const TSlide& slide, int elapsedMs);

// A free bar moved back into the work area: right and bottom edges first, then left and top, which win
// when the bar is larger than the area.
QRect KeepRectOnMonitor(const QRect& bar, const QRect& workArea);

} // namespace sv
