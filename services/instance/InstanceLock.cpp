#include "instance/InstanceLock.h"

namespace sv {

TInstanceLock::TInstanceLock(const QString& fileName) : m_lock(fileName)
{
    // A running first instance holds the lock for as long as it runs, so age never makes it stale; only
    // a holder that is gone does.
    m_lock.setStaleLockTime(0);
}

TInstanceLock::TResult TInstanceLock::TryAcquire()
{
    if (m_lock.fileName().isEmpty())
        return TResult::Failed;
    if (m_lock.tryLock(0))
        return TResult::Acquired;
    return m_lock.error() == QLockFile::LockFailedError ? TResult::HeldByOther : TResult::Failed;
}

} // namespace sv
