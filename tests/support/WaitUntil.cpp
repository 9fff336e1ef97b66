/*
 * Loops over a condition, serving Qt events for up to 10 ms per round, or merely yielding the
 * thread when no application object exists.
 */
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>

#include <thread>

namespace sv::test {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        // Asked once more, as it may have come true since the loop's check.
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        else
            std::this_thread::yield();
    }
    return true;
}

} // namespace sv::test
