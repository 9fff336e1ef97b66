#include "platform/x11/X11Display.h"

#include <X11/Xlib.h>

namespace sv::x11 {

namespace {

// Xlib's error handler is one per process; the routines of this layer run on the user-interface thread.
// Traps nest: the innermost one collects, and its errors count for the outer ones too.
TX11ErrorTrap* activeTrap = nullptr;
bool trapFailed = false;

int CollectError(Display*, XErrorEvent*)
{
    trapFailed = true;
    return 0;
}

} // namespace

TX11Display::TX11Display()
{
    static const bool threadsReady = XInitThreads() != 0;
    (void)threadsReady;
    m_display = XOpenDisplay(nullptr);
}

TX11Display::~TX11Display()
{
    if (m_display)
        XCloseDisplay(m_display);
}

TX11Window TX11Display::Root() const
{
    return m_display ? DefaultRootWindow(m_display) : 0;
}

void TX11Display::Sync() const
{
    if (m_display)
        XSync(m_display, False);
}

TX11ErrorTrap::TX11ErrorTrap(const TX11Display& display) : m_display(display), m_outer(activeTrap)
{
    m_display.Sync();
    if (!m_outer)
        m_previous = reinterpret_cast<int (*)(_XDisplay*, void*)>(XSetErrorHandler(CollectError));
    activeTrap = this;
    m_outerFailed = trapFailed;
    trapFailed = false;
}

TX11ErrorTrap::~TX11ErrorTrap()
{
    m_display.Sync();
    activeTrap = m_outer;
    trapFailed = trapFailed || m_outerFailed;
    if (!m_outer)
        XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
}

bool TX11ErrorTrap::Failed()
{
    m_display.Sync();
    return trapFailed;
}

} // namespace sv::x11
