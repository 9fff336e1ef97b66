#pragma once

#include "platform/x11/X11Display.h"

#include <array>
#include <vector>

namespace sv::x11 {

// The EWMH properties that make a top-level window a bar docked at a screen edge.

// _NET_WM_WINDOW_TYPE: _NET_WM_WINDOW_TYPE_DOCK (before mapping, so that the manager takes it as a dock).
bool SetDockWindowType(const TX11Display& display, TX11Window window);
// _NET_WM_STRUT_PARTIAL (12 cardinals) and _NET_WM_STRUT (its first four); all zero reserves nothing.
bool SetWindowStrut(const TX11Display& display, TX11Window window, const std::array<long, 12>& strut);
bool RemoveWindowStrut(const TX11Display& display, TX11Window window);

enum class TWindowState { KeepAbove, Sticky, SkipTaskbar, SkipPager, FullScreen };
// Adds or removes the states: on an unmapped window in its _NET_WM_STATE, on a mapped one through the
// manager's client message.
bool ChangeWindowStates(const TX11Display& display, TX11Window window, const std::vector<TWindowState>& states,
                        bool add);
// Whether the window's _NET_WM_STATE holds the state; false for a window that is gone.
bool HasWindowState(const TX11Display& display, TX11Window window, TWindowState state);

} // namespace sv::x11
