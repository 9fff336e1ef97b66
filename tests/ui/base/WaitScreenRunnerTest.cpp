/*
 * Checks on which thread RunInBackground does its work, with no runner installed and with the
 * program's own, and that an exception from the work reaches the caller either way. That two sides
 * run at the same time is proved by making the work wait for a flag that only the other side sets.
 */
#include "ui/base/WaitScreenRunner.h"

#include "services/work/BackgroundWork.h"

#include "tests/support/ScopedInstall.h"
#include "tests/ui/base/GuiTest.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace sv {
namespace {

// Waits on the worker until flag is set by the calling thread; false when it never came.
bool AwaitFromWorker(const std::atomic<bool>& flag)
{
    // The deadline turns a flag that never comes into a failed check instead of a hanging test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class WaitScreenRunnerTest : public test::GuiTest
{};

TEST_F(WaitScreenRunnerTest, WithoutARunnerTheWorkRunsInPlaceAndItsErrorReachesTheCaller)
{
    const test::TScopedInstall<IBackgroundRunner> none(SetBackgroundRunner, nullptr);
    std::thread::id ranOn;
    RunInBackground([&] { ranOn = std::this_thread::get_id(); }, true);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_THROW(RunInBackground([] { throw std::runtime_error("failed"); }, false), std::runtime_error);

    // A feed runs beside its work even so: the work takes what the feed gives.
    std::atomic<bool> fed = false;
    bool workSawFeed = false;
    // The work cannot finish before the feed has run, so running one after the other would end
    // with false after the deadline.
    RunFedInBackground([&] { workSawFeed = AwaitFromWorker(fed); }, [&] { fed = true; }, false);
    EXPECT_TRUE(workSawFeed);
}

TEST_F(WaitScreenRunnerTest, TheProgramsRunnerKeepsTheEventLoopGoingWhileTheWorkerRuns)
{
    const test::TScopedInstall<IBackgroundRunner> runner(SetBackgroundRunner, CreateWaitScreenRunner());
    std::atomic<bool> timerFired = false;
    std::thread::id ranOn;
    bool workSawTimer = false;
    // Queued before the work starts, so it can fire during the wait only if the calling thread
    // keeps handling events.
    QTimer::singleShot(0, [&] { timerFired = true; });
    RunInBackground(
        [&] {
            ranOn = std::this_thread::get_id();
            workSawTimer = AwaitFromWorker(timerFired);
        },
        true);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(workSawTimer) << "the calling thread handled its events meanwhile";
    EXPECT_THROW(RunInBackground([] { throw std::runtime_error("failed"); }, true), std::runtime_error);
}

} // namespace
} // namespace sv
