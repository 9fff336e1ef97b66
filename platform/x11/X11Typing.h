#pragma once

#include "platform/x11/X11Display.h"

#include <QString>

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

private:
    friend class TKeyboardMap;

    const TX11Display& m_display;
    std::map<unsigned long, int> m_borrowed; // key symbol -> key code
};

} // namespace sv::x11
