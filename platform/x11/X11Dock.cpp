/*
 * Marks a window as a dock, reserves screen edges for it and changes or reads its window-manager
 * states, by way of X properties and client messages. The public routines share one pattern: they
 * refuse a closed connection or a zero window, then set a TX11ErrorTrap before the first request,
 * so that a window already destroyed leads to false instead of ending the program. Failed() waits
 * for the server and therefore has to come after the last request.
 */
#include "platform/x11/X11Dock.h"

#include "platform/x11/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace sv::x11 {

namespace {

const char* StateName(TWindowState state)
{
    switch (state) {
    case TWindowState::KeepAbove:
        return "_NET_WM_STATE_ABOVE";
    case TWindowState::Sticky:
        return "_NET_WM_STATE_STICKY";
    case TWindowState::SkipTaskbar:
        return "_NET_WM_STATE_SKIP_TASKBAR";
    case TWindowState::SkipPager:
        return "_NET_WM_STATE_SKIP_PAGER";
    case TWindowState::FullScreen:
        return "_NET_WM_STATE_FULLSCREEN";
    }
    return "";
}

std::vector<Atom> ReadAtoms(const TX11Display& display, TX11Window window, Atom property)
{
    return ReadLongProperty(display, window, property, XA_ATOM, 1024);
}

bool IsMapped(const TX11Display& display, TX11Window window)
{
    XWindowAttributes attributes{};
    // A failed query counts as unmapped. A window that is mapped but hidden by an unmapped
    // ancestor counts as mapped.
    return XGetWindowAttributes(display.Handle(), window, &attributes) && attributes.map_state != IsUnmapped;
}

} // namespace

bool SetDockWindowType(const TX11Display& display, TX11Window window)
{
    if (!display.IsOpen() || window == 0)
        return false;
    TX11ErrorTrap trap(display);
    const Atom dock = Intern(display, "_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(display.Handle(), window, Intern(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    return !trap.Failed();
}

bool SetWindowStrut(const TX11Display& display, TX11Window window, const std::array<long, 12>& strut)
{
    if (!display.IsOpen() || window == 0)
        return false;
    TX11ErrorTrap trap(display);
    // Xlib expects format 32 data as an array of long, even where long has 64 bits, so the values
    // go in unconverted.
    XChangeProperty(display.Handle(), window, Intern(display, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut.data()), 12);
    // The older property takes just the first four values, the widths at the left, right, top and
    // bottom; it serves window managers that do not know the partial one.
    XChangeProperty(display.Handle(), window, Intern(display, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut.data()), 4);
    return !trap.Failed();
}

bool RemoveWindowStrut(const TX11Display& display, TX11Window window)
{
    if (!display.IsOpen() || window == 0)
        return false;
    TX11ErrorTrap trap(display);
    XDeleteProperty(display.Handle(), window, Intern(display, "_NET_WM_STRUT_PARTIAL"));
    XDeleteProperty(display.Handle(), window, Intern(display, "_NET_WM_STRUT"));
    return !trap.Failed();
}

bool ChangeWindowStates(const TX11Display& display, TX11Window window, const std::vector<TWindowState>& states,
                        bool add)
{
    if (!display.IsOpen() || window == 0)
        return false;
    TX11ErrorTrap trap(display);
    const Atom wmState = Intern(display, "_NET_WM_STATE");
    // Once a window is mapped, its state belongs to the window manager and has to be requested
    // through the root window. Before that, the client writes the property itself and the window
    // manager reads it on mapping.
    if (IsMapped(display, window)) {
        for (TWindowState state : states) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = wmState;
            event.xclient.format = 32;
            event.xclient.data.l[0] = add ? 1 : 0;
            event.xclient.data.l[1] = long(Intern(display, StateName(state)));
            event.xclient.data.l[3] = 1; // a normal application
            XSendEvent(display.Handle(), display.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &event);
        }
    } else {
        std::vector<Atom> atoms = ReadAtoms(display, window, wmState);
        for (TWindowState state : states) {
            const Atom atom = Intern(display, StateName(state));
            // Removing the atom first keeps it from being listed twice when it is added again;
            // states not named by the caller stay in the list.
            std::erase(atoms, atom);
            if (add)
                atoms.push_back(atom);
        }
        XChangeProperty(display.Handle(), window, wmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
    }
    // For a mapped window, true means the requests raised no X error, not that the window manager
    // has carried them out.
    return !trap.Failed();
}

bool HasWindowState(const TX11Display& display, TX11Window window, TWindowState state)
{
    if (!display.IsOpen() || window == 0)
        return false;
    TX11ErrorTrap trap(display); // the window may be gone already
    const std::vector<Atom> atoms = ReadAtoms(display, window, Intern(display, "_NET_WM_STATE"));
    const bool has = std::find(atoms.begin(), atoms.end(), Intern(display, StateName(state))) != atoms.end();
    return has && !trap.Failed();
}

} // namespace sv::x11
