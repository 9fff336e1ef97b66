/*
 * Runs the keyboard against a real X server, with the real desktop service in place of the fake
 * one. Tests change layout, group or Caps Lock on the server and wait until the form shows it, or
 * check where the form and a dialog end up on the screen. The server's state is shared by the
 * tests, so SetUp and TearDown both return it to the us layout with Caps Lock off.
 */
#include "tests/tools/widgets/KeyboardFixture.h"

#include "platform/x11/X11Keyboard.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "tests/support/TestApplication.h"
#include "tools/widgets/DesktopKeyboards.h"
#include "tools/widgets/WidgetKeySender.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

namespace sv::test {
namespace {

// A program that cannot be started also makes waitForFinished return false. The ASSERT macros
// leave only this helper, so a caller goes on after a failure.
void SetServerLayouts(const QString& layouts)
{
    QProcess setxkbmap;
    setxkbmap.start(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layouts});
    ASSERT_TRUE(setxkbmap.waitForFinished(10000));
    ASSERT_EQ(setxkbmap.exitCode(), 0) << setxkbmap.readAllStandardError().toStdString();
}

// The keyboard on the private X server, reading and setting the server's keyboard state.
class KeyboardOnX11 : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt picks its platform when the application object is made, so the variable has to be set
        // before that.
        qputenv("QT_QPA_PLATFORM", "xcb");
        EnsureWidgetsApplication();
    }

    void SetUp() override
    {
        VirtualKbdGlobals() = TVirtualKbdGlobals{};
        SetServerLayouts(QStringLiteral("us"));
        x11::SetXkbCapsLock(m_server, false);
        auto keyboard = std::make_unique<TOnScreenKeyboard>([this] {
            TVirtualKeyboardServices services = FakeServices(m_world);
            // Replaces just the desktop service; the layouts and Caps Lock held in m_world play no
            // part in these tests.
            services.Desktop = CreateDesktopKeyboard();
            return services;
        });
        m_keyboard = keyboard.get();
        m_previous = SetVirtualKeyboard(std::move(keyboard));
        auto* layout = new QVBoxLayout(&m_dialog);
        layout->addWidget(&m_edit);
        m_dialog.setWindowTitle(QStringLiteral("Password"));
        m_dialog.resize(360, 160);
    }

    void TearDown() override
    {
        // Closed while the keyboard under test is still the installed one. The deferred deletes
        // are then run by hand, before m_dialog and m_edit go.
        CloseVirtualKeyboard();
        SetVirtualKeyboard(std::move(m_previous));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        x11::SetXkbCapsLock(m_server, false);
        SetServerLayouts(QStringLiteral("us"));
    }

    TfrmVirtualKbd& Open()
    {
        m_dialog.show();
        // Frame positions mean little until the server has mapped the window. EXPECT is used
        // because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
        ShowVirtualKeyboard(&m_dialog, &m_edit);
        TfrmVirtualKbd& form = *m_keyboard->Form();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }

    static QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

    x11::TX11Display m_server;
    TKeyboardWorld m_world;
    TOnScreenKeyboard* m_keyboard = nullptr;
    std::unique_ptr<IVirtualKeyboard> m_previous;
    // The layout makes m_edit a child of m_dialog. It must stay declared after the dialog: it is
    // then destroyed first and drops out of the dialog's children, which the dialog would
    // otherwise delete.
    QDialog m_dialog;
    QLineEdit m_edit;
};

TEST_F(KeyboardOnX11, ADialogNearTheRightEdgeMovesLeftSoThatBothFitSideBySide)
{
    // The window manager may place a new window elsewhere than asked (what earlier tests leave on the
    // shared server changes where); a shown one goes where it is moved.
    const QPoint start(Screen().width() - 400, 200);
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    m_dialog.move(start);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.frameGeometry().topLeft() == start, 3000);
    TfrmVirtualKbd& form = Open();
    // The left edge began at the screen's width less 400, so a right edge below that means a move
    // by at least the dialog's own width.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.frameGeometry().right() < Screen().width() - 400, 3000);
    // right() is the last column inside the frame, so the next free one is right() + 1. With a
    // right edge of 799 the form may start between 788 and 812.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(form.frameGeometry().left() - (m_dialog.frameGeometry().right() + 1)) <= 12,
                             3000);
    EXPECT_LE(form.geometry().right(), Screen().right() + 12);
    // The dialog moved sideways only.
    EXPECT_EQ(m_dialog.frameGeometry().top(), 200);
}

TEST_F(KeyboardOnX11, ADialogAtTheTopLeftCornerStaysOnTheScreen)
{
    m_dialog.move(0, 0);
    TfrmVirtualKbd& form = Open();
    QTRY_VERIFY_WITH_TIMEOUT(form.frameGeometry().left() >= m_dialog.frameGeometry().right() - 12, 3000);
    EXPECT_GE(m_dialog.frameGeometry().left(), 0);
    EXPECT_GE(m_dialog.frameGeometry().top(), 0);
}

TEST_F(KeyboardOnX11, ThePointerLiesInsideTheKeysAfterAShow)
{
    TfrmVirtualKbd& form = Open();
    const QWidget* panel = &Part<QFrame>(form, "pnlWork");
    QTRY_VERIFY_WITH_TIMEOUT(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()).contains(QCursor::pos()), 3000);
}

TEST_F(KeyboardOnX11, CapsLockToggledOutsideShowsOnTheKeyAndItsKeyTogglesTheServers)
{
    TfrmVirtualKbd& form = Open();
    ASSERT_FALSE(form.CapsDown());
    ASSERT_TRUE(x11::SetXkbCapsLock(m_server, true));
    QTRY_VERIFY_WITH_TIMEOUT(form.CapsDown(), 3000);
    // Key 30 is the first of row 3 (15 + 15 keys come before it), and key 16 is q, shown as a
    // capital.
    EXPECT_TRUE(form.Keys().at(30)->isChecked());
    EXPECT_EQ(form.KeyCaption(16), QStringLiteral("Q"));
    form.SendKey(30);
    // Asks the server itself, so the key must have changed the real state and not just its own
    // look.
    QTRY_VERIFY_WITH_TIMEOUT(!x11::ReadXkbState(m_server)->CapsLock, 3000);
    EXPECT_FALSE(form.CapsDown());
}

TEST_F(KeyboardOnX11, ALayoutGroupSwitchedOutsideShowsWithItsLabel)
{
    SetServerLayouts(QStringLiteral("us,de"));
    TfrmVirtualKbd& form = Open();
    EXPECT_EQ(Part<QLabel>(form, "lblLangId").text(), QStringLiteral("EN"));
    EXPECT_EQ(Part<QMenu>(form, "popLangs").actions().size(), 2);
    // Groups count from 0, so 1 picks de out of "us,de".
    ASSERT_TRUE(x11::SetXkbGroup(m_server, 1));
    QTRY_COMPARE_WITH_TIMEOUT(Part<QLabel>(form, "lblLangId").text(), QStringLiteral("DE"), 3000);
    EXPECT_EQ(form.LocaleID(), QStringLiteral("de"));
    // Key 21 is row 2, position 7 (15 + 7 - 1), where the German layout has z and the English one
    // y.
    EXPECT_EQ(form.KeyCaption(21), QStringLiteral("z"));
    ASSERT_TRUE(x11::SetXkbGroup(m_server, 0));
}

TEST_F(KeyboardOnX11, APictureOfTheGermanKeysWithShiftBesideADialog)
{
    SetServerLayouts(QStringLiteral("de"));
    m_dialog.move(200, 200);
    TfrmVirtualKbd& form = Open();
    form.SendKey(44); // Shift
    EXPECT_EQ(form.KeyCaption(21), QStringLiteral("Z"));
    QTRY_VERIFY_WITH_TIMEOUT(form.frameGeometry().left() >= m_dialog.frameGeometry().right() - 12, 3000);
    // Lets queued events, repaints among them, be handled before the screen is read.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // Covers both frames and a margin of 10 pixels. The screen is grabbed rather than the widgets,
    // so the picture holds what surrounds them too.
    const QRect area = m_dialog.frameGeometry().united(form.frameGeometry()).adjusted(-10, -10, 10, 10);
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/virtual-keyboard-german-shift.png")));
}

} // namespace
} // namespace sv::test
