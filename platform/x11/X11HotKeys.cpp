/*
 * Turns shortcuts into passive key grabs on the root window, and key presses back into
 * identifiers. Register stores each successful grab in m_grabs, DispatchPending looks the presses
 * up there, and Unregister or the destructor releases them.
 */
#include "platform/x11/X11HotKeys.h"

#include "platform/x11/X11Keys.h"

#include <X11/Xlib.h>

namespace sv::x11 {

namespace {

// XGrabKey matches the modifiers exactly, so Ctrl (0x04) takes four grabs: 0x04, 0x06, 0x14 and
// 0x16.
constexpr unsigned kLockVariants[] = {0, kX11LockMask, kX11Mod2Mask, kX11LockMask | kX11Mod2Mask};
constexpr unsigned kIgnoredLocks = kX11LockMask | kX11Mod2Mask;

} // namespace

TX11HotKeys::TX11HotKeys()
{
    if (m_display.IsOpen())
        XSelectInput(m_display.Handle(), m_display.Root(), KeyPressMask);
}

TX11HotKeys::~TX11HotKeys()
{
    for (const auto& [identifier, grab] : m_grabs)
        Ungrab(grab);
    m_display.Sync();
}

bool TX11HotKeys::Register(int identifier, std::uint16_t shortcut)
{
    if (!m_display.IsOpen() || m_grabs.contains(identifier))
        return false;
    const std::optional<TX11KeyCombination> combination = ShortcutToX11(shortcut);
    if (!combination)
        return false;
    const KeyCode keyCode = XKeysymToKeycode(m_display.Handle(), combination->KeySym);
    if (keyCode == 0)
        return false;
    const TGrab grab{keyCode, combination->Modifiers};
    // A conflict comes as a BadAccess error from the server, not in XGrabKey's return value, hence
    // the trap.
    TX11ErrorTrap trap(m_display);
    for (const unsigned locks : kLockVariants)
        XGrabKey(m_display.Handle(), keyCode, grab.Modifiers | locks, m_display.Root(), False, GrabModeAsync,
                 GrabModeAsync);
    if (trap.Failed()) {
        // Another client holds at least one variant: give back the ones we got.
        Ungrab(grab);
        return false;
    }
    m_grabs.emplace(identifier, grab);
    return true;
}

bool TX11HotKeys::Unregister(int identifier)
{
    const auto found = m_grabs.find(identifier);
    if (found == m_grabs.end())
        return false;
    // Comes before the erase, which destroys the grab passed here.
    Ungrab(found->second);
    m_grabs.erase(found);
    m_display.Sync();
    return true;
}

void TX11HotKeys::Ungrab(const TGrab& grab)
{
    TX11ErrorTrap trap(m_display);
    for (const unsigned locks : kLockVariants)
        XUngrabKey(m_display.Handle(), grab.KeyCode, grab.Modifiers | locks, m_display.Root());
}

int TX11HotKeys::Socket() const
{
    return m_display.IsOpen() ? ConnectionNumber(m_display.Handle()) : -1;
}

int TX11HotKeys::DispatchPending(const std::function<void(int identifier)>& onHotKey)
{
    if (!m_display.IsOpen())
        return 0;
    int count = 0;
    while (XPending(m_display.Handle()) > 0) {
        XEvent event;
        XNextEvent(m_display.Handle(), &event);
        if (event.type != KeyPress)
            continue;
        // With NumLock on, Ctrl arrives as 0x14; without the lock bits it is 0x04, as the grab
        // stores it.
        const unsigned modifiers = event.xkey.state & ~kIgnoredLocks;
        for (const auto& [identifier, grab] : m_grabs) {
            if (grab.KeyCode == static_cast<int>(event.xkey.keycode) && grab.Modifiers == modifiers) {
                ++count;
                onHotKey(identifier);
                // One press reports at most one identifier. Leaving at once also means that the
                // iteration does not go on after a callback that changed m_grabs.
                break;
            }
        }
    }
    return count;
}

} // namespace sv::x11
