// The idle timer once everything is locked: a tick could only lock and repaint again, so it stops, and
// input to the program or a restart of the timer brings it back.
#include "mainwindow/MainWindowIdle.h"
#include "tests/mainwindow/LockInPlaceFixture.h"

#include "services/options/ProgramOptions.h"
#include "ui/base/TickCount.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TIdleCase
{
    const char* Name;
    bool Tray;
    int AutoMinimizeSeconds;
    // Still something to watch once every database is locked.
    bool Running;
};

void PrintTo(const TIdleCase& c, std::ostream* out)
{
    *out << c.Name;
}

class IdleTimerAfterLock : public test::LockInPlaceFixture
{
protected:
    IdleTimerAfterLock()
    {
        // A clock that stands still: only the machine's idle time moves.
        SetTickCountSource([] { return std::uint32_t(1000000); });
    }
    ~IdleTimerAfterLock() override { SetTickCountSource(nullptr); }

    // A shown window over two open databases, locked by the machine-idle tick.
    TfrmMain& LockedByMachineIdle(bool tray, int autoMinimizeSeconds)
    {
        ProgramOptions.IdleMinimizeT = 60;
        ProgramOptions.AutoMinimizeT = autoMinimizeSeconds;
        TfrmMain& window = CreateWindow(tray);
        window.showNormal();
        OpenDatabases({"Home.vlte", "Work.vlte"});
        window.Parts().Idle->StartAutoMinimizeTimer();
        EXPECT_TRUE(window.Parts().Idle->TimerAutoMinimize()->isActive());
        m_idle->Idle = 61000;
        window.Parts().Idle->TimerAutoMinimizeTimer();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(View(1)->ViewLocked() && View(2)->ViewLocked());
        return window;
    }
};

class IdleTimerCases : public IdleTimerAfterLock, public ::testing::WithParamInterface<TIdleCase>
{};

TEST_P(IdleTimerCases, RunsAfterTheLockOnlyWhileThereIsSomethingToWatch)
{
    const TIdleCase& c = GetParam();
    TfrmMain& window = LockedByMachineIdle(c.Tray, c.AutoMinimizeSeconds);
    EXPECT_EQ(window.isVisible(), !c.Tray);
    EXPECT_EQ(window.Parts().Idle->TimerAutoMinimize()->isActive(), c.Running);
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleTimerCases,
                         ::testing::Values(TIdleCase{"LockedInPlaceWithoutATray", false, 0, false},
                                           TIdleCase{"HiddenIntoTheTray", true, 0, false},
                                           // The window in sight still minimises after its own idle time.
                                           TIdleCase{"InSightWithAMinimiseTime", false, 120, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(IdleTimerAfterLock, InputToTheProgramStartsTheStoppedTimerAgainAndItStopsOnceMoreWhileAllIsLocked)
{
    TfrmMain& window = LockedByMachineIdle(false, 0);
    QTimer& timer = *window.Parts().Idle->TimerAutoMinimize();
    ASSERT_FALSE(timer.isActive());
    // The machine stays idle and nothing changes: no tick comes.
    m_idle->Idle = 600000;
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(timer.isActive());

    QTest::keyClick(&window, Qt::Key_Shift);
    EXPECT_TRUE(timer.isActive());
    // Its next tick finds every database still locked.
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(IdleTimerAfterLock, AnOpenedDatabaseRestartsTheTimerThatWatchesItAgain)
{
    TfrmMain& window = LockedByMachineIdle(false, 0);
    ASSERT_FALSE(window.Parts().Idle->TimerAutoMinimize()->isActive());
    m_idle->Idle = 0;
    OpenDatabases({"Third.vlte"});
    window.Parts().Idle->StartAutoMinimizeTimer();
    EXPECT_TRUE(window.Parts().Idle->TimerAutoMinimize()->isActive());
    m_idle->Idle = 61000;
    window.Parts().Idle->TimerAutoMinimizeTimer();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(View(3)->ViewLocked());
    EXPECT_FALSE(window.Parts().Idle->TimerAutoMinimize()->isActive());
}

} // namespace
} // namespace sv
