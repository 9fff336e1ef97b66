/*
 * Runs a piece of work through the installed runner, or through RunInPlace when there is none, and
 * hands its exception back to the caller. The public RunInBackground and RunFedInBackground differ
 * only in what they pass to RunWork; SetBackgroundRunner swaps the one runner they share.
 */
#include "services/work/BackgroundWork.h"

#include <exception>
#include <thread>

namespace sv {
namespace {

std::unique_ptr<IBackgroundRunner>& InstalledRunner()
{
    static std::unique_ptr<IBackgroundRunner> runner;
    return runner;
}

void RunWork(const std::function<void()>& work, bool waitScreen, std::atomic<bool>* cancelRequested,
             const std::function<void()>* feed = nullptr)
{
    std::exception_ptr failure;
    // An exception leaving a std::thread's function would end the program, so it is kept here. A
    // runner must not return before the work has ended, since failure lives in this frame.
    auto guarded = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    if (IBackgroundRunner* runner = InstalledRunner().get())
        runner->Run(guarded, waitScreen, cancelRequested, feed);
    else
        RunInPlace(guarded, feed);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void RunInPlace(const std::function<void()>& work, const std::function<void()>* feed)
{
    if (feed) {
        // An exception from feed would destroy the thread while still joinable, which calls
        // std::terminate.
        std::thread worker(work);
        (*feed)();
        worker.join();
    } else {
        work();
    }
}

std::unique_ptr<IBackgroundRunner> SetBackgroundRunner(std::unique_ptr<IBackgroundRunner> runner)
{
    InstalledRunner().swap(runner);
    return runner;
}

void RunInBackground(const std::function<void()>& work, bool waitScreen)
{
    RunWork(work, waitScreen, nullptr);
}

void RunInBackground(const std::function<void()>& work, bool waitScreen, std::atomic<bool>& cancelRequested)
{
    RunWork(work, waitScreen, &cancelRequested);
}

void RunFedInBackground(const std::function<void()>& work, const std::function<void()>& feed, bool waitScreen)
{
    RunWork(work, waitScreen, nullptr, &feed);
}

} // namespace sv
