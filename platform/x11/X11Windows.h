#pragma once

#include "platform/x11/X11Display.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace sv::x11 {

// Window lookup and activation through the window manager's EWMH properties.

// The managed top-level windows, topmost first where the manager keeps a stacking list.
std::vector<TX11Window> TopLevelWindows(const TX11Display& display);
// _NET_WM_NAME, or WM_NAME for windows that set only that; empty when it has none.
QString WindowTitle(const TX11Display& display, TX11Window window);
std::optional<pid_t> WindowProcessId(const TX11Display& display, TX11Window window);
std::optional<TX11Window> ActiveWindow(const TX11Display& display);
// The window with the input focus, walked up to its top-level window; for managers without
// _NET_ACTIVE_WINDOW.
std::optional<TX11Window> FocusedTopLevelWindow(const TX11Display& display);
// The client window under the pointer: walked down from the root to the window that carries WM_STATE.
std::optional<TX11Window> WindowUnderPointer(const TX11Display& display);

// The window's rectangle on the root in device pixels, frame excluded; nothing for a window that is gone.
std::optional<QRect> WindowRectOnRoot(const TX11Display& display, TX11Window window);

// The topmost top-level window that belongs to the process.
std::optional<TX11Window> FindProcessWindow(const TX11Display& display, pid_t processId);
// The titles of the top-level windows, without empty ones and without duplicates (case ignored), sorted.
QStringList ListTopLevelWindows(const TX11Display& display);

// Asks the window manager to activate the window and waits up to timeout until it reports it active.
bool ActivateWindow(const TX11Display& display, TX11Window window,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

} // namespace sv::x11
