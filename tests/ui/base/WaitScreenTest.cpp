/*
 * Tests the wait screen through its show and hide functions, its Cancel button and the global
 * WaitScreenCancelled. There is one window at a time: showing again reuses it, and HideWaitScreen
 * removes it and clears the flag, which is why the teardown hides it after each test.
 */
#include "ui/base/WaitScreen.h"

#include "ui/base/LongWorkFlags.h"

#include "services/globals/MainWindowRef.h"

#include "tests/ui/base/GuiTest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace sv {
namespace {

class WaitScreenTest : public test::GuiTest
{
protected:
    void TearDown() override
    {
        HideWaitScreen();
        // A main window set by a test is a local widget, so the reference must not reach the next
        // test.
        SetMainWindow(nullptr);
    }
};

TEST_F(WaitScreenTest, EmptyTextShowsTheDefaultOnANewWindowAndKeepsAShownText)
{
    ShowDefaultWaitScreen();
    ASSERT_NE(WaitScreen(), nullptr);
    EXPECT_TRUE(WaitScreen()->isVisible());
    EXPECT_EQ(WaitScreen()->Label1->text(), QStringLiteral("Application is sending data to server. Please wait..."));
    ShowWaitScreen(QStringLiteral("Copying entries"), false);
    TfrmWaitScreen* first = WaitScreen();
    // The default text is for a new window only; on a shown one an empty text keeps what is there.
    ShowWaitScreen(QString(), false);
    EXPECT_EQ(WaitScreen(), first);
    EXPECT_EQ(WaitScreen()->Label1->text(), QStringLiteral("Copying entries"));
}

TEST_F(WaitScreenTest, CancelPanelShowsExactlyWhenAskedFor)
{
    ShowWaitScreen(QStringLiteral("x"), true);
    EXPECT_TRUE(WaitScreen()->pnlBottom->isVisible());
    ShowWaitScreen(QStringLiteral("x"), false);
    EXPECT_FALSE(WaitScreen()->pnlBottom->isVisible());
    ShowDefaultWaitScreen();
    EXPECT_FALSE(WaitScreen()->pnlBottom->isVisible());
}

TEST_F(WaitScreenTest, CancelSetsItsFlagOnceAndHideClearsIt)
{
    ShowWaitScreen(QStringLiteral("x"), true);
    WaitScreen()->btnCancel->click();
    EXPECT_TRUE(WaitScreenCancelled);
    EXPECT_FALSE(WaitScreen()->btnCancel->isEnabled());
    WaitScreenCancelled = false;
    // Clicking a disabled button does nothing, so the flag, cleared by hand above, has to stay
    // false.
    WaitScreen()->btnCancel->click();
    EXPECT_FALSE(WaitScreenCancelled);
    // Set by hand so that HideWaitScreen has something to clear.
    WaitScreenCancelled = true;
    HideWaitScreen();
    EXPECT_EQ(WaitScreen(), nullptr);
    EXPECT_FALSE(WaitScreenCancelled);
}

TEST_F(WaitScreenTest, EscapeCancelsOnlyWhileCancelIsOffered)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    ShowDefaultWaitScreen();
    QCoreApplication::sendEvent(WaitScreen(), &escape);
    EXPECT_FALSE(WaitScreenCancelled);
    EXPECT_TRUE(WaitScreen()->isVisible());
    // The empty text changes nothing; the call only brings up the Cancel panel, which makes the
    // same key count.
    ShowWaitScreen(QString(), true);
    QCoreApplication::sendEvent(WaitScreen(), &escape);
    EXPECT_TRUE(WaitScreenCancelled);
}

TEST_F(WaitScreenTest, ClosingTheWindowLeavesItShown)
{
    ShowDefaultWaitScreen();
    WaitScreen()->close();
    EXPECT_TRUE(WaitScreen()->isVisible());
}

class WaitScreenMainForm : public WaitScreenTest, public ::testing::WithParamInterface<bool>
{};

// Hiding must not enable a main window that was already disabled before the wait screen came up.
TEST_P(WaitScreenMainForm, HidingKeepsTheMainWindowsEnabledState)
{
    QWidget mainForm;
    mainForm.setEnabled(GetParam());
    SetMainWindow(&mainForm);
    ShowDefaultWaitScreen();
    HideWaitScreen();
    EXPECT_EQ(mainForm.isEnabled(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(EnabledOrNot, WaitScreenMainForm, ::testing::Bool());

} // namespace
} // namespace sv
