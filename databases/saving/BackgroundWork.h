#pragma once

#include <atomic>
#include <functional>

namespace sv {

// Runs work on a worker thread while the calling (user-interface) thread keeps handling events, and
// returns when it has ended; an exception of the work is raised again here. With waitScreen, the wait
// screen shows when the work takes longer than a moment. The caller keeps its own state unchanged
// meanwhile (the modal state, a disabled view); without an application object the work simply runs.
void RunInBackground(const std::function<void()>& work, bool waitScreen);
// The same with a Cancel button on the wait screen: cancelling sets cancelRequested, which the work
// reads to stop early; the call still returns only when the work has ended.
void RunInBackground(const std::function<void()>& work, bool waitScreen, std::atomic<bool>& cancelRequested);
// The same with feed run on the calling thread as soon as the work has started, for work that takes
// what the caller's data gives piece by piece; the work runs on its worker even without an application.
// The feed raises nothing.
void RunFedInBackground(const std::function<void()>& work, const std::function<void()>& feed, bool waitScreen);

} // namespace sv
