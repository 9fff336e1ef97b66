#pragma once

#include "core/common/Keys.h"
#include "core/model/PassFile.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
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
// captured; it never touches a window. A cancelled attempt is left to end on its own: nobody waits for
// it, and what it makes is wiped and dropped when it comes.
class TSignInAttempt
{
public:
    // The work may ask the flag between its steps and stop early once it is set.
    using TWork = std::function<std::unique_ptr<TPassFile>(const std::atomic<bool>& cancelled)>;

    // done runs in the worker after the work, unless the attempt was cancelled first; it must only post
    // to the user-interface thread.
    TSignInAttempt(TWork work, std::function<void()> done);
    TSignInAttempt(const TSignInAttempt&) = delete;
    TSignInAttempt& operator=(const TSignInAttempt&) = delete;
    // Cancels; waits only for a worker that has already finished.
    ~TSignInAttempt();

    // Once it returns, done is never called; the result is dropped when it arrives.
    void Cancel() noexcept;
    bool Cancelled() const noexcept;
    // Until the worker has finished; at once when cancelled.
    void Wait();
    // After Wait: the database or the sorted error; nothing for a cancelled attempt.
    TSignInOutcome TakeOutcome();

private:
    struct TState;
    std::shared_ptr<TState> m_state;
    std::thread m_worker;
};

} // namespace sv
