// The idle lock of the main window: the program's and the machine's idle time, Lock all, minimising, the
// session's events and its end.
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowIdle.h"
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/model/UnlockedKeys.h"
#include "mainwindow/MachineIdle.h"
#include "services/globals/Globals.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/options/ProgramOptions.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <csignal>

namespace sv {
namespace {

using test::mainwindow::FakeView;
using test::mainwindow::IdleLock;
using test::mainwindow::MessageWatch;

// Checks the main window's idle lock against a clock moved by hand and a machine idle time set by
// the test. A typical test sets ProgramOptions, builds a window with two databases, moves m_now or
// the machine's idle time and calls Tick, then reads which views locked, whether the window is
// minimised and how long the timer waits next. Limits are in seconds and clocks in milliseconds,
// and a limit must be exceeded, not just reached. Later tests lock through commands, minimising
// and session events, or end the session while databases are open.
struct TIntervalCase
{
    int AutoMinimize;
    int IdleMinimize;
    int Interval;
};

class IdleTimerIntervals : public ::testing::TestWithParam<TIntervalCase>
{};

TEST_P(IdleTimerIntervals, FollowTheProgramsIdleTimeAndTickAtLeastEveryFiveSecondsForTheMachines)
{
    const TIntervalCase& c = GetParam();
    EXPECT_EQ(IdleTimerInterval(c.AutoMinimize, c.IdleMinimize), c.Interval);
}

// The shorter of the program's own limit and five seconds wins when both are on: 3 s gives 3000,
// but 60 s gives 5000. Without a machine limit the five-second cap falls away, so 60 s gives
// 60000. Zero and negative limits both count as off, and with both off the interval is 0.
INSTANTIATE_TEST_SUITE_P(Options, IdleTimerIntervals,
                         ::testing::Values(TIntervalCase{3, 300, 3000}, TIntervalCase{60, 300, 5000},
                                           TIntervalCase{0, 0, 0}, TIntervalCase{0, 300, 5000},
                                           TIntervalCase{60, 0, 60000}, TIntervalCase{-1, -5, 0}));

TEST_F(IdleLock, TheMachinesIdleTimeLocksAllOnEveryTickWhileItLasts)
{
    ProgramOptions.IdleMinimizeT = 300;
    TfrmMain& window = WindowWithDatabases();
    EXPECT_TRUE(window.Parts().Idle->TimerAutoMinimize()->isActive());
    EXPECT_EQ(window.Parts().Idle->TimerAutoMinimize()->interval(), 5000);
    // Watches from before the first tick, so the count at the end also proves that the tick at
    // exactly 300 s posted nothing.
    MessageWatch watch(&window);
    MachineIdleFor(300);
    Tick();
    EXPECT_EQ(LockedViews(), 0);
    MachineIdleFor(301);
    Tick();
    EXPECT_EQ(LockedViews(), 2);
    EXPECT_EQ(View(1)->AutoLocks, 1) << "an idle lock is an automatic one";
    Tick();
    // The tick at 300 s posts nothing and the two at 301 s post one message each, although the
    // views are already locked by the second.
    EXPECT_EQ(std::count(watch.Messages.begin(), watch.Messages.end(), WM_IDLE_ACTION), 2);
}

TEST_F(IdleLock, TypingElsewhereResetsTheMachinesIdleTimeButNotTheProgramsOwn)
{
    ProgramOptions.AutoMinimizeT = 3;
    ProgramOptions.IdleMinimizeT = 300;
    TfrmMain& window = WindowWithDatabases();
    EXPECT_EQ(window.Parts().Idle->TimerAutoMinimize()->interval(), 3000);
    // Zero machine idle time keeps the 300 s limit out of play, so only the program's own clock
    // can cause the minimise: 3000 ms is still within the limit, 3001 ms is past it.
    MachineIdleFor(0);
    m_now += 3000;
    Tick();
    EXPECT_FALSE(window.isMinimized());
    m_now += 1;
    Tick();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_EQ(LockedViews(), 0) << "minimising for inactivity locks only with AutoMinimizeLock";
}

// One tick with both idle times given. The rows stay short of their limits, so the tick only has
// to work out the next wait.
struct TDeadlineCase
{
    const char* Name;
    int AutoMinimize;
    int IdleMinimize;
    // The machine's idle time at the tick (none: the source cannot tell) and the program's own.
    std::optional<std::uint32_t> MachineIdleMs;
    std::uint32_t ProgramIdleMs;
    // The wait until the next tick.
    int Interval;
};

void PrintTo(const TDeadlineCase& c, std::ostream* out)
{
    *out << c.Name;
}

// IdleLock is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class IdleDeadlines : public IdleLock, public ::testing::WithParamInterface<TDeadlineCase>
{};

// One wake-up at the nearest deadline instead of a tick every five seconds that finds nothing due.
TEST_P(IdleDeadlines, TheTimerWaitsUntilTheNearestDeadline)
{
    const TDeadlineCase& c = GetParam();
    ProgramOptions.AutoMinimizeT = c.AutoMinimize;
    ProgramOptions.IdleMinimizeT = c.IdleMinimize;
    TfrmMain& window = WindowWithDatabases();
    // Starts the program's idle time at zero here, so that whatever building the window did to the
    // activity clock cannot shift the expected wait.
    window.Parts().Idle->ResetLastTick();
    m_now += c.ProgramIdleMs;
    m_idle->Idle = c.MachineIdleMs;
    Tick();
    const QTimer& timer = *window.Parts().Idle->TimerAutoMinimize();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), c.Interval);
    EXPECT_EQ(LockedViews(), 0);
    EXPECT_FALSE(window.isMinimized());
}

// The wait is the limit minus the idle time plus 1 ms, because the limit must be exceeded: 300000
// - 100000 + 1 = 200001. With both limits on the smaller wait wins: 60000 - 20000 + 1 = 40001
// against 290001 for the machine. When the source cannot tell, 5000 stands in for the machine's
// wait, so 3000 - 1000 + 1 = 2001 still comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleDeadlines,
    ::testing::Values(TDeadlineCase{"TheMachinesLockOnly", 0, 300, 100000U, 100000, 200001},
                      TDeadlineCase{"TheProgramsMinimiseIsNearer", 60, 300, 10000U, 20000, 40001},
                      TDeadlineCase{"TheMachinesLockIsNearer", 60, 300, 295000U, 0, 5001},
                      TDeadlineCase{"TheProgramsMinimiseOnly", 60, 0, std::nullopt, 59999, 2},
                      // Asked again at the usual interval, or sooner for the program's own deadline.
                      TDeadlineCase{"TheSourceCannotTell", 0, 300, std::nullopt, 0, 5000},
                      TDeadlineCase{"TheSourceCannotTellBeforeTheProgramsMinimise", 3, 300, std::nullopt, 1000, 2001}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(IdleLock, InputPutsTheProgramsDeadlineOffAndTheEarlyWakeUpWaitsForTheRest)
{
    ProgramOptions.AutoMinimizeT = 60;
    ProgramOptions.IdleMinimizeT = 0;
    TfrmMain& window = WindowWithDatabases();
    window.Parts().Idle->ResetLastTick();
    m_now += 50000;
    Tick();
    const QTimer& timer = *window.Parts().Idle->TimerAutoMinimize();
    EXPECT_EQ(timer.interval(), 10001);
    m_now += 5000;
    // A lone modifier key is enough to count as input. It restarts the idle time 5 s before the
    // planned wake-up, and the timer is left to run out.
    QTest::keyClick(&window, Qt::Key_Shift);
    m_now += 10001;
    Tick();
    EXPECT_FALSE(window.isMinimized());
    // The key was 10001 ms ago, so the limit has 60000 - 10001 + 1 = 50000 ms left. The tick only
    // sets the timer anew, and the next one finds 60001 ms and minimises.
    EXPECT_EQ(timer.interval(), 50000);
    m_now += 50000;
    Tick();
    EXPECT_TRUE(window.isMinimized());
}

TEST_F(IdleLock, AWindowRestoredWhileTheTimerWaitsForTheMachinesDeadlineWatchesItsOwnAgain)
{
    ProgramOptions.AutoMinimizeT = 60;
    ProgramOptions.IdleMinimizeT = 300;
    // Keeps the minimise below from locking the views, so that the waits are measured with both
    // databases still open.
    ProgramOptions.AutoLockOnMinimize = false;
    TfrmMain& window = WindowWithDatabases();
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    MachineIdleFor(10);
    Tick();
    const QTimer& timer = *window.Parts().Idle->TimerAutoMinimize();
    // The machine's share is 300000 - 10000 + 1. Had the program's 60 s limit still counted, the
    // wait would be about a minute at most.
    ASSERT_EQ(timer.interval(), 290001) << "out of sight only the machine's deadline counts";
    window.showNormal();
    ASSERT_FALSE(window.isMinimized());
    EXPECT_TRUE(timer.isActive());
    // Showing the window must start the timer afresh with the usual interval. Left at 290001 ms,
    // it would sleep far past the program's own 60 s limit.
    EXPECT_EQ(timer.interval(), 5000);
}

TEST_F(IdleLock, TheProgramsIdleTimeWithAutoMinimizeLockClosesTheDialogsAndLocks)
{
    ProgramOptions.AutoMinimizeT = 3;
    ProgramOptions.IdleMinimizeT = 0;
    ProgramOptions.AutoMinimizeLock = true;
    TfrmMain& window = WindowWithDatabases();
    m_now += 3001;
    Tick();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_EQ(LockedViews(), 2);
    // The flag is still set after the tick, as the lock does not take it back itself.
    EXPECT_TRUE(ClosingModalDialogs());
}

TEST_F(IdleLock, KeysClicksWheelsAndWindowMovesAreActivityButMouseMovesAreNot)
{
    TfrmMain& window = CreateWindow();
    QWidget* target = window.PageControl1();
    const QPointF at(5, 5);
    // Sends one event and tells whether it moved the activity clock. The clock goes on by 1000 ms
    // first, because a reset at an unchanged time would look the same as no reset.
    const auto activity = [&](QEvent&& event, QObject* receiver) {
        const std::uint32_t before = window.Parts().Idle->LastTick();
        m_now += 1000;
        QCoreApplication::sendEvent(receiver, &event);
        return window.Parts().Idle->LastTick() != before;
    };
    EXPECT_FALSE(activity(QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier), target));
    EXPECT_TRUE(activity(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier), target));
    EXPECT_TRUE(activity(QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier),
                         target));
    EXPECT_TRUE(activity(
        QWheelEvent(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false), target));
    // A move counts only when the main window itself is the receiver; the same event sent to the
    // page control below must leave the clock alone.
    EXPECT_TRUE(activity(QMoveEvent(QPoint(10, 10), QPoint(0, 0)), &window));
    EXPECT_FALSE(activity(QMoveEvent(QPoint(10, 10), QPoint(0, 0)), target)) << "a layout moving a child";
    // Has no parent, so the key reaches the idle lock only if input is watched beyond the main
    // window's own widgets.
    QDialog other;
    EXPECT_TRUE(activity(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier), &other)) << "any of its windows";
}

TEST_F(IdleLock, LockAllClearsTheSecondPasswordKeysBeforeTheViewsFromTheLastTab)
{
    TfrmMain& window = WindowWithDatabases();
    UnlockedKeys().Add(QStringLiteral("ab12"), TKey128{});
    // Each view notes, at the moment it locks, its tab and whether the key is still held. The
    // expected list thus proves both the order of the tabs, 2 before 1, and that the keys went
    // before the first view.
    std::vector<std::pair<int, bool>> order;
    for (int tab : {1, 2})
        View(tab)->OnLock = [&order, tab] { order.emplace_back(tab, UnlockedKeys().Contains(QStringLiteral("ab12"))); };
    window.Parts().Commands->Window().acLockAllExecute();
    EXPECT_EQ(order, (std::vector<std::pair<int, bool>>{{2, false}, {1, false}}));
    EXPECT_FALSE(window.isVisible()) << "the program stays in the tray";
    EXPECT_EQ(View(1)->AutoLocks, 0) << "the user's own command";
}

TEST_F(IdleLock, ADialogOpenWhenTheIdleLockStrikesIsClosedAndTheViewToldOfIt)
{
    ProgramOptions.IdleMinimizeT = 60;
    TfrmMain& window = WindowWithDatabases();
    QDialog dialog(&window);
    EnterModalState();
    // Takes back the EnterModalState above when the lock closes the dialog. Without it the modal
    // count would stay at 1, and an idle action does not lock while a modal state is open.
    QObject::connect(&dialog, &QDialog::finished, [] { LeaveModalState(); });
    dialog.open();
    ASSERT_TRUE(dialog.isVisible());
    MachineIdleFor(61);
    Tick();
    EXPECT_FALSE(dialog.isVisible());
    // Neither QDialog::Accepted (1) nor QDialog::Rejected (0), so this closing can be told from an
    // answer by the user.
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_TRUE(ClosingModalDialogs());
    EXPECT_EQ(LockedViews(), 2);
    EXPECT_EQ(View(2)->DialogNotes, 1) << "the current view";
    EXPECT_EQ(View(1)->DialogNotes, 0);
    EXPECT_EQ(ModalStateCount(), 0);
}

TEST_F(IdleLock, TheIdleActionWaitsWhileAModalDialogIsStillOpen)
{
    WindowWithDatabases();
    {
        // Raises the modal state without a dialog that could be closed, so the state is still
        // there when the message arrives. The message has to be delivered inside this block,
        // before the guard lets go.
        TModalStateGuard modal;
        PostMessage(m_window.get(), WM_IDLE_ACTION, 0);
        QCoreApplication::sendPostedEvents(m_window.get());
    }
    EXPECT_EQ(LockedViews(), 0);
}

TEST_F(IdleLock, ALockThatCannotSaveIsReportedOncePerIdlePeriodWhileTheTicksGoOn)
{
    ProgramOptions.IdleMinimizeT = 60;
    WindowWithDatabases();
    // Both ways of keeping the changes fail, so view 1 has to stay open while view 2 locks.
    View(1)->SaveFails = View(1)->CopyFails = true;
    MachineIdleFor(61);
    Tick();
    Tick();
    // Counts attempts, not successes: each of the two ticks tries view 1 again, yet only the first
    // one reports the failure.
    EXPECT_EQ(View(1)->AutoLocks, 2);
    EXPECT_FALSE(View(1)->Locked);
    EXPECT_TRUE(View(2)->Locked);
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown[0].contains(QStringLiteral("could not lock"))) << m_shown[0].toStdString();
    // A tick that finds the machine in use ends the idle period. Only then may the next failure be
    // reported again, which makes the second message.
    MachineIdleFor(0);
    Tick();
    MachineIdleFor(61);
    Tick();
    EXPECT_EQ(m_shown.size(), 2) << "a new idle period";
}

TEST_F(IdleLock, ALockAllByTheUserStopsAtAFailedSaveLocksTheOthersAndShowsTheWindowAgain)
{
    TfrmMain& window = WindowWithDatabases();
    View(1)->SaveFails = true;
    window.Parts().Commands->Window().acLockAllExecute();
    EXPECT_TRUE(View(2)->Locked);
    EXPECT_FALSE(View(1)->Locked);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    // The last opened database, tab 2, was current before; the tab that could not be saved is
    // brought to the front instead.
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);
}

TEST_F(IdleLock, MinimisingLocksWithAutoLockOnMinimizeAndThenLeavesTheLastState)
{
    ProgramOptions.AutoLockOnMinimize = true;
    TfrmMain& window = WindowWithDatabases();
    // Set once the window exists, so that only the minimise below could change it. It must stay 0,
    // where a minimise that does not lock records 1.
    ProgramOptions.LastState = 0;
    window.showMinimized();
    EXPECT_EQ(LockedViews(), 2);
    EXPECT_EQ(ProgramOptions.LastState, 0);
}

TEST_F(IdleLock, MinimisingWithoutAutoLockOnMinimizeRecordsTheStateAndStopsTheTimerWithoutMachineIdle)
{
    ProgramOptions.AutoMinimizeT = 30;
    ProgramOptions.IdleMinimizeT = 0;
    TfrmMain& window = WindowWithDatabases();
    ASSERT_TRUE(window.Parts().Idle->TimerAutoMinimize()->isActive());
    window.showMinimized();
    EXPECT_EQ(LockedViews(), 0);
    EXPECT_EQ(ProgramOptions.LastState, 1);
    // Out of sight the program's own limit has nothing left to minimise, and the machine's limit
    // is off, so no deadline remains to wait for.
    EXPECT_FALSE(window.Parts().Idle->TimerAutoMinimize()->isActive());
    // Moves the clock while the window is minimised, so that LastTick can equal m_now only if the
    // restore has reset it.
    m_now += 5000;
    window.Restore();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.Parts().Idle->LastTick(), m_now) << "the restore resets the activity clock";
    EXPECT_TRUE(window.Parts().Idle->TimerAutoMinimize()->isActive());
    EXPECT_EQ(ProgramOptions.LastState, 0);
}

TEST_F(IdleLock, TheMinimiseCommandNeverLocks)
{
    ProgramOptions.AutoLockOnMinimize = true;
    TfrmMain& window = WindowWithDatabases();
    // Unlike showMinimized, which locks under the same option, this command leaves the databases
    // open and records the state.
    window.Minimise();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_EQ(LockedViews(), 0);
    EXPECT_EQ(ProgramOptions.LastState, 1);
    {
        TModalStateGuard modal;
        window.Restore();
        // The restore goes through in spite of the modal state, but the minimise that follows is
        // refused, so the window stays up.
        window.Minimise();
        EXPECT_FALSE(window.isMinimized()) << "not while a modal dialog is open";
    }
}

TEST_F(IdleLock, WithoutATrayLockAllLeavesTheWindowInSightAndUnminimised)
{
    m_trayAvailable = false;
    TfrmMain& window = WindowWithDatabases();
    window.showNormal();
    window.Parts().Commands->Window().acLockAllExecute();
    EXPECT_EQ(LockedViews(), 2);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(IdleLock, ASecondStartsLockIsAnAutomaticOne)
{
    TfrmMain& window = WindowWithDatabases();
    // Command 1 locks all. It counts as automatic, whereas acLockAllExecute leaves AutoLocks at 0.
    window.ReceiveInstanceCommand(1);
    EXPECT_EQ(View(1)->AutoLocks, 1);
    EXPECT_EQ(LockedViews(), 2);
}

struct TSessionCase
{
    const char* Name;
    // A pointer to the handler, so that one test body can run for suspend, lock and disconnect
    // alike.
    void (TMainWindowIdle::*Event)();
    bool SuspendMinimize;
    bool SessionChangeMinimize;
    bool ModalDialog;
    bool Locks;
};

class SessionChanges : public IdleLock, public ::testing::WithParamInterface<TSessionCase>
{};

TEST_P(SessionChanges, LockAllAsTheirOptionSaysAndNeverOverAModalDialog)
{
    const TSessionCase& c = GetParam();
    ProgramOptions.SuspendMinimize = c.SuspendMinimize;
    ProgramOptions.SessionChangeMinimize = c.SessionChangeMinimize;
    TfrmMain& window = WindowWithDatabases();
    {
        // Holds the modal state only in the rows that ask for it, and lets go after the event has
        // been handled.
        std::optional<TModalStateGuard> modal;
        if (c.ModalDialog)
            modal.emplace();
        ((*window.Parts().Idle).*c.Event)();
    }
    EXPECT_EQ(LockedViews(), c.Locks ? 2 : 0);
    if (c.Locks) {
        EXPECT_EQ(View(1)->AutoLocks, 1);
    }
}

// Suspending and locking the session follow SuspendMinimize, a switch of user follows
// SessionChangeMinimize. The rows with an option off turn the other one on, to show that neither
// stands in for the other.
INSTANTIATE_TEST_SUITE_P(
    Events, SessionChanges,
    ::testing::Values(
        TSessionCase{"Suspend", &TMainWindowIdle::SessionSuspending, true, false, false, true},
        TSessionCase{"SuspendOptionOff", &TMainWindowIdle::SessionSuspending, false, true, false, false},
        TSessionCase{"SuspendOverADialog", &TMainWindowIdle::SessionSuspending, true, true, true, false},
        TSessionCase{"LockedSession", &TMainWindowIdle::SessionLocked, true, false, false, true},
        TSessionCase{"LockedSessionOptionOff", &TMainWindowIdle::SessionLocked, false, true, false, false},
        TSessionCase{"SwitchOfUser", &TMainWindowIdle::SessionDisconnected, false, true, false, true},
        TSessionCase{"SwitchOfUserOptionOff", &TMainWindowIdle::SessionDisconnected, true, false, false, false},
        TSessionCase{"SwitchOverADialog", &TMainWindowIdle::SessionDisconnected, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(IdleLock, AnEndNobodyCanAnswerClosesWithoutQuestionsKeepingTheUnsavedChanges)
{
    ProgramOptions.CloseAsMinimize = true;
    TfrmMain& window = WindowWithDatabases();
    int kept = 0;
    for (FakeView* view : m_views) {
        view->OnKeep = [&kept] { ++kept; };
        // A question would be answered "keep open".
        view->AllowClose = false;
    }
    window.EndSessionUnattended();
    // Three tabs shrink to the first one, which holds no database. OnKeep has run once for each of
    // the two views.
    EXPECT_EQ(TabCount(), 1) << "closed with the tag of the Exit command, and no question asked";
    EXPECT_EQ(kept, 2);
}

TEST_F(IdleLock, AnEndWhileADialogRunsClosesTheDialogFirst)
{
    TfrmMain& window = WindowWithDatabases();
    bool closedFirst = false;
    // Fires only once an event loop runs, which is the one inside dialog.exec, so the end arrives
    // while the dialog is open.
    QTimer::singleShot(0, &window, [&window] { window.EndSessionUnattended(); });
    {
        QDialog dialog(&window);
        TModalStateGuard modal;
        dialog.exec();
        // Read as soon as exec returns: all three tabs must still be there, since closing them
        // inside the dialog's loop would destroy views under running code. They go in the loop
        // below, which gives up after two seconds.
        closedFirst = TabCount() == 3;
    }
    const QDeadlineTimer deadline(2000);
    while (TabCount() > 1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(closedFirst) << "the tabs outlive the dialog's loop";
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(IdleLock, SigtermReachesTheLoopAndEndsTheProgramWithoutAQuestion)
{
    TfrmMain& window = WindowWithDatabases();
    int kept = 0;
    for (FakeView* view : m_views) {
        view->OnKeep = [&kept] { ++kept; };
        view->AllowClose = false;
    }
    ::raise(SIGTERM);
    const QDeadlineTimer deadline(2000);
    // The signal is acted on from the event loop, so events are processed until the tabs are gone,
    // for two seconds at most.
    while (TabCount() > 1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(kept, 2);
    EXPECT_FALSE(window.isVisible());
}

enum class TAfterLock { Nothing, ShowWindow, ConnectServer, ModalDialog, OpenDatabase };

struct TWouldActCase
{
    const char* Name;
    bool Tray;
    TAfterLock After;
    bool WouldAct;
};

class LockWouldAct : public IdleLock, public ::testing::WithParamInterface<TWouldActCase>
{};

TEST_P(LockWouldAct, OnlyWhileADialogABarAWindowToHideASignInOrAnUnlockedViewIsLeft)
{
    const TWouldActCase& c = GetParam();
    m_trayAvailable = c.Tray;
    TfrmMain& window = WindowWithDatabases();
    window.showNormal();
    window.Parts().Commands->Window().acLockAllExecute();
    ASSERT_EQ(LockedViews(), 2);
    // Declared outside the switch so that the modal state lasts until LockWouldAct is asked at the
    // end.
    std::optional<TModalStateGuard> modal;
    switch (c.After) {
    case TAfterLock::Nothing:
        break;
    case TAfterLock::ShowWindow:
        window.showNormal();
        break;
    case TAfterLock::ConnectServer:
        m_server->IsConnected = true;
        break;
    case TAfterLock::ModalDialog:
        modal.emplace();
        break;
    case TAfterLock::OpenDatabase:
        window.OpenFileObject(LocalRecord(Database(QStringLiteral("c.vlte"))));
        break;
    }
    EXPECT_EQ(window.Parts().Idle->LockWouldAct(), c.WouldAct);
}

// The last three rows run without a tray, where the visible window alone gives false, so the true
// must come from the sign-in, the dialog or the new database. With a tray, a shown window is
// enough, as it could still be hidden.
INSTANTIATE_TEST_SUITE_P(States, LockWouldAct,
                         ::testing::Values(TWouldActCase{"HiddenInTheTray", true, TAfterLock::Nothing, false},
                                           TWouldActCase{"ShownWithATray", true, TAfterLock::ShowWindow, true},
                                           TWouldActCase{"InPlaceWithoutATray", false, TAfterLock::Nothing, false},
                                           TWouldActCase{"SignedInToTheServer", false, TAfterLock::ConnectServer, true},
                                           TWouldActCase{"OverAModalDialog", false, TAfterLock::ModalDialog, true},
                                           TWouldActCase{"ADatabaseOpenedAfterTheLock", false, TAfterLock::OpenDatabase,
                                                         true}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
