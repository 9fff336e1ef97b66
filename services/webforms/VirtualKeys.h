#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace sv {

// A special key of auto-complete sequences: the token as written, the virtual-key code and the key-event
// flags (1 = extended key).
struct TVirtualKeyRec
{
    const char* Caption;
    std::uint8_t bVk;
    std::uint32_t dwFlags;
};

inline constexpr std::uint32_t kKeyEventExtended = 1;

inline constexpr std::array<TVirtualKeyRec, 11> VirtualKeys{{
    {"<TAB>", 9, 0},
    {"<ENTER>", 13, 0},
    {"<SPACE>", 32, 0},
    {"<ARROW_LEFT>", 0x25, kKeyEventExtended},
    {"<ARROW_UP>", 0x26, kKeyEventExtended},
    {"<ARROW_RIGHT>", 0x27, kKeyEventExtended},
    {"<ARROW_DOWN>", 0x28, kKeyEventExtended},
    {"<HOME>", 0x24, kKeyEventExtended},
    {"<END>", 0x23, kKeyEventExtended},
    {"<DELETE>", 0x2E, kKeyEventExtended},
    {"<BACKSPACE>", 8, 0},
}};

// The row whose caption equals the token (case ignored), or null.
const TVirtualKeyRec* FindVirtualKey(const QString& token);

} // namespace sv
