/*
 * Puts a real window on the X server with a title and process id of the caller's choice, and
 * destroys it when the object goes. The constructor only asks for the window to be shown. The
 * window manager takes it up later, so WaitUntilManaged comes before any check that relies on the
 * list of top-level windows.
 */
#include "tests/platform/x11/X11TestWindow.h"

#include "platform/x11/X11Windows.h"


#include <algorithm>

// Last: Xlib's macros (None, Bool, Status) break Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sv::x11::test {

TX11TestWindow::TX11TestWindow(const TX11Display& display, const QString& title, pid_t processId) : m_display(display)
{
    Display* handle = display.Handle();
    m_window = XCreateSimpleWindow(handle, display.Root(), 10, 10, 200, 100, 0, 0, 0);
    const QByteArray name = title.toUtf8();
    XChangeProperty(handle, m_window, XInternAtom(handle, "_NET_WM_NAME", False),
                    XInternAtom(handle, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.constData()), static_cast<int>(name.size()));
    // Xlib reads format 32 data as an array of longs, so the narrower pid_t is widened before its
    // address is passed.
    const unsigned long pid = static_cast<unsigned long>(processId);
    XChangeProperty(handle, m_window, XInternAtom(handle, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(handle, m_window);
    XSync(handle, False);
}

TX11TestWindow::~TX11TestWindow()
{
    XDestroyWindow(m_display.Handle(), m_window);
    XSync(m_display.Handle(), False);
}

bool TX11TestWindow::WaitUntilManaged() const
{
    return WaitUntil([this] {
        const std::vector<TX11Window> windows = TopLevelWindows(m_display);
        return std::find(windows.begin(), windows.end(), m_window) != windows.end();
    });
}

} // namespace sv::x11::test
