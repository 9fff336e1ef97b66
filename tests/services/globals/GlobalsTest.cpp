/*
 * Tests settings and helpers shared by the whole program: expiry presets, the DPI factor, the
 * modal counter, the colour theme and the names of shortcut keys. Several of them keep their state
 * outside the test objects, so it lasts from one test to the next. The tests therefore put back
 * what they change: the modal counter ends at zero, ThemeTest returns to the light style, and the
 * key names are rebuilt after the translations are reset.
 */
#include "services/globals/Globals.h"
#include "services/globals/KeyNames.h"
#include "services/globals/ModalState.h"
#include "services/globals/Theme.h"
#include "services/texts/Translations.h"

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

// Counts days from 30 December 1899, so 31 December 1899 is 1 and 31 January 2024 is 45322.
double Day(int y, int m, int d)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// The current day is part of the case, so the results do not depend on the clock.
struct ExpiryCase
{
    int mode;
    QDate today;
    QDate expected; // invalid: never
};

class ExpiryPresets : public ::testing::TestWithParam<ExpiryCase>
{};

TEST_P(ExpiryPresets, GiveTheirDayNumber)
{
    const ExpiryCase& c = GetParam();
    // An expiry of "never" is stored as the largest signed 32-bit number, not as zero or an empty
    // date.
    const double expected =
        c.expected.isValid() ? Day(c.expected.year(), c.expected.month(), c.expected.day()) : 2147483647.0;
    EXPECT_DOUBLE_EQ(GetDefaultExpiryDate(c.mode, c.today), expected);
}

// The 31st of January in a leap year makes the month presets show how they shorten: one month on
// is 29 February, three months on is 30 April, while six months on keeps the 31st.
const QDate kToday(2024, 1, 31);

INSTANTIATE_TEST_SUITE_P(
    Modes, ExpiryPresets,
    ::testing::Values(ExpiryCase{0, kToday, QDate()}, ExpiryCase{1, kToday, QDate(2024, 2, 1)},
                      ExpiryCase{2, kToday, QDate(2024, 2, 5)}, ExpiryCase{3, kToday, QDate(2024, 2, 7)},
                      ExpiryCase{4, kToday, QDate(2024, 2, 14)},
                      // The target month lacks the 31st: its last day.
                      ExpiryCase{5, kToday, QDate(2024, 2, 29)}, ExpiryCase{6, kToday, QDate(2024, 4, 30)},
                      ExpiryCase{7, kToday, QDate(2024, 7, 31)}, ExpiryCase{8, kToday, QDate(2025, 1, 31)},
                      ExpiryCase{42, kToday, QDate(2024, 4, 30)}, ExpiryCase{-1, kToday, QDate(2024, 4, 30)}));

TEST(DpiScale, IsThePixelsPerInchOverTheDefault)
{
    EXPECT_FLOAT_EQ(DPIScaleFactor(144), 1.5F);
    EXPECT_FLOAT_EQ(DPIScaleFactor(96), 1.0F);
}

TEST(ModalCounter, NeverGoesBelowZero)
{
    ASSERT_EQ(ModalStateCount(), 0);
    // Leaving without having entered must change nothing. If the counter fell to -1, the next
    // EnterModalState would only bring it back to 0 and the state would not count as modal.
    LeaveModalState();
    EXPECT_EQ(ModalStateCount(), 0);
    EnterModalState();
    EXPECT_EQ(ModalStateCount(), 1);
    {
        // The guard adds one to the count for the length of this block, so 1 becomes 2 and then 1
        // again. The LeaveModalState after the block pairs with the earlier EnterModalState.
        TModalStateGuard guard;
        EXPECT_EQ(ModalStateCount(), 2);
        EXPECT_TRUE(IsInModalState());
    }
    LeaveModalState();
    EXPECT_FALSE(IsInModalState());
}

// Replaces the real style switch by one that records the requested names and reports success or
// failure as m_available says.
class ThemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda holds a pointer to this fixture, so it must be taken out again in TearDown,
        // before the fixture is destroyed.
        SetStyleSwitcher([this](const QString& name) {
            m_switches.push_back(name);
            return m_available;
        });
    }
    void TearDown() override
    {
        // Leaves the light style active for the next test; the switcher must still be there for that.
        m_available = true;
        ApplyColorTheme(1);
        SetDarkMode(false);
        SetSystemThemeReader(nullptr);
        SetStyleSwitcher(nullptr);
    }
    // Sets what the desktop reports; std::nullopt stands for a desktop that gives no answer.
    void SystemDark(std::optional<bool> dark)
    {
        SetSystemThemeReader([dark] { return dark; });
    }

    std::vector<QString> m_switches;
    bool m_available = true;
};

TEST_F(ThemeTest, ModeZeroFollowsTheDesktopAndExplicitModesDoNot)
{
    SystemDark(true);
    ApplyColorTheme(0);
    EXPECT_TRUE(IsDarkMode());
    EXPECT_EQ(ActiveStyleName(), kDarkStyleName);
    ApplyColorTheme(1);
    EXPECT_FALSE(IsDarkMode());
    EXPECT_EQ(ActiveStyleName(), kLightStyleName);
    SystemDark(std::nullopt);
    // With no answer from the desktop, a mode outside 0 to 2 ends up light.
    ApplyColorTheme(7);
    EXPECT_FALSE(IsDarkMode());
    ApplyColorTheme(2);
    EXPECT_TRUE(IsDarkMode());
}

TEST_F(ThemeTest, TheActiveStyleIsNotSwitchedAgain)
{
    ApplyColorTheme(2);
    ApplyColorTheme(2);
    // The count of 1 also needs the light style to be active at the start, since otherwise the
    // first call would have nothing to switch.
    EXPECT_EQ(m_switches.size(), 1u);
}

TEST_F(ThemeTest, AMissingStyleKeepsTheCurrentOne)
{
    ApplyColorTheme(1);
    m_available = false;
    ApplyColorTheme(2);
    // The dark flag and the active style are separate: the flag follows the request even when the
    // switch fails, while the style name changes only on success.
    EXPECT_TRUE(IsDarkMode());
    EXPECT_EQ(ActiveStyleName(), kLightStyleName);
    EXPECT_EQ(StyleResourceName(kDarkStyleName), QStringLiteral("Sentrova_Vault_Dark"));
}

TEST(KeyNames, AQtKeyGivesTheStoredShortcutOrNoneItCannotUse)
{
    // The low byte holds the key and the high bits the modifiers: 0x2000 Shift, 0x4000 Ctrl,
    // 0x8000 Alt. Ctrl+Alt+O is therefore 0xC04F.
    EXPECT_EQ(ShortCutOfKey(Qt::CTRL | Qt::ALT | Qt::Key_O), 0x4000 | 0x8000 | 'O');
    EXPECT_EQ(ShortCutOfKey(Qt::SHIFT | Qt::Key_Delete), 0x2000 | 0x2E);
    EXPECT_EQ(ShortCutOfKey(QKeyCombination(Qt::Key_F12)), 0x70 + 11);
    EXPECT_EQ(ShortCutOfKey(Qt::CTRL | Qt::Key_7), 0x4000 | '7');
    // Meta is not stored; a key without a virtual-key code gives none.
    EXPECT_EQ(ShortCutOfKey(Qt::META | Qt::Key_A), 'A');
    EXPECT_EQ(ShortCutOfKey(Qt::CTRL | Qt::Key_Escape), 0);
}

TEST(KeyNames, FollowTheActiveLanguage)
{
    EXPECT_EQ(ShortCutToText(0x4000 | 0x8000 | 'R'), QStringLiteral("Ctrl+Alt+R"));
    EXPECT_EQ(ShortCutToText(0x2000 | 0x2E), QStringLiteral("Shift+Del"));
    EXPECT_EQ(ShortCutToText(0x70 + 11), QStringLiteral("F12"));
    EXPECT_EQ(ShortCutToText(0), QString());

    Translations().SetText(langGerman, QStringLiteral("strSmkcCtrl"), QStringLiteral("Strg+"));
    Translations().SetText(langGerman, QStringLiteral("strSmkcDel"), QStringLiteral("Entf"));
    Translations().SetActiveLanguage(langGerman);
    // Called after the language change and again after Reset, so that the names match the active
    // texts and later tests see the default ones.
    UpdateKeyNames();
    EXPECT_EQ(ShortCutToText(0x4000 | 0x2E), QStringLiteral("Strg+Entf"));
    Translations().Reset();
    UpdateKeyNames();
    EXPECT_EQ(ShortCutToText(0x4000 | 0x2E), QStringLiteral("Ctrl+Del"));
}

} // namespace
} // namespace sv
