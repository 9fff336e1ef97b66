/*
 * Runs a bar window that floats freely or docks to a monitor edge under X11, where it can hide
 * itself and slide back. InitializeMonitor chooses the monitor, then InitializeBar sets edge and
 * modes; SetBarRect is the common path that stores the edge and the shown rectangle, places the
 * window and reserves screen space. Mouse events and timers start ShowBar and HideBar, which slide
 * between m_shownRect and the hidden strip, while m_hiding records which of the two applies.
 * Screen changes arrive through UpdateBarPosition, and full-screen windows of other programs
 * through FullScreenAppTick, which adjusts the stacking order.
 */
#include "ui/widgets/deskbar/AppDeskBar.h"

#include "platform/x11/X11Dock.h"
#include "platform/x11/X11FullScreenWatch.h"
#include "ui/widgets/deskbar/DeskBarDocking.h"
#include "ui/widgets/deskbar/MonitorDevices.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimerEvent>

namespace sv {

namespace {

constexpr int kHideWatchMs = 500;
constexpr int kShowWatchMs = 50;
constexpr int kDisplayWatchMs = 300;
constexpr int kSlideFrameMs = 10;

} // namespace

TAppDeskBar::TAppDeskBar(QWidget* owner, bool asAppBar)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The bar stands in for the main window; it never ends the program by closing.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_slideTimer.setInterval(kSlideFrameMs);
    connect(&m_slideTimer, &QTimer::timeout, this, &TAppDeskBar::SlideStep);
    // m_registered becomes true only with an open X11 display; the docking calls further down use
    // m_display on the strength of it.
    if (asAppBar && DeskBarCanDock()) {
        m_display = std::make_unique<x11::TX11Display>();
        m_registered = m_display->IsOpen();
    }
    if (m_registered) {
        // The manager reads the type when the window is mapped; a tool window would be a utility first.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // The type goes to the native window only once it exists.
        winId();
        setAttribute(Qt::WA_X11NetWmWindowTypeDock);
        m_hiding = true;
        m_fullScreenWatch = std::make_unique<x11::TX11FullScreenWatch>();
        if (m_fullScreenWatch->IsAvailable()) {
            m_fullScreenNotifier =
                std::make_unique<QSocketNotifier>(m_fullScreenWatch->Socket(), QSocketNotifier::Read);
            connect(m_fullScreenNotifier.get(), &QSocketNotifier::activated, this, &TAppDeskBar::FullScreenAppTick);
        }
    }
    // Each signal restarts the wait, so a burst leads to one repositioning: signals at 0, 100 and
    // 200 ms give a single one at 500 ms.
    const auto screensChanged = [this] { m_displayWatch.start(kDisplayWatchMs, this); };
    connect(qApp, &QGuiApplication::screenAdded, this, screensChanged);
    connect(qApp, &QGuiApplication::screenRemoved, this, screensChanged);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, screensChanged);
    for (QScreen* screen : QGuiApplication::screens())
        connect(screen, &QScreen::geometryChanged, this, screensChanged);
}

TAppDeskBar::~TAppDeskBar()
{
    // winId would create a native window that does not exist yet, so the attribute is tested
    // first.
    if (m_registered && m_display && testAttribute(Qt::WA_WState_Created))
        x11::RemoveWindowStrut(*m_display, winId());
}

void TAppDeskBar::SetAlwaysOnTop(bool onTop)
{
    m_alwaysOnTop = onTop;
    ApplyZOrder();
}

void TAppDeskBar::ApplyZOrder()
{
    if (IsDocked() && m_display && testAttribute(Qt::WA_WState_Created)) {
        x11::ChangeWindowStates(*m_display, winId(), {x11::TWindowState::KeepAbove}, StaysAbove());
        m_display->Sync();
    }
    if (StaysAbove() && isVisible())
        raise();
}

void TAppDeskBar::FullScreenAppTick()
{
    // Read even while free, so that the queue never fills.
    m_fullScreenWatch->DispatchPending();
    const std::optional<QRect>& window = m_fullScreenWatch->FullScreenWindow();
    const bool open = IsDocked() && window && FullScreenOnMonitor(*window, m_monitorRect, devicePixelRatioF());
    // Only a change goes on, so the stream of X11 events does not restack the bar each time.
    if (open == m_fullScreenAppOpen)
        return;
    // Another program shows full-screen here: the bar stands back until it ends, instead of covering it.
    m_fullScreenAppOpen = open;
    ApplyZOrder();
}

void TAppDeskBar::InitializeMonitor(const QString& device)
{
    // The bar itself does not move here; InitializeBar or RepositionBar places it on the new
    // monitor.
    m_targetDevice = device;
    RefreshMonitorRect();
}

void TAppDeskBar::RefreshMonitorRect()
{
    TMonitorDeviceInfo info;
    GetMonitorDeviceInfo(m_targetDevice, info);
    // Docking takes the whole monitor: the manager keeps other docks' struts apart.
    m_monitorRect = info.MonitorRect;
}

void TAppDeskBar::InitializeBar(TAppBarEdge side, bool autoHide, bool alwaysOnTop)
{
    m_autoHide = autoHide;
    m_alwaysOnTop = alwaysOnTop;
    RefreshMonitorRect();
    if (!m_registered) {
        // Nothing to dock with: the bar stays free.
        m_autoHide = false;
        side = TAppBarEdge::abeFloating;
    }
    // One auto-hide bar per edge: there is no shell that keeps others, so none is found.
    const QRect rect = BarRectOnEdge(side, m_monitorRect, m_defaultBarHeight, geometry(),
                                     QSize(m_defaultBarWidth, m_defaultBarHeight));
    m_shownRect = rect;
    SetBarRect(side, rect);
    if (IsDocked()) {
        winId();
        x11::ChangeWindowStates(
            *m_display, winId(),
            {x11::TWindowState::Sticky, x11::TWindowState::SkipTaskbar, x11::TWindowState::SkipPager}, true);
    }
    ApplyZOrder();
    // A window may already be full-screen here, so the state is checked without waiting for an
    // event.
    if (m_fullScreenWatch)
        FullScreenAppTick();
}

// m_side is stored first because the choice of rectangle depends on it. A free bar keeps the
// corner and takes the default size, an auto-hide bar is rebuilt from its hidden strip with the
// default size, and a fixed bar takes its thickness from rect: the width at the left or right
// edge, the height at the top or bottom.
void TAppDeskBar::SetBarRect(TAppBarEdge side, const QRect& rect)
{
    m_side = side;
    QRect granted = rect;
    if (!IsDocked()) {
        granted = QRect(rect.topLeft(), QSize(m_defaultBarWidth, m_defaultBarHeight));
    } else if (m_autoHide) {
        granted = AutoHideShownRect(side, HiddenBarRect(side, rect, HiddenThickness()),
                                    QSize(m_defaultBarWidth, m_defaultBarHeight));
    } else if (side == TAppBarEdge::abeLeft || side == TAppBarEdge::abeRight) {
        granted = BarRectOnEdge(side, m_monitorRect, rect.width(), rect, rect.size());
    } else {
        granted = BarRectOnEdge(side, m_monitorRect, rect.height(), rect, rect.size());
    }
    m_shownRect = granted;
    setGeometry(granted);
    ApplyStrut();
}

void TAppDeskBar::ApplyStrut()
{
    if (!m_display || !m_registered)
        return;
    const x11::TX11Window window = winId();
    if (!IsDocked()) {
        x11::RemoveWindowStrut(*m_display, window);
        m_display->Sync();
        return;
    }
    const bool across = m_side == TAppBarEdge::abeTop || m_side == TAppBarEdge::abeBottom;
    // An auto-hide bar reserves just its hidden strip, so sliding out covers other windows without
    // changing the space left to them.
    const int thickness = m_autoHide ? HiddenThickness() : (across ? m_shownRect.height() : m_shownRect.width());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize root = screen ? screen->virtualGeometry().size() : m_monitorRect.size();
    const double ratio = devicePixelRatioF();
    // X11 counts in device pixels: 1920 x 1080 at a ratio of 1.5 becomes 2880 x 1620.
    const QSize rootDevice(int(std::lround(root.width() * ratio)), int(std::lround(root.height() * ratio)));
    x11::SetWindowStrut(*m_display, window, StrutForEdge(m_side, m_monitorRect, thickness, rootDevice, ratio));
    m_display->Sync();
}

void TAppDeskBar::RepositionBar()
{
    RefreshMonitorRect();
    const bool across = m_side == TAppBarEdge::abeTop || m_side == TAppBarEdge::abeBottom;
    int thickness = 0;
    // An auto-hide bar takes the default thickness because its window may be at the hidden place
    // or sliding; a fixed bar keeps the thickness it has now.
    if (m_autoHide)
        thickness = across ? m_defaultBarHeight : m_defaultBarWidth;
    else
        thickness = across ? height() : width();
    SetBarRect(m_side, BarRectOnEdge(m_side, m_monitorRect, thickness, geometry(),
                                     QSize(m_defaultBarWidth, m_defaultBarHeight)));
    // SetBarRect has put the window at its shown place, so a hidden bar goes straight back to its
    // strip, without a slide.
    if (m_autoHide && m_hiding && isVisible())
        setGeometry(HiddenBarRect(m_side, m_shownRect, HiddenThickness()));
}

void TAppDeskBar::UpdateBarPosition()
{
    if (!IsDocked())
        return;
    RepositionBar();
    // The bar's monitor may have moved under a full-screen window, or from under it.
    if (m_fullScreenWatch)
        FullScreenAppTick();
}

void TAppDeskBar::HideBar()
{
    if (!m_autoHide || !IsDocked())
        return;
    m_hiding = true;
    m_hideWatch.stop();
    SlideTo(HiddenBarRect(m_side, m_shownRect, HiddenThickness()));
}

void TAppDeskBar::ShowBar()
{
    SlideTo(m_shownRect);
    m_hiding = false;
    if (m_autoHide && IsDocked())
        m_hideWatch.start(kHideWatchMs, this);
}

void TAppDeskBar::ClickActivate()
{
    if (!IsDocked())
        return;
    if (m_autoHide && m_hiding)
        ShowBar();
    // ShowBar starts the hide watch, so the stop has to come after it; a clicked bar then stays
    // out until something else hides it, such as losing activation to another program.
    m_hideWatch.stop();
}

void TAppDeskBar::SlideTo(const QRect& target)
{
    m_slide = PlanSlide(geometry(), target);
    // A window that is there already or is not visible takes its place at once, with no slide
    // timer left running.
    if (m_slide.Start == target || !isVisible()) {
        m_slideTimer.stop();
        setGeometry(target);
        return;
    }
    // SlideStep moves without resizing, so a growing window needs its geometry before the first
    // frame.
    if (m_slide.Growing)
        setGeometry(m_slide.Start);
    m_slideClock.start();
    m_slideTimer.start();
}

void TAppDeskBar::SlideStep()
{
    // The place follows the clock and not a count of frames, so late ticks do not lengthen the
    // slide.
    const int elapsed = int(m_slideClock.elapsed());
    if (elapsed > m_slide.DurationMs) {
        m_slideTimer.stop();
        setGeometry(m_slide.Target);
        if (StaysAbove())
            raise();
        return;
    }
    // A shrinking window keeps its size until the end, so only its place follows the frames.
    const QRect frame = SlideFrame(m_slide, elapsed);
    move(frame.topLeft());
}

bool TAppDeskBar::ProgramWindowInFront() const
{
    return QApplication::activeWindow() != nullptr;
}

void TAppDeskBar::HideWatchTick()
{
    if (!IsDocked() || !m_autoHide || m_hiding)
        return;
    if (geometry().contains(QCursor::pos()) || ProgramWindowInFront())
        return;
    m_hideWatch.stop();
    HideBar();
}

void TAppDeskBar::ShowWatchTick()
{
    // One tick per start: the pointer must still be over the strip after the 50 ms, so that
    // brushing past does not open the bar.
    m_showWatch.stop();
    if (IsDocked() && m_autoHide && m_hiding && geometry().contains(QCursor::pos()))
        ShowBar();
}

void TAppDeskBar::DeactivatedTick()
{
    // In favour of another program's window: none of ours is active any more.
    if (IsDocked() && !ProgramWindowInFront())
        HideBar();
}

void TAppDeskBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_hideWatch.timerId())
        HideWatchTick();
    else if (event->timerId() == m_showWatch.timerId())
        ShowWatchTick();
    else if (event->timerId() == m_displayWatch.timerId()) {
        m_displayWatch.stop();
        UpdateBarPosition();
    } else
        QWidget::timerEvent(event);
}

void TAppDeskBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Mapping puts the stays-on-top state of the window's flags back.
    if (m_fullScreenAppOpen)
        QTimer::singleShot(0, this, &TAppDeskBar::ApplyZOrder);
    if (IsDocked() && m_autoHide && !m_hiding)
        m_hideWatch.start(kHideWatchMs, this);
}

bool TAppDeskBar::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (!IsDocked())
        return handled;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        // Further moves do not restart a running wait, or a moving pointer would keep putting it
        // off.
        if (m_autoHide && m_hiding && !m_showWatch.isActive())
            m_showWatch.start(kShowWatchMs, this);
        break;
    case QEvent::WindowDeactivate:
        // Asked from the event loop, once the change of active window is complete; a move to
        // another window of the program then keeps the bar out.
        QTimer::singleShot(0, this, &TAppDeskBar::DeactivatedTick);
        break;
    case QEvent::MouseButtonPress:
        ClickActivate();
        break;
    default:
        break;
    }
    return handled;
}

} // namespace sv
