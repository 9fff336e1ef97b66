/*
 * Opens a scratch file that no folder entry leads to, by O_TMPFILE or else by creating a named
 * file and unlinking it, and hands the descriptor to a QFile that closes it.
 */
#include "core/common/SpoolFile.h"

#include "core/common/Exceptions.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sv {
namespace {

// File systems without unnamed files get a named one that is unlinked at once.
int OpenUnlinkedFile(const QByteArray& folder)
{
    QByteArray pattern = folder + "/.svspool-XXXXXX";
    const int handle = mkostemp(pattern.data(), O_CLOEXEC);
    // mkostemp has put the real name in place of the X's, so pattern now names the file to unlink.
    if (handle >= 0)
        ::unlink(pattern.constData());
    return handle;
}

} // namespace

std::unique_ptr<QFile> OpenSpoolFile(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    int handle = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // EISDIR comes from kernels that don't know O_TMPFILE; a refusal such as EACCES isn't retried
    // and is raised below.
    if (handle < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        handle = OpenUnlinkedFile(path);
    if (handle < 0)
        throw EFCreateError(folder, QString::fromLocal8Bit(std::strerror(errno)));
    auto file = std::make_unique<QFile>();
    if (!file->open(handle, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        throw EFCreateError(folder, file->errorString());
    }
    return file;
}

} // namespace sv
