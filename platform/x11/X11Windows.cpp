/*
 * Looks up, describes and activates windows through the properties that window managers and
 * clients leave on the X server. The window lists and the active window come from the root's
 * properties, titles and process ids from the window itself, and the process search and title list
 * combine the two. The focus and pointer lookups walk the window tree instead and recognise a
 * client by its WM_STATE. Nothing is kept between calls, so an answer is a snapshot and its window
 * may be gone by the next request.
 */
#include "platform/x11/X11Windows.h"

#include "platform/x11/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <thread>

namespace sv::x11 {


std::vector<TX11Window> TopLevelWindows(const TX11Display& display)
{
    if (!display.IsOpen())
        return {};
    std::vector<TX11Window> windows =
        ReadLongProperty(display, display.Root(), Intern(display, "_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    if (!windows.empty()) {
        // The stacking list runs from the bottom up.
        std::reverse(windows.begin(), windows.end());
        return windows;
    }
    // Reached when the stacking list is missing or empty. EWMH orders this one by first mapping,
    // oldest first, so callers that take the first match get the oldest window here, not the
    // topmost.
    return ReadLongProperty(display, display.Root(), Intern(display, "_NET_CLIENT_LIST"), XA_WINDOW);
}

QString WindowTitle(const TX11Display& display, TX11Window window)
{
    if (!display.IsOpen())
        return {};
    const std::vector<char> name =
        ReadByteProperty(display, window, Intern(display, "_NET_WM_NAME"), Intern(display, "UTF8_STRING"));
    if (!name.empty())
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // The two properties need different decoders: _NET_WM_NAME is UTF-8, while a WM_NAME of type
    // STRING is Latin-1. With neither set, the empty array gives an empty title.
    const std::vector<char> legacy = ReadByteProperty(display, window, XA_WM_NAME, XA_STRING);
    return QString::fromLatin1(legacy.data(), static_cast<qsizetype>(legacy.size()));
}

std::optional<pid_t> WindowProcessId(const TX11Display& display, TX11Window window)
{
    if (!display.IsOpen())
        return std::nullopt;
    const std::vector<unsigned long> pid =
        ReadLongProperty(display, window, Intern(display, "_NET_WM_PID"), XA_CARDINAL, 1);
    if (pid.empty())
        return std::nullopt;
    return static_cast<pid_t>(pid.front());
}

std::optional<TX11Window> ActiveWindow(const TX11Display& display)
{
    if (!display.IsOpen())
        return std::nullopt;
    const std::vector<TX11Window> active =
        ReadLongProperty(display, display.Root(), Intern(display, "_NET_ACTIVE_WINDOW"), XA_WINDOW, 1);
    // A manager may report "no active window" as the id 0 instead of removing the property; both
    // count as none.
    if (active.empty() || active.front() == 0)
        return std::nullopt;
    return active.front();
}

namespace {

// Asks for zero items, as only the property's presence matters. The call also succeeds for a
// missing property, but then leaves the type at 0, so the type decides.
bool HasWmState(const TX11Display& display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(display.Handle(), window, Intern(display, "WM_STATE"), 0, 0, False,
                                        AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
                     type != 0;
    // Xlib allocates a buffer even for a property read with zero length, so it has to be freed
    // here too.
    if (data)
        XFree(data);
    return has;
}

// Bounded: a hierarchy deeper than this is not one of a real desktop.
constexpr int kDeepestWindow = 64;

} // namespace

std::optional<TX11Window> FocusedTopLevelWindow(const TX11Display& display)
{
    if (!display.IsOpen())
        return std::nullopt;
    // The focus window or one of its parents can be destroyed during the walk, and Xlib's default
    // error handler would end the program.
    TX11ErrorTrap trap(display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display.Handle(), &focus, &revert);
    const Window root = display.Root();
    // PointerRoot and None are no windows.
    if (focus == PointerRoot || focus == 0 || focus == root)
        return std::nullopt;
    // The client (the window with WM_STATE) that holds the focus, else the focus window's top level.
    Window current = focus;
    std::optional<TX11Window> client;
    // A later match overwrites an earlier one, so the outermost window with WM_STATE wins. With an
    // input field inside a client inside a frame, the walk passes all three and returns the
    // client; if none has WM_STATE, it returns the frame, whose parent is the root.
    for (int depth = 0; depth < kDeepestWindow; ++depth) {
        if (HasWmState(display, current))
            client = current;
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display.Handle(), current, &rootReturn, &parent, &children, &count))
            return std::nullopt;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        current = parent;
    }
    // To HasWmState a failed request looks like a missing property, so the result counts only if
    // no error was trapped.
    if (trap.Failed())
        return std::nullopt;
    return client ? client : std::optional<TX11Window>(current);
}

std::optional<TX11Window> WindowUnderPointer(const TX11Display& display)
{
    if (!display.IsOpen())
        return std::nullopt;
    TX11ErrorTrap trap(display);
    Window current = display.Root();
    for (int depth = 0; depth < kDeepestWindow; ++depth) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        // The child is 0 when the pointer is over the bare root, or when the walk has reached an
        // innermost window without meeting a client.
        if (!XQueryPointer(display.Handle(), current, &root, &child, &rootX, &rootY, &x, &y, &mask) || child == 0)
            return std::nullopt;
        // Going down, the first match is the outermost client, the same one that the upward walk
        // from the focus settles on by keeping its last match.
        if (HasWmState(display, child))
            return trap.Failed() ? std::nullopt : std::optional<TX11Window>(child);
        current = child;
    }
    return std::nullopt;
}

std::optional<QRect> WindowRectOnRoot(const TX11Display& display, TX11Window window)
{
    if (!display.IsOpen() || window == 0)
        return std::nullopt;
    TX11ErrorTrap trap(display);
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // XGetGeometry gives a position relative to the parent, which is often the manager's frame, so
    // the second call overwrites x and y with the window's own origin on the root. A client at (4,
    // 28) in a borderless frame at (100, 50) ends up at (104, 78). Width and height stay from the
    // first call.
    if (!XGetGeometry(display.Handle(), window, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(display.Handle(), window, root, 0, 0, &x, &y, &child) || trap.Failed())
        return std::nullopt;
    return QRect(x, y, int(width), int(height));
}

std::optional<TX11Window> FindProcessWindow(const TX11Display& display, pid_t processId)
{
    // A window without a process id yields an empty optional, which equals no id, so it is passed
    // over.
    for (const TX11Window window : TopLevelWindows(display))
        if (WindowProcessId(display, window) == processId)
            return window;
    return std::nullopt;
}

QStringList ListTopLevelWindows(const TX11Display& display)
{
    QStringList titles;
    for (const TX11Window window : TopLevelWindows(display)) {
        // Windows keep titles of up to 255 characters in this list.
        const QString title = WindowTitle(display, window).left(255);
        // Compared after the cut, so titles that differ only beyond 255 characters count as one.
        // Of "Notes" and "notes", the spelling met first stays.
        if (!title.isEmpty() && !titles.contains(title, Qt::CaseInsensitive))
            titles << title;
    }
    titles.sort(Qt::CaseInsensitive);
    return titles;
}

bool ActivateWindow(const TX11Display& display, TX11Window window, std::chrono::milliseconds timeout)
{
    if (!display.IsOpen() || window == 0)
        return false;
    {
        TX11ErrorTrap trap(display);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = Intern(display, "_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // the request comes from a tool acting for the user
        event.xclient.data.l[1] = CurrentTime;
        // EWMH wants this request sent to the root with these two masks, which is how it reaches
        // the window manager; the window meant is named inside the event.
        XSendEvent(display.Handle(), display.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XRaiseWindow(display.Handle(), window);
        if (trap.Failed())
            return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The state is tested before the deadline, so an already active window succeeds even with a
    // timeout of zero. The calling thread is blocked meanwhile, and under a manager that does not
    // set _NET_ACTIVE_WINDOW the wait runs to its end and gives false.
    while (ActiveWindow(display) != window) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace sv::x11
