/*
 * Runs one piece of unlocking work on its own thread and hands back either a database or a sorted
 * failure. The worker and the attempt share one state block, whose lock orders completion against
 * cancellation. The usual path is the constructor, the done callback, then TakeOutcome, which
 * moves the database out and so delivers it once.
 */
#include "databases/SignInAttempt.h"

#include "core/common/Exceptions.h"
#include "services/keyfiles/KeyFile.h"

namespace sv {

TSignInOutcome ClassifySignInError(const std::exception_ptr& error)
{
    TSignInOutcome outcome;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        outcome.Failure = TSignInFailure::Silent;
    } catch (const EInvalidPassword& e) {
        outcome = {nullptr, TSignInFailure::Credentials, e.Message()};
    } catch (const ECipherException& e) {
        outcome = {nullptr, TSignInFailure::Credentials, e.Message()};
    } catch (const EZDecompressionError& e) {
        outcome = {nullptr, TSignInFailure::Credentials, e.Message()};
    } catch (const EKeyFileError& e) {
        outcome = {nullptr, TSignInFailure::Credentials, e.Message()};
    } catch (const std::exception& e) {
        outcome = {nullptr, TSignInFailure::Other, ExceptionText(e)};
    }
    return outcome;
}

// Shared with the worker, which may outlive the attempt once it is cancelled.
struct TSignInAttempt::TState
{
    // Atomic because the work polls it without the lock; it is set only under Lock.
    std::atomic<bool> Cancelled{false};
    std::mutex Lock;
    std::condition_variable Finished;
    bool Done = false;
    std::unique_ptr<TPassFile> Database;
    std::exception_ptr Error;
};

TSignInAttempt::TSignInAttempt(TWork work, std::function<void()> done) : m_state(std::make_shared<TState>())
{
    m_worker = std::thread([state = m_state, work = std::move(work), done = std::move(done)] {
        std::unique_ptr<TPassFile> database;
        std::exception_ptr error;
        try {
            database = work(state->Cancelled);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(state->Lock);
        state->Done = true;
        if (state->Cancelled) {
            // Nobody takes it: the database and its key go here.
            database.reset();
            return;
        }
        state->Database = std::move(database);
        state->Error = error;
        state->Finished.notify_all();
        // Called with the lock still held, so Cancel cannot return while done is running. For the
        // same reason done must not call Cancel, Wait or TakeOutcome itself: the mutex is not
        // recursive.
        done();
    });
}

TSignInAttempt::~TSignInAttempt()
{
    Cancel();
    bool done = false;
    {
        const std::lock_guard lock(m_state->Lock);
        done = m_state->Done;
    }
    // Done is set under the lock that the worker keeps through its callback, so a join here waits
    // only for the thread to exit. One of the two calls is required: destroying a joinable
    // std::thread terminates the program.
    if (done)
        m_worker.join();
    else
        m_worker.detach();
}

void TSignInAttempt::Cancel() noexcept
{
    const std::lock_guard lock(m_state->Lock);
    m_state->Cancelled = true;
    m_state->Database.reset();
    m_state->Finished.notify_all();
}

bool TSignInAttempt::Cancelled() const noexcept
{
    return m_state->Cancelled;
}

void TSignInAttempt::Wait()
{
    std::unique_lock lock(m_state->Lock);
    m_state->Finished.wait(lock, [this] { return m_state->Done || m_state->Cancelled; });
}

TSignInOutcome TSignInAttempt::TakeOutcome()
{
    Wait();
    const std::lock_guard lock(m_state->Lock);
    // Checked again under the lock, because a Cancel may come in after Wait has let go of it.
    if (m_state->Cancelled)
        return {nullptr, TSignInFailure::Silent, {}};
    if (m_state->Error)
        return ClassifySignInError(m_state->Error);
    // Work that returned no database and raised nothing ends silently, without a message.
    const TSignInFailure failure = m_state->Database ? TSignInFailure::None : TSignInFailure::Silent;
    return {std::move(m_state->Database), failure, {}};
}

} // namespace sv
