#include "core/common/SafeFile.h"

#include "core/common/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace sv {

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
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(fileName, file.errorString());
    if (access == TFileAccess::Private)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    write(file);

    if (!file.flush() || ::fsync(file.handle()) != 0)
        throw EWriteError();
    if (!file.commit())
        throw EFCreateError(fileName, file.errorString());
    SyncFolderOf(fileName);
}

} // namespace sv
