/*
 * Checks names and targets before files are written.
 */
#include "services/folders/SafeNames.h"

#include "core/common/Exceptions.h"

#include <QFile>

#include <sys/stat.h>

namespace sv {

QString SafeBaseName(const QString& stored)
{
    // Both separators count on any platform: "C:\docs\a.txt" gives "a.txt". With neither, cut is
    // -1 and the whole text is the name.
    const qsizetype cut = std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\')));
    const QString name = stored.mid(cut + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return QStringLiteral("attachment");
    return name;
}

void RefuseSymbolicLink(const QString& path)
{
    struct stat info
    {};
    // lstat looks at the link itself; a path with nothing there passes.
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
        throw EFCreateError(path, QStringLiteral("The target is a symbolic link."));
}

} // namespace sv
