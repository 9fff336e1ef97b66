/*
 * Translates Windows virtual-key codes, shortcut values and characters into X key symbols, by
 * arithmetic on code ranges and one table. ShortcutToX11 builds on VirtualKeyToKeySym and adds the
 * modifier mask; CharacterToKeySym stands apart and takes Unicode code points. Nothing here needs
 * a connection to the server.
 */
#include "platform/x11/X11Keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <array>
#include <utility>

namespace sv::x11 {

namespace {

// The codes outside the ranges that VirtualKeyToKeySym computes; it searches them last, from front
// to back.
constexpr std::array<std::pair<std::uint8_t, TX11KeySym>, 37> kNamedKeys{{
    {0x08, XK_BackSpace},  {0x09, XK_Tab},          {0x0D, XK_Return},     {0x13, XK_Pause},
    {0x1B, XK_Escape},     {0x20, XK_space},        {0x21, XK_Prior},      {0x22, XK_Next},
    {0x23, XK_End},        {0x24, XK_Home},         {0x25, XK_Left},       {0x26, XK_Up},
    {0x27, XK_Right},      {0x28, XK_Down},         {0x2C, XK_Print},      {0x2D, XK_Insert},
    {0x2E, XK_Delete},     {0x6A, XK_KP_Multiply},  {0x6B, XK_KP_Add},     {0x6D, XK_KP_Subtract},
    {0x6E, XK_KP_Decimal}, {0x6F, XK_KP_Divide},    {0x90, XK_Num_Lock},   {0x91, XK_Scroll_Lock},
    {0xBA, XK_semicolon},  {0xBB, XK_equal},        {0xBC, XK_comma},      {0xBD, XK_minus},
    {0xBE, XK_period},     {0xBF, XK_slash},        {0xC0, XK_grave},      {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},  {0xDD, XK_bracketright}, {0xDE, XK_apostrophe}, {0x14, XK_Caps_Lock},
    {0x5D, XK_Menu},
}};

} // namespace

std::optional<TX11KeySym> VirtualKeyToKeySym(std::uint8_t virtualKey)
{
    // Letters give the lower-case symbol, the one a key has without Shift: 0x43 ('C') becomes XK_a
    // + 2, which is XK_c.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return XK_0 + (virtualKey - '0');
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return XK_KP_0 + (virtualKey - 0x60);
    // 0x70 to 0x87 are 24 codes, F1 to F24.
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return XK_F1 + (virtualKey - 0x70);
    for (const auto& [code, keySym] : kNamedKeys)
        if (code == virtualKey)
            return keySym;
    return std::nullopt;
}

std::optional<TX11KeyCombination> ShortcutToX11(std::uint16_t shortcut)
{
    const std::optional<TX11KeySym> keySym = VirtualKeyToKeySym(static_cast<std::uint8_t>(shortcut & 0xFF));
    if (!keySym)
        return std::nullopt;
    // For example, 0x6043 becomes XK_c with kX11ShiftMask | kX11ControlMask, 0x05.
    TX11KeyCombination combination{*keySym, 0};
    if (shortcut & 0x2000)
        combination.Modifiers |= kX11ShiftMask;
    if (shortcut & 0x4000)
        combination.Modifiers |= kX11ControlMask;
    if (shortcut & 0x8000)
        combination.Modifiers |= kX11Mod1Mask;
    return combination;
}

TX11KeySym CharacterToKeySym(char32_t character)
{
    if (character == U'\n' || character == U'\r')
        return XK_Return;
    if (character == U'\t')
        return XK_Tab;
    if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF))
        return character;
    // The euro sign, U+20AC, becomes 0x010020AC, while U+00E9 was returned above as plain 0xE9.
    return 0x01000000u | character;
}

} // namespace sv::x11
