/*
 * Creates uniquely named temporary files and uses the same means to test whether a folder can be
 * written to. CreateUniqueFile does the work and reports failure as an error number; the callers
 * turn that into an exception or a message. Files from CreateTempFileName stay until the caller
 * deletes them.
 */
#include "services/folders/TempFiles.h"

#include "core/common/Exceptions.h"
#include "services/folders/UserFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <stdlib.h>
#include <unistd.h>

namespace sv {
namespace {

struct TCreatedFile
{
    QString Name; // empty on failure
    int Error = 0;
};

TCreatedFile CreateUniqueFile(QString folder, const QString& prefix)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString suffix = QStringLiteral(".tmp");
    QByteArray pattern = QFile::encodeName(folder + prefix + QStringLiteral("XXXXXX") + suffix);
    // mkstemps replaces the six X in place and creates the file in the same step, so no other
    // process can take the name in between. It needs the suffix length to find them in front of
    // ".tmp".
    const int descriptor = ::mkstemps(pattern.data(), int(suffix.size()));
    if (descriptor < 0)
        return {QString(), errno};
    ::close(descriptor);
    return {QFile::decodeName(pattern), 0};
}

} // namespace

QString GetTempFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString folder = runtime + QStringLiteral("/sentrova-vault-19/");
    // The empty check comes first, otherwise the folder would be made directly under "/".
    if (runtime.isEmpty() || !EnsurePrivateFolder(folder))
        throw EFCreateError(folder, QStringLiteral("The private temporary folder cannot be made."));
    return folder;
}

QString CreateTempFileName()
{
    return CreateTempFileNameIn(GetTempFolder());
}

QString CreateTempFileNameIn(const QString& folder)
{
    const TCreatedFile file = CreateUniqueFile(folder, QStringLiteral("sv"));
    if (file.Name.isEmpty())
        throw EFCreateError(folder, QString::fromLocal8Bit(std::strerror(file.Error)));
    return file.Name;
}

bool CanWriteToFolder(const QString& fileName, QString& errorText)
{
    const TCreatedFile file = CreateUniqueFile(QFileInfo(fileName).absolutePath(), QStringLiteral("psw"));
    // Filled on success too, then with the system's text for error 0.
    errorText = QString::fromLocal8Bit(std::strerror(file.Error));
    if (file.Name.isEmpty())
        return false;
    QFile::remove(file.Name);
    return true;
}

} // namespace sv
