/*
 * Checks the X11 layer where no server is needed: first that its routines fail quietly without a
 * connection, then the pure conversions from shortcuts and characters to X key symbols.
 */
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11Keys.h"
#include "platform/x11/X11Typing.h"
#include "platform/x11/X11Windows.h"

#include <X11/keysym.h>

#include <cstdlib>

#include <gtest/gtest.h>

namespace sv::x11 {
namespace {

// A session without an X server (Wayland without XWayland, offscreen runs) gets failures, not a crash.
TEST(X11WithoutDisplay, EveryRoutineReportsFailure)
{
    // DISPLAY is empty only while the two objects are constructed and is put back before the
    // checks, so later tests in the process find it unchanged. The objects have to settle in their
    // constructors whether they are connected.
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", "");
    TX11Display display;
    TX11HotKeys hotKeys;
    qputenv("DISPLAY", saved);

    EXPECT_FALSE(display.IsOpen());
    EXPECT_FALSE(TX11Typist(display).TypeText(QStringLiteral("secret"), true));
    EXPECT_FALSE(FindProcessWindow(display, 1).has_value());
    EXPECT_TRUE(ListTopLevelWindows(display).isEmpty());
    EXPECT_FALSE(ActivateWindow(display, 42));
    EXPECT_FALSE(hotKeys.IsAvailable());
    EXPECT_FALSE(hotKeys.Register(214, 0x4000 | 'R'));
    EXPECT_EQ(hotKeys.Socket(), -1);
}

struct TShortcutCase
{
    // The low byte is the key and the high bits are modifiers: in the cases below 0x2000 gives
    // Shift, 0x4000 Control and 0x8000 Mod1.
    std::uint16_t Shortcut;
    TX11KeySym KeySym;
    unsigned Modifiers;
};

class ShortcutKeys : public ::testing::TestWithParam<TShortcutCase>
{};

TEST_P(ShortcutKeys, SplitIntoKeyAndModifiers)
{
    const std::optional<TX11KeyCombination> combination = ShortcutToX11(GetParam().Shortcut);
    ASSERT_TRUE(combination.has_value());
    EXPECT_EQ(combination->KeySym, GetParam().KeySym);
    EXPECT_EQ(combination->Modifiers, GetParam().Modifiers);
}

// Letters map to the lower-case symbol, so 'R' gives XK_r; Shift appears only in the modifiers.
INSTANTIATE_TEST_SUITE_P(Shortcuts, ShortcutKeys,
                         ::testing::Values(TShortcutCase{0x4000 | 0x8000 | 'R', XK_r, kX11ControlMask | kX11Mod1Mask},
                                           TShortcutCase{0x2000 | 0x4000 | '5', XK_5, kX11ShiftMask | kX11ControlMask},
                                           TShortcutCase{0x8000 | 0x7B, XK_F12, kX11Mod1Mask},
                                           TShortcutCase{0x2000 | 0x2E, XK_Delete, kX11ShiftMask},
                                           TShortcutCase{0x0D, XK_Return, 0}));

// A modifier alone, such as 0x4000, has a zero key byte and so no key; 0xFF is a key byte without
// an X counterpart.
TEST(ShortcutKeys, UnknownOrEmptyShortcutsHaveNoKey)
{
    EXPECT_FALSE(ShortcutToX11(0).has_value());
    EXPECT_FALSE(ShortcutToX11(0x4000).has_value());
    EXPECT_FALSE(ShortcutToX11(0x4000 | 0xFF).has_value());
}

// In Latin-1 the symbol equals the character code, so é is 0xE9. Beyond it X adds 0x1000000 to the
// code point: 0x20AC becomes 0x10020AC. Tab is a control character and has a symbol of its own.
TEST(CharacterKeys, LatinOneDirectOthersInTheUnicodeRange)
{
    EXPECT_EQ(CharacterToKeySym(U'a'), static_cast<TX11KeySym>(XK_a));
    EXPECT_EQ(CharacterToKeySym(U'\u00e9'), static_cast<TX11KeySym>(XK_eacute));
    EXPECT_EQ(CharacterToKeySym(U'\u20ac'), 0x10020ACu);
    EXPECT_EQ(CharacterToKeySym(U'\t'), static_cast<TX11KeySym>(XK_Tab));
}

} // namespace
} // namespace sv::x11
