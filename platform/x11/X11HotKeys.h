#pragma once

#include "platform/x11/X11Display.h"

#include <cstdint>
#include <functional>
#include <map>

namespace sv::x11 {

// System-wide hot keys, grabbed on the root window through a connection of their own. The owner watches
// Socket() (a QSocketNotifier) and calls DispatchPending, which reports each pressed hot key by its
// identifier. Every grab is made also with NumLock and CapsLock on, so that those locks do not hide it.
class TX11HotKeys
{
public:
    TX11HotKeys();
    TX11HotKeys(const TX11HotKeys&) = delete;
    TX11HotKeys& operator=(const TX11HotKeys&) = delete;
    // Releases every grab that is still held.
    ~TX11HotKeys();

    bool IsAvailable() const noexcept { return m_display.IsOpen(); }
    // False without a display, for a shortcut without an X key, and when another client holds it.
    bool Register(int identifier, std::uint16_t shortcut);
    // False when the identifier holds no grab.
    bool Unregister(int identifier);
    bool IsRegistered(int identifier) const { return m_grabs.contains(identifier); }

    // The connection's file descriptor, or -1 without a display.
    int Socket() const;
    // Reads the queued events and calls onHotKey for every hot-key press; returns how many there were.
    int DispatchPending(const std::function<void(int identifier)>& onHotKey);

private:
    struct TGrab
    {
        int KeyCode = 0;
        unsigned Modifiers = 0;
    };

    void Ungrab(const TGrab& grab);

    TX11Display m_display;
    std::map<int, TGrab> m_grabs;
};

} // namespace sv::x11
