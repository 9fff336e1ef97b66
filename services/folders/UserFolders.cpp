#include "services/folders/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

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

bool EnsurePrivateFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    // Without a trailing '/', so that lstat sees a link rather than where it points.
    const QByteArray name = QFile::encodeName(QDir::cleanPath(folder));
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    return (status.st_mode & 07777) == 0700 || ::chmod(name.constData(), 0700) == 0;
}

} // namespace sv
