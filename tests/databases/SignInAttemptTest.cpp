#include "databases/SignInAttempt.h"

#include "core/common/Exceptions.h"
#include "databases/UnlockKeys.h"
#include "services/keyfiles/KeyFile.h"
#include "services/neighbours/FeatureNotAvailable.h"

#include <gtest/gtest.h>

#include <functional>

namespace sv {
namespace {

struct ErrorCase
{
    const char* Name;
    std::function<void()> Raise;
    TSignInFailure Expected;
};

class SignInErrors : public ::testing::TestWithParam<ErrorCase>
{};

TEST_P(SignInErrors, OnlyWrongInputCounts)
{
    std::exception_ptr error;
    try {
        GetParam().Raise();
    } catch (...) {
        error = std::current_exception();
    }
    EXPECT_EQ(ClassifySignInError(error).Failure, GetParam().Expected);
}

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

TEST(SignInAttempt, ACancelledAttemptDropsItsDatabase)
{
    std::atomic<bool> release{false};
    TSignInAttempt attempt(
        [&] {
            while (!release)
                std::this_thread::yield();
            return std::make_unique<TPassFile>();
        },
        [] {});
    attempt.Cancel();
    release = true;
    const TSignInOutcome outcome = attempt.TakeOutcome();
    EXPECT_EQ(outcome.Database, nullptr);
    EXPECT_EQ(outcome.Failure, TSignInFailure::Silent);
}

TEST(SignInAttempt, TheWorkersErrorIsSorted)
{
    TSignInAttempt attempt([]() -> std::unique_ptr<TPassFile> { throw EInvalidPassword(); }, [] {});
    const TSignInOutcome outcome = attempt.TakeOutcome();
    EXPECT_EQ(outcome.Failure, TSignInFailure::Credentials);
    EXPECT_EQ(outcome.Message, kInvalidPassword);
}

} // namespace
} // namespace sv
