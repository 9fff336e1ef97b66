#pragma once

#include "platform/x11/X11Display.h"

#include <cstdint>
#include <optional>

namespace sv::x11 {

// The modifier masks of the X protocol.
inline constexpr unsigned kX11ShiftMask = 1u << 0;
inline constexpr unsigned kX11LockMask = 1u << 1;
inline constexpr unsigned kX11ControlMask = 1u << 2;
inline constexpr unsigned kX11Mod1Mask = 1u << 3; // Alt
inline constexpr unsigned kX11Mod2Mask = 1u << 4; // NumLock on the usual maps

struct TX11KeyCombination
{
    TX11KeySym KeySym = 0;
    unsigned Modifiers = 0;
};

// The key symbol of a Windows virtual-key code; none for codes without a counterpart.
std::optional<TX11KeySym> VirtualKeyToKeySym(std::uint8_t virtualKey);

// A shortcut value (virtual-key code in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt) as key
// symbol and modifier mask; none for 0 or an unknown key.
std::optional<TX11KeyCombination> ShortcutToX11(std::uint16_t shortcut);

// The key symbol that types a character: Latin-1 symbols are the code itself, others the Unicode range.
TX11KeySym CharacterToKeySym(char32_t character);

} // namespace sv::x11
