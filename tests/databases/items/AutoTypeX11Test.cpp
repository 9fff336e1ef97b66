/*
 * Plays auto-type through a real X server into a Qt window and checks the text that arrives. The
 * fixture shows a form, waits until it has the focus and replaces the player's pauses, so keys
 * travel through the server while little time is spent waiting. Tests then wait for the text,
 * because the events arrive asynchronously. A second display connection reads the keyboard map and
 * the Caps Lock state. Both belong to the server and outlive a test, so whatever changes them has
 * to put them back.
 */
#include "databases/items/AutoType.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "platform/x11/X11Keyboard.h"
#include "services/options/ProgramOptions.h"

#include "tests/databases/items/FakeItemHost.h"
#include "tests/services/support/OptionsFixture.h"
#include "tests/support/ModelItems.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>

// Last: Xlib's macros (None, Bool) break the headers above.
#include <X11/Xlib.h>

namespace sv {
namespace {

using test::WaitUntil;

// Copies the server's whole key table so that two moments can be compared. The table is a flat
// array with a fixed number of symbols per key code: codes 8 to 255 with 7 symbols each would give
// 248 * 7 = 1736 entries. Xlib allocates it, hence the XFree after copying.
std::vector<KeySym> KeyboardMap(const x11::TX11Display& display)
{
    int minCode = 0, maxCode = 0, symbolsPerCode = 0;
    XDisplayKeycodes(display.Handle(), &minCode, &maxCode);
    KeySym* map =
        XGetKeyboardMapping(display.Handle(), static_cast<KeyCode>(minCode), maxCode - minCode + 1, &symbolsPerCode);
    std::vector<KeySym> copy(map, map + (maxCode - minCode + 1) * symbolsPerCode);
    XFree(map);
    return copy;
}

bool SetLayout(const QString& layout)
{
    // Blocks until the command ends; a command that can't be started or crashes returns a negative
    // value and so counts as failure.
    return QProcess::execute(QStringLiteral("setxkbmap"), {layout}) == 0;
}

// A window of the test's with a user-name and a password box that records what arrives, on the private X
// server; the player's pauses are counted on a clock of the test's, except where a paste must be served.
class AutoTypeX11 : public test::OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }

    AutoTypeX11()
    {
        m_entry = test::AddEntry(m_database.Passwords(), QStringLiteral("Mail"));
        m_entry->SetLogin(QStringLiteral("alice"));
        m_entry->SetPass(QStringLiteral("Pa55 w!"));
        m_entry->ACM = acKbd;
        SetAutoTypePause([this](int ms, bool serveEvents) {
            m_paused += ms;
            // A paste needs this process to answer the request for the clipboard, so events must
            // run here. The wait ends early once the user box has text, or after the requested
            // time.
            if (serveEvents)
                WaitUntil([this] { return !m_user->text().isEmpty(); }, std::chrono::milliseconds(ms));
        });
        auto* layout = new QVBoxLayout(&m_window);
        // The layout makes the window the parent of both boxes, which then deletes them.
        layout->addWidget(m_user);
        layout->addWidget(m_password);
        QObject::connect(m_password, &QLineEdit::returnPressed, [this] { ++m_enters; });
        QObject::connect(m_user, &QLineEdit::returnPressed, [this] { ++m_enters; });
        m_window.setWindowTitle(QStringLiteral("Auto-type target"));
        m_window.show();
        // The window must be on screen before it can be activated, and it must be active before
        // typing starts: the player is given no target, so keys go wherever the focus is.
        EXPECT_TRUE(WaitUntil([this] { return m_window.windowHandle() && m_window.windowHandle()->isExposed(); }));
        m_window.activateWindow();
        m_user->setFocus();
        EXPECT_TRUE(WaitUntil([this] { return m_window.isActiveWindow() && m_user->hasFocus(); }));
    }
    ~AutoTypeX11() override
    {
        // Gives back borrowed keys even if a test stopped early, so the next one starts from an
        // unchanged map.
        AutoTypeInput().RestoreKeyboardMap();
        SetAutoTypePause(nullptr);
    }

    x11::TX11Display m_display;
    test::FakeItemHost* m_host = new test::FakeItemHost;
    test::TScopedInstall<IItemHost> m_hostInstall{SetItemHost, std::unique_ptr<IItemHost>(m_host)};
    TPassFile m_database;
    TInfo2Item* m_entry = nullptr;
    QWidget m_window;
    QLineEdit* m_user = new QLineEdit;
    QLineEdit* m_password = new QLineEdit;
    int m_enters = 0;
    int m_paused = 0;
};

TEST_F(AutoTypeX11, TheDefaultSequenceFillsTheFormAndPressesEnter)
{
    ASSERT_TRUE(m_display.IsOpen());
    RunAutoTypeSequence(m_entry, QPoint());
    // Enter is the last key sent and the server keeps the order, so once it has arrived the text
    // before it has too.
    EXPECT_TRUE(WaitUntil([this] { return m_enters == 1; }));
    EXPECT_EQ(m_user->text(), QStringLiteral("alice"));
    EXPECT_EQ(m_password->text(), QStringLiteral("Pa55 w!"));
    EXPECT_TRUE(m_password->hasFocus()) << "Tab moved on";
    // 200 before, after each of four steps and twice at the end, 200 before each text, 20 after each of
    // its characters, 10 while each is held.
    EXPECT_EQ(m_paused, 200 * 7 + 200 * 2 + 12 * 30);
}

TEST_F(AutoTypeX11, ACharacterOutsideTheLayoutComesThroughASpareKeyThatIsGivenBack)
{
    ASSERT_TRUE(SetLayout(QStringLiteral("us")));
    const std::vector<KeySym> before = KeyboardMap(m_display);
    SendTextKeys(m_entry, QStringLiteral("\u20ac\u0436x"));
    // The map may only be restored after the text has arrived, because a key code is translated
    // with the map in force when the event is handled.
    EXPECT_TRUE(WaitUntil([this] { return m_user->text() == QStringLiteral("\u20ac\u0436x"); }))
        << m_user->text().toStdString();
    AutoTypeInput().RestoreKeyboardMap();
    EXPECT_EQ(KeyboardMap(m_display), before);
}

TEST_F(AutoTypeX11, WithCapsLockOnTheCaseIsRightAndCapsLockStaysOn)
{
    ASSERT_TRUE(x11::SetXkbCapsLock(m_display, true));
    SendTextKeys(m_entry, QStringLiteral("aB"));
    EXPECT_TRUE(WaitUntil([this] { return m_user->text().size() == 2; }));
    EXPECT_EQ(m_user->text(), QStringLiteral("aB"));
    const std::optional<x11::TXkbState> state = x11::ReadXkbState(m_display);
    // Switched off before the assertion, which would leave the test at once and keep Caps Lock on
    // for the following ones.
    x11::SetXkbCapsLock(m_display, false);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->CapsLock);
}

TEST_F(AutoTypeX11, UnderAGermanLayoutAltGrGivesAtAndBrace)
{
    ASSERT_TRUE(SetLayout(QStringLiteral("de")));
    const std::vector<KeySym> before = KeyboardMap(m_display);
    // Z and Y trade places between the German and the US layout, so a player relying on US
    // positions would type "yz".
    SendTextKeys(m_entry, QStringLiteral("@{zy"));
    const bool arrived = WaitUntil([this] { return m_user->text().size() == 4; });
    const std::vector<KeySym> after = KeyboardMap(m_display);
    // The results are stored first and the layout is reset before they are checked, so a failure
    // can't leave the German layout behind.
    SetLayout(QStringLiteral("us"));
    EXPECT_TRUE(arrived);
    EXPECT_EQ(m_user->text(), QStringLiteral("@{zy"));
    EXPECT_EQ(after, before) << "the layout has these characters: no spare key was borrowed";
}

TEST_F(AutoTypeX11, PastingByClipboardClearsItAfterwards)
{
    // The text can only arrive while the pause after the paste key runs events; if that pause were
    // merely counted, the clipboard would be cleared before the box had read it.
    m_entry->ACM = acCP2;
    SendTextKeys(m_entry, QStringLiteral("pasted"));
    EXPECT_TRUE(WaitUntil([this] { return m_user->text() == QStringLiteral("pasted"); }));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

} // namespace
} // namespace sv
