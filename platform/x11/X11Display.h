#pragma once

#include <cstdint>
#include <memory>

// Xlib's types stay out of our headers: its macros (None, Bool, Status) clash with Qt.
struct _XDisplay;

namespace sv::x11 {

using TX11Window = unsigned long;
using TX11KeySym = unsigned long;

// A connection of our own to the X server named by DISPLAY. Where there is none (a Wayland session
// without XWayland, offscreen tests) IsOpen is false and every routine that takes the connection
// reports failure instead of touching it.
class TX11Display
{
public:
    TX11Display();
    TX11Display(const TX11Display&) = delete;
    TX11Display& operator=(const TX11Display&) = delete;
    ~TX11Display();

    bool IsOpen() const noexcept { return m_display != nullptr; }
    _XDisplay* Handle() const noexcept { return m_display; }
    TX11Window Root() const;
    // Sends what is queued and waits until the server has handled it.
    void Sync() const;

private:
    _XDisplay* m_display = nullptr;
};

// Collects the protocol errors of the requests made while it lives, instead of Xlib's default of ending
// the program; Failed() waits for the server's answers first.
class TX11ErrorTrap
{
public:
    explicit TX11ErrorTrap(const TX11Display& display);
    TX11ErrorTrap(const TX11ErrorTrap&) = delete;
    TX11ErrorTrap& operator=(const TX11ErrorTrap&) = delete;
    ~TX11ErrorTrap();

    bool Failed();

private:
    const TX11Display& m_display;
    int (*m_previous)(_XDisplay*, void*) = nullptr;
    TX11ErrorTrap* m_outer = nullptr;
    bool m_outerFailed = false;
};

} // namespace sv::x11
