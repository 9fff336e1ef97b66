#include "platform/x11/X11Typing.h"

#include "platform/x11/X11Keys.h"

#include <QList>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <openssl/crypto.h>

#include <algorithm>
#include <vector>

namespace sv::x11 {

namespace {

struct TKeyStroke
{
    KeyCode Code = 0;
    bool Shift = false;
};

} // namespace

// The keyboard map as it is when typing begins; the typist's borrowed codes show up in it as mapped.
class TKeyboardMap
{
public:
    TKeyboardMap(Display* display, TX11Typist& typist) : m_display(display), m_typist(typist)
    {
        XDisplayKeycodes(display, &m_minCode, &m_maxCode);
        KeySym* map =
            XGetKeyboardMapping(display, static_cast<KeyCode>(m_minCode), m_maxCode - m_minCode + 1, &m_symbolsPerCode);
        if (map) {
            m_map.assign(map, map + static_cast<std::size_t>((m_maxCode - m_minCode + 1) * m_symbolsPerCode));
            XFree(map);
        }
    }

    bool IsValid() const { return !m_map.empty() && m_symbolsPerCode >= 2; }

    std::optional<TKeyStroke> StrokeFor(KeySym keySym)
    {
        for (int code = m_minCode; code <= m_maxCode; ++code) {
            const KeySym* symbols = SymbolsOf(code);
            if (symbols[0] == keySym)
                return TKeyStroke{static_cast<KeyCode>(code), false};
            if (symbols[1] == keySym)
                return TKeyStroke{static_cast<KeyCode>(code), true};
        }
        return Borrow(keySym);
    }

private:
    KeySym* SymbolsOf(int code) { return &m_map[static_cast<std::size_t>((code - m_minCode) * m_symbolsPerCode)]; }

    bool IsSpare(int code)
    {
        const KeySym* symbols = SymbolsOf(code);
        for (int i = 0; i < m_symbolsPerCode; ++i)
            if (symbols[i] != NoSymbol)
                return false;
        return true;
    }

    std::optional<TKeyStroke> Borrow(KeySym keySym)
    {
        int spare = -1;
        for (int code = m_maxCode; code >= m_minCode && spare < 0; --code)
            if (IsSpare(code))
                spare = code;
        if (spare < 0) {
            // Every spare code is taken: give the borrowed ones back and start over.
            if (!m_typist.HasBorrowedKeys())
                return std::nullopt;
            for (const auto& [borrowedSym, code] : m_typist.m_borrowed)
                std::fill_n(SymbolsOf(code), m_symbolsPerCode, NoSymbol);
            m_typist.RestoreKeyboardMap();
            return Borrow(keySym);
        }
        KeySym* symbols = SymbolsOf(spare);
        symbols[0] = keySym;
        symbols[1] = keySym;
        XChangeKeyboardMapping(m_display, spare, m_symbolsPerCode, symbols, 1);
        XSync(m_display, False);
        m_typist.m_borrowed.emplace(keySym, spare);
        return TKeyStroke{static_cast<KeyCode>(spare), false};
    }

    Display* m_display;
    TX11Typist& m_typist;
    int m_minCode = 0;
    int m_maxCode = 0;
    int m_symbolsPerCode = 0;
    std::vector<KeySym> m_map;
};

namespace {

void Press(Display* display, const TKeyStroke& stroke, KeyCode shiftCode)
{
    if (stroke.Shift)
        XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, stroke.Code, True, CurrentTime);
    XTestFakeKeyEvent(display, stroke.Code, False, CurrentTime);
    if (stroke.Shift)
        XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
}

} // namespace

void TX11Typist::RestoreKeyboardMap()
{
    if (m_borrowed.empty() || !m_display.IsOpen())
        return;
    TX11ErrorTrap trap(m_display);
    int minCode = 0, maxCode = 0, symbolsPerCode = 0;
    XDisplayKeycodes(m_display.Handle(), &minCode, &maxCode);
    XFree(XGetKeyboardMapping(m_display.Handle(), static_cast<KeyCode>(minCode), 1, &symbolsPerCode));
    std::vector<KeySym> empty(static_cast<std::size_t>(std::max(symbolsPerCode, 1)), NoSymbol);
    for (const auto& [keySym, code] : m_borrowed)
        XChangeKeyboardMapping(m_display.Handle(), code, static_cast<int>(empty.size()), empty.data(), 1);
    m_borrowed.clear();
}

bool TX11Typist::TypeText(const QString& text, bool pressEnter)
{
    const TX11Display& display = m_display;
    if (!display.IsOpen())
        return false;
    Display* handle = display.Handle();
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(handle, &eventBase, &errorBase, &major, &minor))
        return false;
    const KeyCode shiftCode = XKeysymToKeycode(handle, XK_Shift_L);
    TX11ErrorTrap trap(display);
    {
        TKeyboardMap keyboard(handle, *this);
        if (!keyboard.IsValid())
            return false;
        QList<uint> characters = text.toUcs4();
        for (const char32_t character : characters) {
            // A character that can be typed neither way is skipped rather than typed wrong.
            if (const std::optional<TKeyStroke> stroke = keyboard.StrokeFor(CharacterToKeySym(character)))
                Press(handle, *stroke, shiftCode);
        }
        // The text is often a password.
        OPENSSL_cleanse(characters.data(), static_cast<std::size_t>(characters.size()) * sizeof(uint));
        if (pressEnter)
            if (const std::optional<TKeyStroke> enter = keyboard.StrokeFor(XK_Return))
                Press(handle, *enter, shiftCode);
        XSync(handle, False);
    }
    return !trap.Failed();
}

} // namespace sv::x11
