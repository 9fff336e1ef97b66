#pragma once

#include "platform/x11/X11Display.h"

#include <QRect>

#include <optional>

namespace sv::x11 {

// Follows the active window and tells whether it is full-screen, through a connection of its own that
// listens to the root's _NET_ACTIVE_WINDOW and to the active window's state and geometry. The owner
// watches Socket() (a QSocketNotifier) and calls DispatchPending.
class TX11FullScreenWatch
{
public:
    TX11FullScreenWatch();
    TX11FullScreenWatch(const TX11FullScreenWatch&) = delete;
    TX11FullScreenWatch& operator=(const TX11FullScreenWatch&) = delete;
    ~TX11FullScreenWatch();

    bool IsAvailable() const noexcept { return m_display.IsOpen(); }
    // The connection's file descriptor, or -1 without a display.
    int Socket() const;
    // Reads the queued events and follows the active window; true when FullScreenWindow() changed.
    bool DispatchPending();
    // The active window's rectangle on the root in device pixels, while it is full-screen.
    const std::optional<QRect>& FullScreenWindow() const noexcept { return m_fullScreen; }

private:
    void Follow();

    TX11Display m_display;
    unsigned long m_activeAtom = 0;
    unsigned long m_stateAtom = 0;
    TX11Window m_active = 0;
    std::optional<QRect> m_fullScreen;
};

} // namespace sv::x11
