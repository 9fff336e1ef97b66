/*
 * Finds the user's standard folders and creates private ones. EnsurePrivateFolder first lets
 * ForcePrivateDirectories create what is missing, then checks owner and kind of the last folder
 * and tightens its bits. Parents that already exist are neither checked nor changed.
 */
#include "services/folders/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sv {
namespace {

QString WithDelimiter(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString GetMyDocumentsFolder()
{
    return WithDelimiter(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString GetCompanyDataFolder()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : WithDelimiter(config) + QStringLiteral("Tolvane/");
}

bool ForcePrivateDirectories(const QString& folder)
{
    if (folder.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    // Cleaning removes a trailing '/' and any "..", so each cut below yields a real folder name.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString existing = path;
    QStringList missing;
    struct stat status = {};
    // Climbs to the nearest existing ancestor and collects the rest in order: for /a/b/c with only
    // /a present, existing ends as "/a" and missing as b, c. The climb ends at "/" at the latest.
    while (::stat(QFile::encodeName(existing).constData(), &status) != 0) {
        // Any other error, such as a denied search, would not be cured by creating folders.
        if (errno != ENOENT)
            return false;
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        missing.prepend(existing.mid(slash + 1));
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
    // The ancestor found may be a file, in which nothing can be created.
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    for (const QString& part : std::as_const(missing)) {
        if (!existing.endsWith(QLatin1Char('/')))
            existing += QLatin1Char('/');
        existing += part;
        const QByteArray name = QFile::encodeName(existing);
        // A dangling link also ends up here: mkdir reports EEXIST, stat then finds no target, and
        // the call fails.
        if (::mkdir(name.constData(), 0700) != 0) {
            // Another process may have been first: its folder is used as it is.
            if (errno != EEXIST || ::stat(name.constData(), &status) != 0)
                return false;
            if (!S_ISDIR(status.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
            continue;
        }
        // The umask only narrows 0700; give back owner rights a strict one took, or nothing fits inside.
        if (::lstat(name.constData(), &status) == 0 && (status.st_mode & 0700) != 0700)
            ::fchmodat(AT_FDCWD, name.constData(), 0700, AT_SYMLINK_NOFOLLOW);
    }
    return true;
}

bool EnsurePrivateFolder(const QString& folder)
{
    if (!ForcePrivateDirectories(folder))
        return false;
    // Without a trailing '/', so that lstat sees a link rather than where it points.
    const QByteArray name = QFile::encodeName(QDir::cleanPath(folder));
    struct stat status = {};
    // ForcePrivateDirectories follows links and accepts folders of other users, so both are ruled
    // out here, before chmod.
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    // The mask includes the set-id and sticky bits, so a folder carrying one of them is reset as
    // well.
    return (status.st_mode & 07777) == 0700 || ::chmod(name.constData(), 0700) == 0;
}

} // namespace sv
