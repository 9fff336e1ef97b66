/*
 * Writes a file's replacement under a temporary name beside it, and sends a saved working copy on
 * to remote storage. A TTemporaryFile is filled by its user and then either renamed over the
 * target by ReplaceTarget or unlinked by its destructor. The path decides which: once it is empty,
 * nothing is left to remove. Failed system calls raise an ESVException made from errno.
 */
#include "databases/core/saving/TemporaryFile.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/files/CurFile.h"
#include "databases/core/saving/SaveDatabase.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/neighbours/RemoteFiles.h"
#include "services/settings/SettingsContainer.h"
#include "services/texts/FormatText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sv {

void RaiseSystemError(int code)
{
    throw ESVException(SystemErrorReason(code));
}

TTemporaryFile::TTemporaryFile(const QString& target)
{
    // mkstemps overwrites the six X in place, so afterwards the pattern holds the real name:
    // "a.db" gives something like "a.db.k3Xw9Q.temp".
    QByteArray pattern = QFile::encodeName(target) + ".XXXXXX" + QByteArray(kTemporarySuffix.data());
    m_handle = ::mkstemps(pattern.data(), static_cast<int>(kTemporarySuffix.size()));
    if (m_handle < 0)
        RaiseSystemError(errno);
    m_path = QFile::decodeName(pattern);
}

TTemporaryFile::~TTemporaryFile()
{
    CloseHandle();
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}

void TTemporaryFile::CloseHandle()
{
    // The exchange leaves -1 behind, so a second call closes nothing.
    if (m_handle >= 0)
        ::close(std::exchange(m_handle, -1));
}

void TTemporaryFile::ReplaceTarget(const QString& target, mode_t mode)
{
    CloseHandle();
    const QByteArray path = QFile::encodeName(m_path);
    const int handle = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (handle < 0)
        RaiseSystemError(errno);
    // Mode and bytes reach the disk before the rename, so the target's name never leads to a
    // half-written file.
    const bool synced = ::fchmod(handle, mode) == 0 && ::fsync(handle) == 0;
    // Kept before close, which may set errno itself.
    const int error = errno;
    ::close(handle);
    if (!synced)
        RaiseSystemError(error);
    if (::rename(path.constData(), QFile::encodeName(target).constData()) != 0)
        RaiseSystemError(errno);
    m_path.clear();
    SyncFolderOf(target);
}

mode_t ReplacementMode(const QString& target)
{
    struct stat existing
    {};
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0)
        return existing.st_mode & 07777;
    return S_IRUSR | S_IWUSR;
}

namespace {

bool IsCloudLocation(TFileLocation location)
{
    // Relies on the cloud services lying together in the enumeration.
    return location >= flDropbox && location <= flHiDrive;
}

TFileStorageItem& FindStorage(const QString& uuid)
{
    TSettingsContainer* settings = dmStorage().AppSettings();
    TFileStorageItem* storage = settings ? settings->StorageLocations.FindByUuid(uuid) : nullptr;
    if (!storage)
        throw ESVException(FormatText(kStorageNotFound, {uuid}));
    return *storage;
}

} // namespace

bool UploadDatabaseFile(const TCurFile& curFile)
{
    if (curFile.Location == flInternet) {
        QString errorText;
        if (!RemoteFiles().UploadInternetFile(FindStorage(curFile.FileStorageUUID), curFile.RemoteFileName,
                                              curFile.LocalFileName, errorText, SilentSave))
            throw ESVException(errorText);
        return true;
    }
    if (IsCloudLocation(curFile.Location))
        return RemoteFiles().UploadCloudFile(FindStorage(curFile.FileStorageUUID), curFile.RemoteFileName,
                                             curFile.LocalFileName, SilentSave);
    return true;
}

} // namespace sv
