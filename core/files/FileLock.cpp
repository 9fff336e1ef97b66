/*
 * Takes flock locks without waiting and gives them up in the destructor, turning a refusal into
 * EFOpenError.
 */
#include "core/files/FileLock.h"

#include "core/common/Exceptions.h"

#include <sys/file.h>

#include <cerrno>
#include <cstring>

namespace sv {

// The handle is borrowed from the file, which must stay open as long as the lock; only an
// interrupted call is repeated.
TFileLock::TFileLock(QFile& file, TMode mode) : m_handle(file.handle())
{
    int result;
    do
        result = ::flock(m_handle, (mode == Shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        throw EFOpenError(file.fileName(), errno == EWOULDBLOCK ? QStringLiteral("The file is in use.")
                                                                : QString::fromLocal8Bit(std::strerror(errno)));
}

TFileLock::~TFileLock()
{
    ::flock(m_handle, LOCK_UN);
}

TTargetLock::TTargetLock(const QString& fileName) : m_file(fileName)
{
    // A target that cannot be opened, such as a new file, is left unlocked without an error.
    if (m_file.open(QIODevice::ReadOnly))
        m_lock = std::make_unique<TFileLock>(m_file, TFileLock::Exclusive);
}

} // namespace sv
