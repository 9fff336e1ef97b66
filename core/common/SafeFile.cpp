/*
 * Replaces a file so that a crash or a failed write leaves either the old content or the new one.
 * The content goes into a QSaveFile, which is flushed, synced and then committed, and last the
 * folder is synced so that the rename itself lasts. Leaving by an exception before the commit
 * discards the temporary file.
 */
#include "core/common/SafeFile.h"

#include "core/common/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sv {
namespace {

// A large file starts going to the disk while the rest is still being made, so that the closing
// sync waits for its last piece only.
class TWritebackSaveFile : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 written = QSaveFile::writeData(data, length);
#ifdef SYNC_FILE_RANGE_WRITE
        if (written > 0) {
            m_written += written;
            // Writes of 3 MiB each start the disk at 9 MiB, then at 18. The call only starts the
            // writing and promises nothing, so the fsync before the commit is still needed.
            if (m_written - m_started >= kWritebackStep) {
                ::sync_file_range(handle(), m_started, m_written - m_started, SYNC_FILE_RANGE_WRITE);
                m_started = m_written;
            }
        }
#endif
        return written;
    }

private:
    static constexpr qint64 kWritebackStep = qint64(8) << 20;
    qint64 m_written = 0;
    qint64 m_started = 0;
};

} // namespace

int WriteFailureErrno(const QFileDevice& file)
{
    return file.error() == QFileDevice::ResourceError ? ENOSPC : 0;
}

void SyncFolderOf(const QString& fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void WriteFileAtomically(const QString& fileName, const std::function<void(QIODevice&)>& write, TFileAccess access)
{
    TWritebackSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(fileName, file.errorString());
    if (access == TFileAccess::Private)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    try {
        write(file);
        if (!file.flush())
            throw EWriteError();
    } catch (const EWriteError& error) {
        const int reason = WriteFailureErrno(file);
        // An error that already carries a system code is rethrown as it is; a bare one gets ENOSPC
        // when the device reports a full disk.
        if (error.SystemError() != 0 || reason == 0)
            throw;
        throw EWriteError::FromSystemError(reason);
    }
    // Must come before the commit: a rename that reached the disk ahead of the data could leave a
    // cut-off file under the target's name after a crash.
    if (::fsync(file.handle()) != 0)
        throw EWriteError::FromSystemError(errno);
    if (!file.commit())
        throw EFCreateError(fileName, file.errorString());
    SyncFolderOf(fileName);
}

} // namespace sv
