/*
 * Tells whether two path texts mean one database: both are resolved first, then addresses are
 * compared as text and files by canonical path.
 */
#include "mainwindow/TabPaths.h"

#include "services/folders/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace sv {

namespace {

QString ComparablePath(const QString& resolved)
{
    const QFileInfo info(resolved);
    // Empty for a file that does not exist, so such a path is compared in its cleaned absolute
    // form.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

bool SameDatabasePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString left = ResolveProgramPath(a);
    const QString right = ResolveProgramPath(b);
    if (IsURL(left) || IsURL(right))
        return left.compare(right, Qt::CaseInsensitive) == 0;
    return ComparablePath(left) == ComparablePath(right);
}

} // namespace sv
