/*
 * Runs typing, hot keys, window search and the full-screen watch against a live X server with a
 * window manager. Input is faked through the XTest extension or typed by TX11Typist, and test
 * windows carry a chosen process id to pose as another program's. Server and manager answer
 * asynchronously, so results that depend on them are polled with WaitUntil. Keyboard map, lock
 * state and grabs belong to the server and outlast a test, so tests that change them have to undo
 * it.
 */
#include "tests/platform/x11/X11TestWindow.h"

#include "platform/x11/X11Dock.h"
#include "platform/x11/X11FullScreenWatch.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11Typing.h"
#include "platform/x11/X11Windows.h"

#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QWindow>

#include <optional>

#include <unistd.h>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace sv::x11 {
namespace {

using test::TX11TestWindow;
using test::WaitUntil;

constexpr std::uint16_t kCtrlAltR = 0x4000 | 0x8000 | 'R';

// Presses in the order given and releases in reverse, so modifiers listed first are down for the
// whole stroke of the last key. The final argument of XTestFakeKeyEvent is a delay, and
// CurrentTime is 0, so there is none.
void PressKeys(const TX11Display& display, std::initializer_list<KeySym> keys)
{
    for (const KeySym key : keys)
        XTestFakeKeyEvent(display.Handle(), XKeysymToKeycode(display.Handle(), key), True, CurrentTime);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(display.Handle(), XKeysymToKeycode(display.Handle(), *key), False, CurrentTime);
    // Xlib buffers requests; without this the keys might not have reached the server when the
    // caller starts waiting on another connection.
    display.Sync();
}

TEST(X11Typing, TypesEveryCharacterIntoTheFocusedWidgetAndRestoresTheMap)
{
    // Qt reads this when the application object is constructed, so it has to be set before the
    // next line.
    qputenv("QT_QPA_PLATFORM", "xcb");
    sv::test::EnsureWidgetsApplication();
    TX11Display display;
    ASSERT_TRUE(display.IsOpen());

    int minCode = 0, maxCode = 0, symbolsPerCode = 0;
    XDisplayKeycodes(display.Handle(), &minCode, &maxCode);
    // Copies the server's whole map, one row of symbolsPerCode entries for each key code, both
    // ends included: codes 8 to 255 with 7 symbols make 248 * 7 = 1736 entries. The copy lets
    // Xlib's array be freed at once.
    auto readMap = [&] {
        KeySym* map = XGetKeyboardMapping(display.Handle(), static_cast<KeyCode>(minCode), maxCode - minCode + 1,
                                          &symbolsPerCode);
        std::vector<KeySym> copy(map, map + (maxCode - minCode + 1) * symbolsPerCode);
        XFree(map);
        return copy;
    };
    const std::vector<KeySym> mapBefore = readMap();

    QLineEdit edit;
    int enterPresses = 0;
    QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++enterPresses; });
    edit.show();
    ASSERT_TRUE(WaitUntil([&] { return edit.windowHandle() && edit.windowHandle()->isExposed(); }));
    edit.activateWindow();
    // Faked keys go to whichever window has the focus, so typing must not start before the field
    // has it.
    ASSERT_TRUE(WaitUntil([&] { return edit.isActiveWindow() && edit.hasFocus(); }));

    // Capitals need Shift; the euro sign and the Cyrillic letter have no key on the US map.
    const QString text = QStringLiteral("Ab1 \"x\" \u00e9\u20ac\u0436!");
    TX11Typist typist(display);
    ASSERT_TRUE(typist.TypeText(text, true));
    // The Enter comes after the text in the same stream of keys, so once it has arrived the
    // characters before it have too and the field can be compared without a further wait.
    EXPECT_TRUE(WaitUntil([&] { return enterPresses == 1; }));
    EXPECT_EQ(edit.text(), text);
    // Keys borrowed for characters missing from the map stay changed after TypeText returns. Only
    // RestoreKeyboardMap gives them back, and the comparison of the maps has to follow it.
    EXPECT_TRUE(typist.HasBorrowedKeys());
    typist.RestoreKeyboardMap();
    EXPECT_EQ(readMap(), mapBefore);
}

// Empty text without Enter counts as success, and characters the map already has leave it
// untouched.
TEST(X11Typing, MappedCharactersBorrowNoKeys)
{
    TX11Display display;
    ASSERT_TRUE(display.IsOpen());
    TX11Typist typist(display);
    EXPECT_TRUE(typist.TypeText(QString(), false));
    EXPECT_TRUE(typist.TypeText(QStringLiteral("plain ASCII 123"), false));
    EXPECT_FALSE(typist.HasBorrowedKeys());
}

TEST(X11HotKeys, GrabsOnceSystemWideAndReportsThePress)
{
    TX11HotKeys first;
    TX11HotKeys second;
    ASSERT_TRUE(first.IsAvailable());
    ASSERT_TRUE(first.Register(214, kCtrlAltR));
    EXPECT_TRUE(first.IsRegistered(214));
    // The X server grants a key combination to one client only.
    EXPECT_FALSE(second.Register(300, kCtrlAltR));
    EXPECT_FALSE(second.IsRegistered(300));
    EXPECT_FALSE(first.Register(214, kCtrlAltR)) << "an identifier holds one hot key";

    TX11Display keyboard;
    int reported = -1;
    PressKeys(keyboard, {XK_Control_L, XK_Alt_L, XK_r});
    // The press comes from a different connection than the grab, so it may take several polls
    // until it is there to dispatch.
    EXPECT_TRUE(WaitUntil([&] { return first.DispatchPending([&](int id) { reported = id; }) > 0; }));
    EXPECT_EQ(reported, 214);

    // With NumLock on, the same combination still arrives.
    reported = -1;
    // reported was set back to -1, so the 214 of the first press cannot pass for the second.
    // NumLock counts as a modifier in X, and a grab for Control and Alt alone would not match
    // while it is on.
    PressKeys(keyboard, {XK_Num_Lock});
    PressKeys(keyboard, {XK_Control_L, XK_Alt_L, XK_r});
    EXPECT_TRUE(WaitUntil([&] { return first.DispatchPending([&](int id) { reported = id; }) > 0; }));
    // The second press switches NumLock back; its state belongs to the server and would reach
    // later tests.
    PressKeys(keyboard, {XK_Num_Lock});
    EXPECT_EQ(reported, 214);

    // Unregister reports whether there was anything to release, so the second call fails.
    EXPECT_TRUE(first.Unregister(214));
    EXPECT_FALSE(first.Unregister(214));
    EXPECT_TRUE(second.Register(300, kCtrlAltR)) << "released keys are free for others";
}

TEST(X11HotKeys, RefusesShortcutsWithoutAnXKey)
{
    TX11HotKeys hotKeys;
    EXPECT_FALSE(hotKeys.Register(215, 0));
    EXPECT_FALSE(hotKeys.Register(216, 0x4000 | 0xFF));
}

TEST(X11Windows, FindsActivatesAndListsTopLevelWindows)
{
    TX11Display display;
    ASSERT_TRUE(display.IsOpen());
    // An id different from this process's own, for windows that pose as another program's.
    const pid_t otherProcess = getpid() + 100000;
    TX11TestWindow first(display, QStringLiteral("Terminal"), otherProcess);
    TX11TestWindow twin(display, QStringLiteral("terminal"), otherProcess);
    TX11TestWindow mine(display, QStringLiteral("Another \u00e9diteur"), getpid());
    ASSERT_TRUE(first.WaitUntilManaged());
    ASSERT_TRUE(twin.WaitUntilManaged());
    ASSERT_TRUE(mine.WaitUntilManaged());

    EXPECT_EQ(FindProcessWindow(display, getpid()), mine.Id());
    EXPECT_EQ(FindProcessWindow(display, otherProcess + 1), std::nullopt);
    EXPECT_EQ(WindowTitle(display, mine.Id()), QStringLiteral("Another \u00e9diteur"));

    const QStringList titles = ListTopLevelWindows(display);
    // Titles that differ only in case are listed once. Which spelling stays is left open, so the
    // count ignores case.
    EXPECT_EQ(std::count_if(titles.begin(), titles.end(),
                            [](const QString& title) { return title.compare(u"terminal", Qt::CaseInsensitive) == 0; }),
              1)
        << titles.join('|').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Another \u00e9diteur")));
    // indexOf gives -1 for the spelling that was dropped, and max picks the other. With "Another
    // éditeur" at 0 and "Terminal" at 1 this reads 0 < max(1, -1), which shows the list is sorted.
    EXPECT_LT(titles.indexOf(QStringLiteral("Another \u00e9diteur")),
              std::max(titles.indexOf(QStringLiteral("Terminal")), titles.indexOf(QStringLiteral("terminal"))));

    // Raising first beforehand makes twin's place on top the work of the next activation, not of
    // the order of creation.
    EXPECT_TRUE(ActivateWindow(display, first.Id()));
    // The topmost window of a process is the one found.
    ASSERT_TRUE(ActivateWindow(display, twin.Id()));
    EXPECT_EQ(FindProcessWindow(display, otherProcess), twin.Id());
}

TEST(X11Windows, FindsTheClientUnderThePointerAndTheFocusedTopLevelWindow)
{
    TX11Display display;
    ASSERT_TRUE(display.IsOpen());
    TX11TestWindow window(display, QStringLiteral("Pointer target"), getpid() + 100000);
    ASSERT_TRUE(window.WaitUntilManaged());
    ASSERT_TRUE(ActivateWindow(display, window.Id()));
    // The manager puts a frame around the client: the walk goes through it to the client.
    Window child = 0;
    int x = 0, y = 0;
    // Turns a point inside the window, 100 right and 50 down, into root coordinates, which the
    // motion event needs. child has to be passed but is not used.
    XTranslateCoordinates(display.Handle(), window.Id(), display.Root(), 100, 50, &x, &y, &child);
    XTestFakeMotionEvent(display.Handle(), -1, x, y, CurrentTime);
    display.Sync();
    EXPECT_TRUE(WaitUntil([&] { return WindowUnderPointer(display) == window.Id(); }));
    EXPECT_TRUE(WaitUntil([&] { return FocusedTopLevelWindow(display) == window.Id(); }));
}

TEST(X11FullScreenWatch, FollowsTheActiveWindowIntoAndOutOfFullScreen)
{
    TX11Display display;
    ASSERT_TRUE(display.IsOpen());
    TX11FullScreenWatch watch;
    ASSERT_TRUE(watch.IsAvailable());
    const pid_t otherProcess = getpid() + 100000;
    // Optional, so that the window can be destroyed in the middle of the test while the watch goes
    // on.
    std::optional<TX11TestWindow> video;
    video.emplace(display, QStringLiteral("Video"), otherProcess);
    TX11TestWindow other(display, QStringLiteral("Other"), otherProcess);
    ASSERT_TRUE(video->WaitUntilManaged());
    ASSERT_TRUE(other.WaitUntilManaged());
    const QRect root(0, 0, DisplayWidth(display.Handle(), 0), DisplayHeight(display.Handle(), 0));
    // Only the events of the connection move the watch: each wait reads them, nothing else asks.
    bool reported = false;
    const auto fullScreen = [&](std::optional<QRect> expected) {
        return WaitUntil([&] {
            // DispatchPending stands first so that it runs on each poll. The other way round, a
            // reported that is already true would skip it, no event would be read and the later
            // waits would fail.
            reported = watch.DispatchPending() || reported;
            return watch.FullScreenWindow() == expected;
        });
    };

    ASSERT_TRUE(ActivateWindow(display, video->Id()));
    ASSERT_TRUE(ChangeWindowStates(display, video->Id(), {TWindowState::FullScreen}, true));
    EXPECT_TRUE(fullScreen(root));
    EXPECT_TRUE(reported);
    // Another window in front, then the full-screen one again.
    ASSERT_TRUE(ActivateWindow(display, other.Id()));
    // The video window still has its full-screen state here; what ends the report is that it is no
    // longer the active one.
    EXPECT_TRUE(fullScreen(std::nullopt));
    ASSERT_TRUE(ActivateWindow(display, video->Id()));
    EXPECT_TRUE(fullScreen(root));
    // Leaving full-screen while it stays in front.
    ASSERT_TRUE(ChangeWindowStates(display, video->Id(), {TWindowState::FullScreen}, false));
    EXPECT_TRUE(fullScreen(std::nullopt));
    // A full-screen window that closes.
    ASSERT_TRUE(ChangeWindowStates(display, video->Id(), {TWindowState::FullScreen}, true));
    // Has to be seen before the window goes: otherwise the last wait could succeed at once on the
    // earlier empty state and prove nothing about closing.
    ASSERT_TRUE(fullScreen(root));
    video.reset();
    EXPECT_TRUE(fullScreen(std::nullopt));
}

} // namespace
} // namespace sv::x11
