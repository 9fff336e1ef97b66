// Lock all on a desktop without a tray: nothing to hide in, and a minimised window may have no way back,
// so the window stays where the user sees it and shows every database's sign-in.
#include "mainwindow/MainWindowIdle.h"
#include "mainwindow/MainWindowMenu.h"
#include "tests/mainwindow/LockInPlaceFixture.h"

#include "services/options/ProgramOptions.h"
#include "view/lists/ViewLists.h"

#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Locks all databases on a desktop without a tray by each of several triggers and checks that the
// window stays in view, keeps its size state and puts the focus in the current tab's password box.
// Each case shows the window, opens two databases, fires one trigger through Lock and delivers the
// posted messages before looking at the result. The remaining tests cover the neighbouring cases:
// hiding into a tray, a minimise that locks, and a start that is already locked.
enum class TWindowBefore { Normal, Maximised, TopBar };
enum class TLockTrigger { CtrlL, Padlock, LockAllCommand, MachineIdle, LockedSession, SecondStart };

struct TLockCase
{
    const char* Name;
    TWindowBefore Before;
    TLockTrigger Trigger;
};

class LockWithoutATray : public test::LockInPlaceFixture, public ::testing::WithParamInterface<TLockCase>
{
protected:
    // Fires the trigger the way the program would meet it, by key, button, menu command, timer
    // tick, session event or command from a second start. The window must exist and have its
    // databases open.
    void Lock(TLockTrigger trigger)
    {
        TfrmMain& window = *m_window;
        switch (trigger) {
        case TLockTrigger::CtrlL:
            QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
            break;
        case TLockTrigger::Padlock:
            window.findChild<QToolButton*>(QStringLiteral("FLockAllButtonItem"))->click();
            break;
        case TLockTrigger::LockAllCommand:
            window.Parts().Menu->Command(QStringLiteral("acLockAll"))->trigger();
            break;
        case TLockTrigger::MachineIdle:
            ProgramOptions.IdleMinimizeT = 60;
            // 61 s against a limit of 60 s: the limit has to be exceeded. The timer's handler is
            // then called directly, so no real time passes.
            m_idle->Idle = 61000;
            window.Parts().Idle->TimerAutoMinimizeTimer();
            break;
        case TLockTrigger::LockedSession:
            ProgramOptions.SuspendMinimize = true;
            window.Parts().Idle->SessionLocked();
            break;
        case TLockTrigger::SecondStart:
            window.ReceiveInstanceCommand(1);
            break;
        }
        // A tick only posts the idle action, so without this the views would still be open when
        // the test looks at them.
        QCoreApplication::sendPostedEvents();
    }
};

TEST_P(LockWithoutATray, TheWindowStaysAsItWasWithEveryTabLockedAndThePasswordBoxFocused)
{
    const TLockCase& c = GetParam();
    TfrmMain& window = CreateWindow(false);
    window.resize(900, 600);
    if (c.Before == TWindowBefore::Maximised)
        window.showMaximized();
    else
        window.showNormal();
    window.activateWindow();
    // Keyboard focus is only settled in an active window, and both the Ctrl+L case and the final
    // focus check depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    OpenDatabases({"Home.vlte", "Work.vlte"});
    ASSERT_NE(View(2), nullptr);
    ASSERT_NE(View(2)->WorkingFile(), nullptr);
    // Puts the focus in the entries list, away from the sign-in, so that finding it in the
    // password box later is the work of the lock.
    View(2)->Lists().EntriesList()->setFocus();
    if (c.Before == TWindowBefore::TopBar) {
        // The bar takes the window's place, so in these cases the lock must remove the bar and
        // bring the window back.
        window.TopBarMode();
        ASSERT_NE(window.TopBar(), nullptr);
        ASSERT_FALSE(window.isVisible());
    }

    Lock(c.Trigger);

    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.isMaximized(), c.Before == TWindowBefore::Maximised);
    EXPECT_EQ(window.TopBar(), nullptr) << "the bar is gone";
    EXPECT_EQ(window.PageControl1()->currentIndex(), 2);
    ExpectEveryTabLockedWithThePasswordFocused();
}

// Not every trigger is paired with every window state, but each trigger and each state occurs at
// least once. The two top bar rows cover a lock by the user and one by the machine's idle time.
INSTANTIATE_TEST_SUITE_P(
    Locks, LockWithoutATray,
    ::testing::Values(TLockCase{"CtrlLInANormalWindow", TWindowBefore::Normal, TLockTrigger::CtrlL},
                      TLockCase{"PadlockInAMaximisedWindow", TWindowBefore::Maximised, TLockTrigger::Padlock},
                      TLockCase{"MachineIdleInANormalWindow", TWindowBefore::Normal, TLockTrigger::MachineIdle},
                      TLockCase{"LockedSessionInAMaximisedWindow", TWindowBefore::Maximised,
                                TLockTrigger::LockedSession},
                      TLockCase{"SecondStartInANormalWindow", TWindowBefore::Normal, TLockTrigger::SecondStart},
                      TLockCase{"LockAllInTopBarMode", TWindowBefore::TopBar, TLockTrigger::LockAllCommand},
                      TLockCase{"MachineIdleInTopBarMode", TWindowBefore::TopBar, TLockTrigger::MachineIdle}),
    [](const auto& info) { return std::string(info.param.Name); });

using LockAll = test::LockInPlaceFixture;

TEST_F(LockAll, WithATrayTheWindowHidesIntoItAndRestoreShowsTheLockedTabs)
{
    TfrmMain& window = CreateWindow(true);
    window.showMaximized();
    OpenDatabases({"Home.vlte", "Work.vlte"});
    window.Parts().Menu->Command(QStringLiteral("acLockAll"))->trigger();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window.isVisible());
    window.Restore();
    QCoreApplication::sendPostedEvents();
    // The maximised state has to survive being hidden in the tray and shown again.
    EXPECT_TRUE(window.isMaximized());
    ExpectEveryTabLockedWithThePasswordFocused();
}

// Minimised by the user with "AutoLockOnMinimize": the lock leaves it minimised, and the global hot key
// brings it back as after the Minimise command.
TEST_F(LockAll, WithoutATrayAMinimiseThatLocksLeavesTheWindowMinimisedForTheHotKeyToRestore)
{
    ProgramOptions.AutoLockOnMinimize = true;
    TfrmMain& window = CreateWindow(false);
    window.showNormal();
    OpenDatabases({"Home.vlte", "Work.vlte"});
    window.showMinimized();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(View(1)->ViewLocked() && View(2)->ViewLocked());
    // True although showMinimized was called and not the Minimise command; the lock must leave
    // this mark in place, as the restore relies on the window being treated like one minimised by
    // command.
    EXPECT_TRUE(window.MinimisedByCommand());
    window.Restore();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window.isMinimized());
    ExpectEveryTabLockedWithThePasswordFocused();
}

// A locked start has nothing to hide in either: the window shows the sign-in.
TEST_F(LockAll, AStartLockedWithoutATrayShowsTheWindow)
{
    // Has to be set before the window is created, because the test never shows the window itself:
    // it must be visible straight from its construction.
    ProgramOptions.StartLocked = true;
    TfrmMain& window = CreateWindow(false);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

} // namespace
} // namespace sv
