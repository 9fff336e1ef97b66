/*
 * Checks how a sign-in runs on a worker and how its errors are sorted. The first part throws each
 * kind of exception and compares the class it gets; the second runs TSignInAttempt with small
 * works in place of real deciphering. Promises and futures fix the order of events between the
 * threads, so no test relies on sleeping.
 */
#include "databases/SignInAttempt.h"

#include "core/common/Exceptions.h"
#include "databases/UnlockKeys.h"
#include "services/keyfiles/KeyFile.h"
#include "services/neighbours/FeatureNotAvailable.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>

namespace sv {
namespace {

struct ErrorCase
{
    const char* Name;
    // Throws instead of holding a ready exception, so that one table can carry unrelated types,
    // from EInvalidPassword to std::bad_alloc.
    std::function<void()> Raise;
    TSignInFailure Expected;
};

class SignInErrors : public ::testing::TestWithParam<ErrorCase>
{};

TEST_P(SignInErrors, OnlyWrongInputCounts)
{
    // The exception_ptr keeps the exception alive after the catch block has ended, with its real
    // type, which is what the sorting goes by.
    std::exception_ptr error;
    try {
        GetParam().Raise();
    } catch (...) {
        error = std::current_exception();
    }
    EXPECT_EQ(ClassifySignInError(error).Failure, GetParam().Expected);
}

// Errors that wrong input can cause, including a failed tag check or inflate, are Credentials. A
// broken file format, a missing file or a refused identity is Other, and an abort is Silent.
INSTANTIATE_TEST_SUITE_P(
    Errors, SignInErrors,
    ::testing::Values(ErrorCase{"InvalidPassword", [] { throw EInvalidPassword(); }, TSignInFailure::Credentials},
                      ErrorCase{"TagMismatch", [] { throw ECipherException(QStringLiteral("tag mismatch")); },
                                TSignInFailure::Credentials},
                      ErrorCase{"Inflate", [] { throw EZDecompressionError(QStringLiteral("data error")); },
                                TSignInFailure::Credentials},
                      ErrorCase{"KeyFile", [] { throw EKeyFileError(QStringLiteral("bad")); },
                                TSignInFailure::Credentials},
                      ErrorCase{"FileFormat", [] { throw EInvalidFileFormat(); }, TSignInFailure::Other},
                      ErrorCase{"Open", [] { throw EFOpenError(QStringLiteral("f"), QStringLiteral("gone")); },
                                TSignInFailure::Other},
                      ErrorCase{"IdentityRefused", [] { throw EIdentitySignInFailed(); }, TSignInFailure::Other},
                      ErrorCase{"NotAvailable", [] { throw EFeatureNotAvailable(); }, TSignInFailure::Other},
                      ErrorCase{"Memory", [] { throw std::bad_alloc(); }, TSignInFailure::Other},
                      ErrorCase{"Abort", [] { throw EAbort(); }, TSignInFailure::Silent}),
    [](const auto& info) { return std::string(info.param.Name); });

// A work that blocks until the test releases it and tells when its last copy has gone.
struct TBlockedWork
{
    // Both promises are shared because a std::promise cannot be copied, while the test and the
    // work each need to reach them.
    std::shared_ptr<std::promise<void>> Release = std::make_shared<std::promise<void>>();
    std::shared_ptr<std::promise<void>> Gone = std::make_shared<std::promise<void>>();

    TSignInAttempt::TWork Work() const
    {
        // The guard's deleter runs when the worker lets go of the work.
        std::shared_ptr<void> guard(nullptr, [gone = Gone](void*) { gone->set_value(); });
        // share() gives a future that can be copied along with the lambda. A promise hands out its
        // future only once, so Work() may be called once per TBlockedWork. The guard holds a null
        // pointer, but a shared_ptr still calls its deleter when the last copy goes.
        return [release = Release->get_future().share(), guard](const std::atomic<bool>&) {
            release.wait();
            return std::make_unique<TPassFile>();
        };
    }
};

TEST(SignInAttempt, ACancelledAttemptIsNotWaitedForAndItsDatabaseIsDropped)
{
    TBlockedWork blocked;
    std::atomic<bool> doneCalled{false};
    std::future<void> gone = blocked.Gone->get_future();
    {
        // The work cannot finish before Release is set further down. If Wait, TakeOutcome or the
        // destructor waited for a cancelled worker, the test would hang here.
        TSignInAttempt attempt(blocked.Work(), [&doneCalled] { doneCalled = true; });
        attempt.Cancel();
        attempt.Wait();
        const TSignInOutcome outcome = attempt.TakeOutcome();
        EXPECT_EQ(outcome.Database, nullptr);
        EXPECT_EQ(outcome.Failure, TSignInFailure::Silent);
    } // the work is still blocked here: the attempt ends without it

    // A second attempt runs at once beside the first.
    TSignInAttempt second([](const std::atomic<bool>&) { return std::make_unique<TPassFile>(); }, [] {});
    // No Wait comes first, so TakeOutcome itself has to wait until the database is ready.
    EXPECT_NE(second.TakeOutcome().Database, nullptr);

    blocked.Release->set_value();
    // Waits until the worker has let go of the work. Without this, doneCalled could be read while
    // the work was still running.
    gone.wait();
    EXPECT_FALSE(doneCalled) << "nobody is told about a cancelled attempt";
}

TEST(SignInAttempt, TheWorkSeesTheCancel)
{
    std::promise<void> started;
    std::promise<bool> seen;
    TSignInAttempt attempt(
        [&](const std::atomic<bool>& cancelled) -> std::unique_ptr<TPassFile> {
            // Tells the test that the work is running, so the cancel below reaches it in its loop
            // and not before its start.
            started.set_value();
            while (!cancelled)
                std::this_thread::yield();
            seen.set_value(true);
            return nullptr;
        },
        [] {});
    started.get_future().wait();
    std::future<bool> result = seen.get_future();
    attempt.Cancel();
    // get() blocks until the work has left its loop, which happens only once it sees the flag that
    // Cancel sets.
    EXPECT_TRUE(result.get());
}

TEST(SignInAttempt, TheWorkersErrorIsSorted)
{
    // The exception is thrown on the worker and must not escape there; it comes back as a failure
    // class and a message in the outcome.
    TSignInAttempt attempt([](const std::atomic<bool>&) -> std::unique_ptr<TPassFile> { throw EInvalidPassword(); },
                           [] {});
    const TSignInOutcome outcome = attempt.TakeOutcome();
    EXPECT_EQ(outcome.Failure, TSignInFailure::Credentials);
    EXPECT_EQ(outcome.Message, kInvalidPassword);
}

} // namespace
} // namespace sv
