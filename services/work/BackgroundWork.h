#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace sv {

// Runs work on a worker thread while the calling (user-interface) thread keeps handling events, and
// returns when it has ended; an exception of the work is raised again here. With waitScreen, the wait
// screen shows when the work takes longer than a moment. The caller keeps its own state unchanged
// meanwhile (the modal state, a disabled view). Without an installed runner the work simply runs.
void RunInBackground(const std::function<void()>& work, bool waitScreen);
// The same with a Cancel button on the wait screen: cancelling sets cancelRequested, which the work
// reads to stop early; the call still returns only when the work has ended.
void RunInBackground(const std::function<void()>& work, bool waitScreen, std::atomic<bool>& cancelRequested);
// The same with feed run on the calling thread as soon as the work has started, for work that takes
// what the caller's data gives piece by piece; the work runs on its worker even without a runner.
// The feed raises nothing.
void RunFedInBackground(const std::function<void()>& work, const std::function<void()>& feed, bool waitScreen);

// What runs the work of the routines above while the user interface stays alive: the program installs
// the wait screen's. The work it is given raises nothing; cancelRequested and feed may be null.
class IBackgroundRunner
{
public:
    virtual ~IBackgroundRunner() = default;
    virtual void Run(const std::function<void()>& work, bool waitScreen, std::atomic<bool>* cancelRequested,
                     const std::function<void()>* feed) = 0;
};

// Installs a runner (nullptr: none) and returns the one it replaces.
std::unique_ptr<IBackgroundRunner> SetBackgroundRunner(std::unique_ptr<IBackgroundRunner> runner);
// The work on the calling thread, or with a feed on a worker while the feed runs here: what happens
// without a runner, and what a runner does where it has no event loop to keep alive.
void RunInPlace(const std::function<void()>& work, const std::function<void()>* feed);

} // namespace sv
