/*
 * Erases a file by overwriting its content in place, renaming it to a random name and unlinking
 * it. SecureEraseFile runs the steps and checks by device and inode, before and after overwriting,
 * that name and open descriptor mean the same file. OverwriteFileContent works on a descriptor
 * that its caller owns. A failed step raises at once, so the later ones do not run.
 */
#include "services/erase/SecureErase.h"

#include "core/common/Exceptions.h"
#include "core/crypto/SecureRandom.h"
#include "services/globals/SystemErrorTexts.h"

#include <QFileInfo>

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace sv {
namespace {

constexpr std::int64_t kBlockLimit = 1048576;

// Reads errno, so it must directly follow the failed call.
[[noreturn]] void RaiseLastError()
{
    throw Exception(SystemErrorReason(errno));
}

[[noreturn]] void RaiseBadPath()
{
    throw EArgumentException(SysErrorMessage(ERROR_BAD_PATHNAME));
}

// Owns the descriptor and closes it on every way out, exceptions included. Not copyable, since two
// owners would close the same number twice.
class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd) : m_fd(fd) {}
    ~TFileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const { return m_fd; }
    // Closes now, so that a failing close is reported rather than lost in the destructor.
    void Close()
    {
        // Given up before closing, so the destructor does not close the number again when this
        // raises.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            RaiseLastError();
    }

private:
    int m_fd;
};

// Inode numbers are unique only within one file system, so the device counts too.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// lstat does not follow a symbolic link, so a link is seen as itself and fails the regular file
// check.
struct stat StatOrRaise(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        RaiseLastError();
    return info;
}

// Only a plain file with this one name is erased: overwriting one with a second hard link would destroy
// the content the other names still show.
void RefuseAllButOneRegularFile(const struct stat& info)
{
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1)
        RaiseBadPath();
}

void TruncateOrRaise(int fd, std::int64_t length)
{
    if (::ftruncate(fd, static_cast<off_t>(length)) != 0)
        RaiseLastError();
}

void SyncOrRaise(int fd)
{
    if (::fsync(fd) != 0)
        RaiseLastError();
}

} // namespace

std::int64_t GetClusterSize(int fd)
{
    struct statvfs volume {};
    if (::fstatvfs(fd, &volume) != 0)
        return 4096;
    const auto block = static_cast<std::int64_t>(volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize);
    return block > 0 ? block : 4096;
}

// Returns the bytes written, padding included: 5000 bytes with 4096-byte clusters are rounded up
// to 8192, overwritten and cut back to 5000. A cluster size of 0 or less means no padding, as does
// a size so large that rounding up would overflow. An empty file is left alone.
std::int64_t OverwriteFileContent(int fd, std::int64_t clusterSize, bool random)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        RaiseLastError();
    const std::int64_t size = info.st_size;
    if (size == 0)
        return 0;
    std::int64_t length = size;
    if (clusterSize > 0 && size <= std::numeric_limits<std::int64_t>::max() - clusterSize)
        length = (size + clusterSize - 1) / clusterSize * clusterSize;
    // Extended first so that the rest of the last cluster belongs to the file while it is
    // overwritten.
    if (length > size)
        TruncateOrRaise(fd, length);

    if (::lseek(fd, 0, SEEK_SET) != 0)
        RaiseLastError();
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min(length, kBlockLimit)));
    std::int64_t written = 0;
    while (written < length) {
        const auto block = static_cast<std::size_t>(std::min(length - written, kBlockLimit));
        // Random bytes are drawn anew for every block, so no pattern repeats at the buffer's
        // length.
        if (random)
            SecureRandomBytes(buffer.data(), static_cast<qint64>(block));
        else
            std::fill_n(buffer.begin(), block, 0);
        ssize_t result;
        // A write interrupted by a signal before it moved any data is simply repeated.
        do
            result = ::write(fd, buffer.data(), block);
        while (result < 0 && errno == EINTR);
        if (result < 0)
            RaiseLastError();
        if (static_cast<std::size_t>(result) != block)
            throw Exception(QStringLiteral("Short write while overwriting file"));
        written += result;
    }
    // Must come before the truncation, which would otherwise let the system discard the padding
    // before it reaches the disk. The second sync is for the restored size.
    SyncOrRaise(fd);
    TruncateOrRaise(fd, size);
    SyncOrRaise(fd);
    return written;
}

// Sixteen random bytes give 32 hex digits. "/tmp/a.tar.gz" keeps "/tmp/" and ".gz"; ".profile" has
// its only dot in front and so counts as having no extension. Keeping the folder text as given
// makes the rename stay within the same directory.
QString MakeRandomFileName(const QString& fileName)
{
    std::array<unsigned char, 16> bytes{};
    SecureRandomBytes(bytes.data(), static_cast<qint64>(bytes.size()));
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString digits;
    for (unsigned char byte : bytes) {
        digits += QLatin1Char(kDigits[byte >> 4]);
        digits += QLatin1Char(kDigits[byte & 0x0F]);
    }
    const QFileInfo file(fileName);
    const QString name = file.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + digits + extension;
}

void SecureEraseFile(const QString& fileName, bool random)
{
    if (fileName.isEmpty())
        RaiseBadPath();
    const QByteArray path = QFile::encodeName(fileName);
    const struct stat named = StatOrRaise(path);
    RefuseAllButOneRegularFile(named);
    // A file without write permission counts as read-only, also for root, who could write it anyway.
    if ((named.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw Exception(SysErrorMessage(ERROR_ACCESS_DENIED));

    // O_NONBLOCK: a name swapped for a pipe since the check must not hang the open.
    TFileDescriptor file(::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // O_NOFOLLOW reports a symbolic link as ELOOP, and opening a directory for writing gives
    // EISDIR; both count as a bad path.
    if (file.Get() < 0) {
        if (errno == ELOOP || errno == EISDIR)
            RaiseBadPath();
        RaiseLastError();
    }
    struct stat opened {};
    if (::fstat(file.Get(), &opened) != 0)
        RaiseLastError();
    if (!SameFile(opened, named))
        RaiseBadPath();
    // Checked again on the open file, because a second hard link may have been added since the
    // first look.
    RefuseAllButOneRegularFile(opened);

    OverwriteFileContent(file.Get(), GetClusterSize(file.Get()), random);

    // The name must still lead to the file just overwritten, else the rename would take another one away.
    if (!SameFile(StatOrRaise(path), opened))
        RaiseBadPath();
    // rename replaces an existing target without asking, so the new name relies on its 128 random
    // bits to be unused.
    const QByteArray randomPath = QFile::encodeName(MakeRandomFileName(fileName));
    if (::rename(path.constData(), randomPath.constData()) != 0)
        RaiseLastError();
    // Closed before unlinking, so when the close fails the file still exists under its random
    // name.
    file.Close();
    if (::unlink(randomPath.constData()) != 0)
        RaiseLastError();
}

} // namespace sv
