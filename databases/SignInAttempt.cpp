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

TSignInAttempt::TSignInAttempt(TWork work, std::function<void()> done)
    : m_worker([this, work = std::move(work), done = std::move(done)] {
          try {
              m_database = work();
          } catch (...) {
              m_error = std::current_exception();
          }
          done();
      })
{
}

TSignInAttempt::~TSignInAttempt()
{
    Cancel();
    Wait();
}

void TSignInAttempt::Wait()
{
    if (m_worker.joinable())
        m_worker.join();
}

TSignInOutcome TSignInAttempt::TakeOutcome()
{
    Wait();
    if (m_cancelled) {
        m_database.reset();
        return {nullptr, TSignInFailure::Silent, {}};
    }
    if (m_error)
        return ClassifySignInError(m_error);
    const TSignInFailure failure = m_database ? TSignInFailure::None : TSignInFailure::Silent;
    return {std::move(m_database), failure, {}};
}

} // namespace sv
