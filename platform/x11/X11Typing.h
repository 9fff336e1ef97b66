#pragma once

#include "platform/x11/X11Display.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <map>

namespace sv::x11 {

// Types text into the window that has the keyboard focus, one key press and release per character.
// A character without a key on the current map gets a spare key code mapped to it. Those stay mapped
// until RestoreKeyboardMap (or the typist's end): receivers fetch the new map only when they handle its
// change notice, which may come after typing has finished, and must still find the characters there.
class TX11Typist
{
public:
    explicit TX11Typist(const TX11Display& display) : m_display(display) {}
    TX11Typist(const TX11Typist&) = delete;
    TX11Typist& operator=(const TX11Typist&) = delete;
    ~TX11Typist() { RestoreKeyboardMap(); }

    // The text, then Enter when asked. False without a display or the XTest extension.
    bool TypeText(const QString& text, bool pressEnter);
    bool HasBorrowedKeys() const noexcept { return !m_borrowed.empty(); }
    // Gives the borrowed key codes their empty mapping back.
    void RestoreKeyboardMap();

    // Whether the server takes synthesized input (the XTest extension).
    bool HasXTest() const;

    // The pieces the auto-complete player is made of. Each is false without a display or XTest.
    // One character: the key and level that give it in the layout group in use (pressing Shift or
    // AltGr as the level asks), else a spare key code; spareKeyOnly takes the spare code for every
    // character. whileDown runs between the key's press and its release.
    bool TypeCharacter(char32_t character, bool spareKeyOnly, const std::function<void()>& whileDown = {});
    // A key by its symbol (Tab, Control_L, Insert, ...), pressed or released.
    bool KeyEvent(TX11KeySym keySym, bool down);
    // Caps Lock as its indicator shows it, and locked or unlocked as the key would.
    bool CapsLockOn() const;
    bool SetCapsLock(bool on);
    // The primary (or secondary) button as the user's pointer map has it, pressed or released at the
    // pointer's place.
    bool PrimaryButtonEvent(bool down);
    bool MovePointer(const QPoint& screenPoint);
    QPoint PointerPosition() const;

private:
    friend class TKeyboardMap;

    const TX11Display& m_display;
    std::map<unsigned long, int> m_borrowed; // key symbol -> key code
};

} // namespace sv::x11
