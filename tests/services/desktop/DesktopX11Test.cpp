/*
 * Drives the window lookup, the typing into a window and the global hot keys against a running X
 * server. Each test sets something off, then keeps Qt's event loop turning through WaitUntil until
 * the effect shows, since typed characters and hot key presses reach the program as events. The
 * fixture picks the platform plugin once, before the application object exists.
 */
#include "services/desktop/DesktopWindows.h"
#include "services/desktop/GlobalHotKeys.h"

#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QWindow>

#include <unistd.h>

#include <gtest/gtest.h>

namespace sv {
namespace {

bool WaitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(5000);
    // The condition is asked before the clock, so one that already holds returns without handling
    // events.
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so that a condition met in the last round before the deadline still counts.
    return condition();
}

class DesktopX11 : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable while the application object is being built, so it has to be set
        // first.
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }
};

TEST_F(DesktopX11, TypesIntoTheWindowOfAProcessAfterBringingItToTheFront)
{
    QLineEdit edit;
    int enterPresses = 0;
    QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++enterPresses; });
    edit.show();
    ASSERT_TRUE(WaitUntil([&] { return edit.windowHandle() && edit.windowHandle()->isExposed(); }));

    std::optional<TWindowHandle> window;
    ASSERT_TRUE(WaitUntil([&] { return (window = DesktopWindows().FindProcessWindow(getpid())).has_value(); }));
    EXPECT_EQ(*window, edit.winId());
    EXPECT_FALSE(DesktopWindows().FindProcessWindow(getpid() + 100000).has_value());

    // The text holds no line break, so the one returnPressed counted below comes from an Enter
    // that the typing adds by itself.
    ASSERT_TRUE(DesktopWindows().TypeTextIntoWindow(*window, QStringLiteral("s3cr\u00eat \u20ac")));
    EXPECT_TRUE(WaitUntil([&] { return enterPresses == 1; }));
    EXPECT_EQ(edit.text(), QStringLiteral("s3cr\u00eat \u20ac"));
}

TEST_F(DesktopX11, HotKeysArriveThroughTheEventLoop)
{
    std::vector<int> pressed;
    TGlobalHotKeys hotKeys([&](int identifier) { pressed.push_back(identifier); });
    ASSERT_TRUE(hotKeys.IsAvailable());
    // The key sits in the low byte and the modifiers in the bits above it: 0xE000 for the three
    // modifiers and 0x55 for U give 0xE055.
    constexpr std::uint16_t kCtrlAltShiftU = 0x2000 | 0x4000 | 0x8000 | 'U';
    ASSERT_TRUE(hotKeys.RegisterGlobalHotKey(kCtrlAltShiftU, 226));

    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+alt+shift+u"}), 0);
    EXPECT_TRUE(WaitUntil([&] { return !pressed.empty(); }));
    EXPECT_EQ(pressed, std::vector<int>{226});

    EXPECT_TRUE(hotKeys.UnregisterGlobalHotKey(226));
    // The identifier was given up by the first call, so a second one has nothing to remove and
    // says so.
    EXPECT_FALSE(hotKeys.UnregisterGlobalHotKey(226));
}

} // namespace
} // namespace sv
