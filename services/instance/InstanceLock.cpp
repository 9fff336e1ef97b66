#include "services/instance/InstanceLock.h"

#include "services/instance/InstanceName.h"

#include <QSysInfo>

#include <cerrno>
#include <signal.h>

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

bool IsInstanceRunning()
{
    const QString fileName = InstanceLockFileName();
    if (fileName.isEmpty())
        return false;
    qint64 pid = 0;
    QString host;
    QString application;
    if (!QLockFile(fileName).getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    if (host != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace sv
