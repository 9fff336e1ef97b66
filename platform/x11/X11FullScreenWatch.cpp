/*
 * Keeps the rectangle of the active window while that window is full-screen. The constructor
 * listens to the root and calls Follow, which moves the event selection to the active window and
 * reads its state afresh. DispatchPending drains the queue, reduces the events to one question,
 * whether to follow again, and reports whether the rectangle differs from before. m_active decides
 * which window events count: those of a window that is no longer active are dropped.
 */
#include "platform/x11/X11FullScreenWatch.h"

#include "platform/x11/X11Dock.h"
#include "platform/x11/X11Windows.h"

#include <X11/Xlib.h>

namespace sv::x11 {

TX11FullScreenWatch::TX11FullScreenWatch()
{
    if (!m_display.IsOpen())
        return;
    m_activeAtom = XInternAtom(m_display.Handle(), "_NET_ACTIVE_WINDOW", False);
    m_stateAtom = XInternAtom(m_display.Handle(), "_NET_WM_STATE", False);
    // Selected before the first Follow, so that a switch of the active window in the meantime is
    // queued rather than lost.
    XSelectInput(m_display.Handle(), m_display.Root(), PropertyChangeMask);
    Follow();
}

TX11FullScreenWatch::~TX11FullScreenWatch()
{
    if (!m_display.IsOpen() || m_active == 0)
        return;
    TX11ErrorTrap trap(m_display);
    XSelectInput(m_display.Handle(), m_active, NoEventMask);
}

int TX11FullScreenWatch::Socket() const
{
    return m_display.IsOpen() ? ConnectionNumber(m_display.Handle()) : -1;
}

bool TX11FullScreenWatch::DispatchPending()
{
    if (!m_display.IsOpen())
        return false;
    // Compared at the end, so that changes which cancel out within one call report false.
    const std::optional<QRect> before = m_fullScreen;
    bool follow = false;
    // Following asks the server and may read new events into the queue: drain until a pass finds nothing.
    do {
        follow = false;
        // XNextEvent blocks on an empty queue; XPending keeps it from being called then.
        while (XPending(m_display.Handle()) > 0) {
            XEvent event;
            XNextEvent(m_display.Handle(), &event);
            switch (event.type) {
            case PropertyNotify:
                follow = follow ||
                         (event.xproperty.window == m_display.Root() && event.xproperty.atom == m_activeAtom) ||
                         (event.xproperty.window == m_active && event.xproperty.atom == m_stateAtom);
                break;
            case ConfigureNotify:
                follow = follow || event.xconfigure.window == m_active;
                break;
            case UnmapNotify:
            case DestroyNotify:
                follow = follow || event.xany.window == m_active;
                break;
            default:
                break;
            }
        }
        if (follow)
            Follow();
    } while (follow);
    return m_fullScreen != before;
}

void TX11FullScreenWatch::Follow()
{
    const TX11Window active = ActiveWindow(m_display).value_or(0);
    if (active != m_active) {
        // The old window may be gone already.
        TX11ErrorTrap trap(m_display);
        if (m_active != 0)
            XSelectInput(m_display.Handle(), m_active, NoEventMask);
        // Selected before its state is read, so that no change between the two is missed.
        if (active != 0)
            XSelectInput(m_display.Handle(), active, PropertyChangeMask | StructureNotifyMask);
        m_active = active;
    }
    // Cleared first, so that no rectangle stays when there is no active window or it has left
    // full-screen.
    m_fullScreen.reset();
    if (m_active != 0 && HasWindowState(m_display, m_active, TWindowState::FullScreen))
        m_fullScreen = WindowRectOnRoot(m_display, m_active);
}

} // namespace sv::x11
