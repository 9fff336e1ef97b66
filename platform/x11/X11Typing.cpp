/*
 * Sends key, button and motion events through the XTest extension and reads or sets Caps Lock.
 * TypeText looks symbols up in the core keyboard map, read once per call; TypeCharacter searches
 * the XKB layout group in use, with its further levels. A symbol without a key gets an unused key
 * code, mapped to it on the server and recorded in m_borrowed. That record outlives the call, so
 * later calls reuse the code until RestoreKeyboardMap, or a shortage of spare codes, gives it
 * back.
 */
#include "platform/x11/X11Typing.h"

#include "platform/x11/X11Keys.h"

#include <QList>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <openssl/crypto.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <vector>

namespace sv::x11 {

namespace {

// A key of the core map, where Shift chooses between the first two symbols of a code; further
// levels need a TLayoutStroke.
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
            // The map is one flat copy, m_symbolsPerCode entries for each code from m_minCode up.
            // When the server returns none it stays empty, and IsValid is false.
            m_map.assign(map, map + static_cast<std::size_t>((m_maxCode - m_minCode + 1) * m_symbolsPerCode));
            XFree(map);
        }
    }

    // At least two symbols per code, because StrokeFor reads and Borrow writes the entries 0 and
    // 1. Callers check this before they ask for a stroke.
    bool IsValid() const { return !m_map.empty() && m_symbolsPerCode >= 2; }

    // A key code of the typist's own for the symbol: one borrowed before, or a spare one borrowed now.
    std::optional<TKeyStroke> SpareStroke(KeySym keySym)
    {
        if (const auto borrowed = m_typist.m_borrowed.find(keySym); borrowed != m_typist.m_borrowed.end())
            return TKeyStroke{static_cast<KeyCode>(borrowed->second), false};
        return Borrow(keySym);
    }

    // Goes up from the lowest code and takes the first hit, trying the plain symbol of a code
    // before its shifted one. Codes borrowed earlier are found here as well, since the map
    // contains them.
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
    // With m_minCode 8 and 7 symbols per code, the entries of code 38 start at (38 - 8) * 7 = 210.
    // The code must lie between m_minCode and m_maxCode.
    KeySym* SymbolsOf(int code) { return &m_map[static_cast<std::size_t>((code - m_minCode) * m_symbolsPerCode)]; }

    bool IsSpare(int code)
    {
        const KeySym* symbols = SymbolsOf(code);
        for (int i = 0; i < m_symbolsPerCode; ++i)
            if (symbols[i] != NoSymbol)
                return false;
        return true;
    }

    // Maps an unused code to the symbol, both on the server and in m_map, so that the next search
    // sees the code as taken. The retry after giving codes back happens at most once, because
    // m_borrowed is empty by then.
    std::optional<TKeyStroke> Borrow(KeySym keySym)
    {
        int spare = -1;
        // Searched from the top, so the highest unused code is taken first.
        for (int code = m_maxCode; code >= m_minCode && spare < 0; --code)
            if (IsSpare(code))
                spare = code;
        if (spare < 0) {
            // Every spare code is taken: give the borrowed ones back and start over.
            if (!m_typist.HasBorrowedKeys())
                return std::nullopt;
            // The rows are emptied in m_map before RestoreKeyboardMap clears m_borrowed, which
            // tells which rows they are. Without this the retry would still see the codes as
            // taken.
            for (const auto& [borrowedSym, code] : m_typist.m_borrowed)
                std::fill_n(SymbolsOf(code), m_symbolsPerCode, NoSymbol);
            m_typist.RestoreKeyboardMap();
            return Borrow(keySym);
        }
        KeySym* symbols = SymbolsOf(spare);
        // The same symbol with and without Shift, so that a Shift key held down does not change
        // what is typed.
        symbols[0] = keySym;
        symbols[1] = keySym;
        XChangeKeyboardMapping(m_display, spare, m_symbolsPerCode, symbols, 1);
        // Waits until the server has processed the new mapping, before a key event uses the code.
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

// Shift goes down before the key and up after it, so that it covers the whole stroke. The last
// argument of the XTest calls is a delay in milliseconds; CurrentTime is 0, so there is none.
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

// Gives the borrowed codes back by mapping them to nothing again. A second call does nothing,
// since m_borrowed is empty afterwards.
void TX11Typist::RestoreKeyboardMap()
{
    if (m_borrowed.empty() || !m_display.IsOpen())
        return;
    TX11ErrorTrap trap(m_display);
    int minCode = 0, maxCode = 0, symbolsPerCode = 0;
    XDisplayKeycodes(m_display.Handle(), &minCode, &maxCode);
    // Only the number of symbols per code is wanted here, so the mapping of a single code is
    // fetched and dropped.
    XFree(XGetKeyboardMapping(m_display.Handle(), static_cast<KeyCode>(minCode), 1, &symbolsPerCode));
    // At least one entry, so that empty.data() has a NoSymbol to pass.
    std::vector<KeySym> empty(static_cast<std::size_t>(std::max(symbolsPerCode, 1)), NoSymbol);
    for (const auto& [keySym, code] : m_borrowed)
        XChangeKeyboardMapping(m_display.Handle(), code, static_cast<int>(empty.size()), empty.data(), 1);
    m_borrowed.clear();
}

// True means that the server reported no error; characters that were skipped do not turn it into
// false. Codes borrowed on the way stay mapped after the return.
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
        // One entry per code point, so a character outside the basic plane, two QChars in the
        // string, is typed as one.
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
        // Errors arrive asynchronously; the sync brings in those of the events sent so far before
        // the trap is asked.
        XSync(handle, False);
    }
    return !trap.Failed();
}

namespace {

bool ServerHasXTest(Display* handle)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XTestQueryExtension(handle, &eventBase, &errorBase, &major, &minor) != 0;
}

// Unlike TKeyStroke, carries a whole modifier mask, so it can also reach levels such as that of
// AltGr.
struct TLayoutStroke
{
    KeyCode Code = 0;
    unsigned Modifiers = 0;
};

// The real modifiers that select the level of the key in the group; none when only a lock (Caps Lock,
// Num Lock) would, since the player does not touch those.
std::optional<unsigned> ModifiersOfLevel(XkbDescPtr xkb, int code, int group, int level)
{
    if (level == 0)
        return 0u;
    // The key type lists which modifiers lead to which level. Inactive entries are passed over,
    // and the first entry that fits wins.
    const XkbKeyTypePtr type = XkbKeyKeyType(xkb, code, group);
    for (int i = 0; i < type->map_count; ++i) {
        const XkbKTMapEntryRec& entry = type->map[i];
        if (entry.active && entry.level == level && (entry.mods.mask & (LockMask | Mod2Mask)) == 0)
            return static_cast<unsigned>(entry.mods.mask);
    }
    return std::nullopt;
}

// The key and level of the symbol in the layout group in use, with the fewest modifiers.
std::optional<TLayoutStroke> FindInLayout(Display* display, KeySym keySym)
{
    // The deleter frees the whole description, with the key types and symbols in it, on each
    // return path.
    const std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)> xkb(
        XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd),
        [](XkbDescPtr map) { XkbFreeKeyboard(map, 0, True); });
    if (!xkb)
        return std::nullopt;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    std::optional<TLayoutStroke> best;
    for (int code = xkb->min_key_code; code <= xkb->max_key_code; ++code) {
        const int groups = XkbKeyNumGroups(xkb.get(), code);
        if (groups == 0)
            continue;
        // A key with fewer groups than the current one is read in its first: with group 1 in use,
        // a key that has a single group is looked up in group 0.
        const int group = state.group < groups ? state.group : 0;
        const int width = XkbKeyGroupWidth(xkb.get(), code, group);
        for (int level = 0; level < width; ++level) {
            if (XkbKeySymEntry(xkb.get(), code, level, group) != keySym)
                continue;
            const std::optional<unsigned> modifiers = ModifiersOfLevel(xkb.get(), code, group, level);
            // Only strictly fewer modifiers replace the best, so on a tie the lower key code
            // stays. AltGr alone (0x80, one bit) beats Shift with AltGr (0x81, two bits).
            if (modifiers && (!best || std::popcount(*modifiers) < std::popcount(best->Modifiers)))
                best = TLayoutStroke{static_cast<KeyCode>(code), *modifiers};
            break;
        }
        // Nothing needs fewer than no modifiers, so the search can end here.
        if (best && best->Modifiers == 0)
            break;
    }
    return best;
}

// The key codes that hold the modifiers, in the order of the mask's bits (Shift, Control, Alt, ...,
// the AltGr level's Mod5); none when a modifier has no key.
std::optional<std::vector<KeyCode>> ModifierKeys(Display* display, unsigned modifiers)
{
    std::vector<KeyCode> keys;
    if (modifiers == 0)
        return keys;
    const std::unique_ptr<XModifierKeymap, int (*)(XModifierKeymap*)> map(XGetModifierMapping(display),
                                                                          XFreeModifiermap);
    if (!map)
        return std::nullopt;
    for (int bit = 0; bit < 8; ++bit) {
        if ((modifiers & (1u << bit)) == 0)
            continue;
        KeyCode key = 0;
        // The map has eight rows of max_keypermod codes, with 0 for an empty slot. With 4 codes
        // per row, Mod5 (bit 7) starts at index 28; the first code that is not 0 is taken.
        for (int i = 0; i < map->max_keypermod && key == 0; ++i)
            key = map->modifiermap[bit * map->max_keypermod + i];
        if (key == 0)
            return std::nullopt;
        keys.push_back(key);
    }
    return keys;
}

} // namespace

bool TX11Typist::HasXTest() const
{
    return m_display.IsOpen() && ServerHasXTest(m_display.Handle());
}

// Prefers the key of the current layout with its modifiers, and uses a spare code when
// spareKeyOnly asks for it, the layout lacks the symbol or a modifier has no key. whileDown runs
// between press and release, and does not run when the character is skipped.
bool TX11Typist::TypeCharacter(char32_t character, bool spareKeyOnly, const std::function<void()>& whileDown)
{
    if (!HasXTest())
        return false;
    Display* handle = m_display.Handle();
    TX11ErrorTrap trap(m_display);
    const KeySym keySym = CharacterToKeySym(character);
    KeyCode code = 0;
    std::vector<KeyCode> modifiers;
    const std::optional<TLayoutStroke> inLayout = spareKeyOnly ? std::nullopt : FindInLayout(handle, keySym);
    const std::optional<std::vector<KeyCode>> modifierKeys =
        inLayout ? ModifierKeys(handle, inLayout->Modifiers) : std::nullopt;
    if (inLayout && modifierKeys) {
        code = inLayout->Code;
        modifiers = *modifierKeys;
    } else {
        TKeyboardMap keyboard(handle, *this);
        const std::optional<TKeyStroke> spare = keyboard.IsValid() ? keyboard.SpareStroke(keySym) : std::nullopt;
        // A character that can be typed neither way is skipped rather than typed wrong.
        if (!spare)
            return !trap.Failed();
        code = spare->Code;
    }
    for (const KeyCode modifier : modifiers)
        XTestFakeKeyEvent(handle, modifier, True, CurrentTime);
    XTestFakeKeyEvent(handle, code, True, CurrentTime);
    // Sends the buffered press out before whileDown runs; otherwise it could wait in Xlib's buffer
    // until the release.
    XFlush(handle);
    if (whileDown)
        whileDown();
    XTestFakeKeyEvent(handle, code, False, CurrentTime);
    // Released in the reverse order, so that the modifier pressed first is held longest.
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        XTestFakeKeyEvent(handle, *modifier, False, CurrentTime);
    XSync(handle, False);
    return !trap.Failed();
}

// Sends one half of a stroke: a press needs a second call with down false, or the key stays down.
// No modifiers are added, even when the symbol sits on a shifted level.
bool TX11Typist::KeyEvent(TX11KeySym keySym, bool down)
{
    if (!HasXTest())
        return false;
    Display* handle = m_display.Handle();
    TX11ErrorTrap trap(m_display);
    KeyCode code = XKeysymToKeycode(handle, keySym);
    if (code == 0) {
        TKeyboardMap keyboard(handle, *this);
        // SpareStroke looks in m_borrowed first, so the release gets the same code as the press
        // while the borrowing lasts.
        const std::optional<TKeyStroke> spare = keyboard.IsValid() ? keyboard.SpareStroke(keySym) : std::nullopt;
        if (!spare)
            return false;
        code = spare->Code;
    }
    XTestFakeKeyEvent(handle, code, down ? True : False, CurrentTime);
    XSync(handle, False);
    return !trap.Failed();
}

bool TX11Typist::CapsLockOn() const
{
    if (!m_display.IsOpen())
        return false;
    Display* handle = m_display.Handle();
    Bool on = False;
    const Atom capsLock = XInternAtom(handle, "Caps Lock", False);
    // The indicator is asked first; the locked modifiers decide only when the server has no
    // indicator of that name.
    if (XkbGetNamedIndicator(handle, capsLock, nullptr, &on, nullptr, nullptr))
        return on != False;
    XkbStateRec state{};
    return XkbGetState(handle, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask) != 0;
}

bool TX11Typist::SetCapsLock(bool on)
{
    if (!m_display.IsOpen())
        return false;
    // Only the Lock bit is affected, and the result tells that the request was sent, not that the
    // state changed.
    const bool sent = XkbLockModifiers(m_display.Handle(), XkbUseCoreKbd, LockMask, on ? LockMask : 0) != 0;
    m_display.Sync();
    return sent;
}

bool TX11Typist::PrimaryButtonEvent(bool down)
{
    if (!HasXTest())
        return false;
    Display* handle = m_display.Handle();
    // Swapped buttons: the physical button that the pointer map turns into the primary one.
    unsigned char map[32] = {};
    const int buttons = XGetPointerMapping(handle, map, static_cast<int>(sizeof(map)));
    // XTest events pass through the pointer map as real ones do. With the map 3, 2, 1 the primary
    // button is physical button 3; if no entry is 1, button 1 is used.
    unsigned int physical = 1;
    for (int i = 0; i < buttons; ++i)
        if (map[i] == 1) {
            physical = static_cast<unsigned int>(i + 1);
            break;
        }
    TX11ErrorTrap trap(m_display);
    XTestFakeButtonEvent(handle, physical, down ? True : False, CurrentTime);
    XSync(handle, False);
    return !trap.Failed();
}

bool TX11Typist::MovePointer(const QPoint& screenPoint)
{
    if (!HasXTest())
        return false;
    TX11ErrorTrap trap(m_display);
    // Screen -1 means the one the pointer is on; the coordinates are absolute positions on its
    // root.
    XTestFakeMotionEvent(m_display.Handle(), -1, screenPoint.x(), screenPoint.y(), CurrentTime);
    XSync(m_display.Handle(), False);
    return !trap.Failed();
}

QPoint TX11Typist::PointerPosition() const
{
    if (!m_display.IsOpen())
        return {};
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    // The call returns False when the pointer is on another screen than this root; the result is
    // then (0, 0), as without a display.
    if (!XQueryPointer(m_display.Handle(), m_display.Root(), &root, &child, &rootX, &rootY, &x, &y, &mask))
        return {};
    return QPoint(rootX, rootY);
}

} // namespace sv::x11
