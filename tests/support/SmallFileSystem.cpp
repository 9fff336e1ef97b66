/*
 * Gives a test a disk of limited size by mounting a tmpfs over an existing folder. The constructor
 * tries a plain mount first and, when that is not permitted, moves the process into namespaces of
 * its own and tries again. The outcome is kept in m_failure alone: Mounted() reads it, and the
 * destructor unmounts only when it is empty.
 */
#include "tests/support/SmallFileSystem.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace sv::test {
namespace {

bool WriteProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The text goes out in a single write because the kernel accepts an id map only as one whole
    // write.
    const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
    ::close(fd);
    return written;
}

// The user keeps its own ids inside: files it makes are its own as before.
bool EnterOwnNamespaces()
{
    // Read before unshare: until the maps are written, the new namespace would report the overflow
    // ids instead.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // The order matters: without privileges the kernel refuses gid_map until setgroups is denied.
    // Each map covers one id, such as "1000 1000 1".
    return WriteProcFile("/proc/self/setgroups", "deny") &&
           WriteProcFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") &&
           WriteProcFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1");
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

TSmallFileSystem::TSmallFileSystem(const QString& folder, qint64 bytes) : m_folder(folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray options = "mode=0700,size=" + QByteArray::number(bytes);
    const auto mountIt = [&] {
        return ::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    };
    if (mountIt())
        return;
    // Only a lack of permission is worth a second try in a namespace.
    if (errno != EPERM) {
        m_failure = QStringLiteral("mount: ") + SystemText(errno);
        return;
    }
    if (!EnterOwnNamespaces()) {
        m_failure = QStringLiteral("no root, and no user namespace of its own: ") + SystemText(errno);
        return;
    }
    if (!mountIt())
        m_failure = QStringLiteral("mount in a user namespace: ") + SystemText(errno);
}

TSmallFileSystem::~TSmallFileSystem()
{
    // MNT_DETACH takes the mount away from the folder even while files on it are still open.
    if (Mounted())
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void TSmallFileSystem::Fill(const QString& name, qint64 keepFree) const
{
    const QByteArray path = QFile::encodeName(m_folder + QLatin1Char('/') + name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray page(4096, 'f');
    off_t size = 0;
    for (ssize_t n; (n = ::write(fd, page.constData(), static_cast<size_t>(page.size()))) > 0;)
        size += n;
    // Writes until the disk is full, then cuts the file back by keepFree in whole pages: 5000
    // becomes 8192. If the file is no larger than that, it is cut to nothing.
    const off_t kept = (keepFree + page.size() - 1) / page.size() * page.size();
    ::ftruncate(fd, size > kept ? size - kept : 0);
    ::close(fd);
}

} // namespace sv::test
