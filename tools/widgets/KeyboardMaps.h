#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace sv {

// The virtual-key codes the on-screen keyboard acts on itself; every other code types a character.
inline constexpr std::uint16_t kVkBackspace = 0x08;
inline constexpr std::uint16_t kVkTab = 0x09;
inline constexpr std::uint16_t kVkEnter = 0x0D;
inline constexpr std::uint16_t kVkShift = 0x10;
inline constexpr std::uint16_t kVkCtrl = 0x11;
inline constexpr std::uint16_t kVkAlt = 0x12;
inline constexpr std::uint16_t kVkCapsLock = 0x14;
inline constexpr std::uint16_t kVkSpace = 0x20;
inline constexpr std::uint16_t kVkPageUp = 0x21;
inline constexpr std::uint16_t kVkPageDown = 0x22;
inline constexpr std::uint16_t kVkEnd = 0x23;
inline constexpr std::uint16_t kVkHome = 0x24;
inline constexpr std::uint16_t kVkLeft = 0x25;
inline constexpr std::uint16_t kVkUp = 0x26;
inline constexpr std::uint16_t kVkRight = 0x27;
inline constexpr std::uint16_t kVkDown = 0x28;
inline constexpr std::uint16_t kVkDelete = 0x2E;
inline constexpr std::uint16_t kVkAltGr = 0x1112;

inline constexpr int kKeyboardRows = 5;
inline constexpr int kKeyboardColumns = 15;
inline constexpr int kKeyCount = 68;
// Keys per row, top to bottom.
inline constexpr std::array<int, kKeyboardRows> kKeysInRow = {15, 15, 14, 14, 10};

// 5 rows of 15 virtual-key codes, 0 where a row has no key.
using TKeyboardMap = std::array<std::array<std::uint16_t, kKeyboardColumns>, kKeyboardRows>;

enum class TKeyboardMapId {
    English,
    German,
    SwissGerman,
    French,
    Spanish,
    Romanian,
    Cyrillic,
    Greek,
    Italian,
    Swedish,
    Polish,
    Turkish,
    Japanese,
};

const TKeyboardMap& KeyboardMap(TKeyboardMapId id);
// The arrangement for an XKB layout name ("de", "de(nodeadkeys)"); unknown layouts get the English one.
TKeyboardMapId KeyboardMapForLayout(const QString& layout);
// The layouts the mapping names, for a desktop that reports none of its own.
const std::array<const char*, 15>& MappedLayouts();

// The XKB name of the physical key at a key index (0..67 in creation order, row by row).
const char* KeyNameAt(int index);

} // namespace sv
