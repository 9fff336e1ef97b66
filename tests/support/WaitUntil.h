#pragma once

#include <chrono>
#include <functional>

namespace sv::test {

// Polls the condition, serving the application's events meanwhile, until it holds or the deadline passes;
// the result is the last answer.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));

} // namespace sv::test
