#pragma once

#include "core/common/Keys.h"
#include "core/model/PassFile.h"

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace sv {

// How an attempt to open a database ended.
enum class TSignInFailure {
    None,
    // The input was wrong (a wrong password or key file): counted and blocked.
    Credentials,
    // Anything else (an unreadable or damaged file, a refused sign-in): shown, neither counted nor blocked.
    Other,
    // Told the user already, or cancelled.
    Silent,
};

struct TSignInOutcome
{
    std::unique_ptr<TPassFile> Database;
    TSignInFailure Failure = TSignInFailure::None;
    QString Message;
};

// Sorts an error of an attempt: only a failure to decipher and a bad key file are the user's input.
TSignInOutcome ClassifySignInError(const std::exception_ptr& error);

// Runs the key derivation and the reading of the file in a worker thread. The work reads only what it
// captured; it never touches a window.
class TSignInAttempt
{
public:
    using TWork = std::function<std::unique_ptr<TPassFile>()>;

    // done runs in the worker after the work; it must only post to the user-interface thread.
    TSignInAttempt(TWork work, std::function<void()> done);
    TSignInAttempt(const TSignInAttempt&) = delete;
    TSignInAttempt& operator=(const TSignInAttempt&) = delete;
    // Waits for the worker.
    ~TSignInAttempt();

    // The result is dropped when it arrives.
    void Cancel() noexcept { m_cancelled = true; }
    bool Cancelled() const noexcept { return m_cancelled; }
    void Wait();
    // After Wait: the database or the sorted error.
    TSignInOutcome TakeOutcome();

private:
    std::atomic<bool> m_cancelled{false};
    std::unique_ptr<TPassFile> m_database;
    std::exception_ptr m_error;
    std::thread m_worker;
};

} // namespace sv
