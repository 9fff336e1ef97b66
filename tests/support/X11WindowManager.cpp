/*
 * Synchronises with the window manager by a question and its answer: a small window that is never
 * mapped asks for its frame extents, and the reply shows up as a property change on that window.
 * Managers that don't list the request in _NET_SUPPORTED are given up on at once, without the
 * ten-second wait.
 */
#include "tests/support/X11WindowManager.h"

#include "platform/x11/X11Display.h"
#include "platform/x11/X11Properties.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

// Last: Xlib's macros (None, Bool) break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sv::test {
namespace {

bool ManagerSupports(const sv::x11::TX11Display& display, Atom request)
{
    const std::vector<unsigned long> supported =
        sv::x11::ReadLongProperty(display, display.Root(), sv::x11::Intern(display, "_NET_SUPPORTED"), XA_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), request) != supported.end();
}

} // namespace

bool WaitForWindowManager()
{
    const sv::x11::TX11Display display;
    if (!display.IsOpen())
        return false;
    Display* handle = display.Handle();
    const Atom request = sv::x11::Intern(display, "_NET_REQUEST_FRAME_EXTENTS");
    const Atom extents = sv::x11::Intern(display, "_NET_FRAME_EXTENTS");
    if (!ManagerSupports(display, request))
        return false;
    const Window probe = XCreateSimpleWindow(handle, display.Root(), 0, 0, 1, 1, 0, 0, 0);
    // Selected before the request is sent; otherwise the server would not report the property
    // change that carries the answer.
    XSelectInput(handle, probe, PropertyChangeMask);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = probe;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    // Requests to the manager go to the root window with these two masks, the events a window
    // manager listens for there.
    XSendEvent(handle, display.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(handle);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        while (!answered && XPending(handle) > 0) {
            XEvent event;
            XNextEvent(handle, &event);
            answered =
                event.type == PropertyNotify && event.xproperty.window == probe && event.xproperty.atom == extents;
        }
        // Xlib's queue is empty here, so the wait is on the connection itself, in 10 ms steps that
        // keep the deadline checked.
        pollfd socket{ConnectionNumber(handle), POLLIN, 0};
        if (!answered)
            poll(&socket, 1, 10);
    }
    if (!answered)
        std::fprintf(stderr, "The window manager did not answer within 10 s; the desktop may still be busy.\n");
    XDestroyWindow(handle, probe);
    display.Sync();
    return answered;
}

} // namespace sv::test
