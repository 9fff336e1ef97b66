/*
 * Works out where an export is written and keeps the list of recent targets. A format index passes
 * through ExportFormatOrFirst before it selects an extension, so a bad stored index ends as XML.
 * The proposed path is built from folder, base name and extension; "a.b.vlte" gives
 * "a.b_export.xml" for format 0.
 */
#include "exchange/core/wizard/ExportTargets.h"

#include <QFileInfo>

namespace sv {
namespace {

constexpr qsizetype kMostRecentTargets = 10;

QString JoinedPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

QString ExportFormatExtension(int format)
{
    static const char* const extensions[] = {".xml", ".csv", ".txt", ".html", ".vlte"};
    return QString::fromLatin1(extensions[ExportFormatOrFirst(format)]);
}

int ExportFormatOrFirst(int stored)
{
    return stored >= 0 && stored < kExportFormatCount ? stored : efXml;
}

QString DefaultExportTarget(const QString& databasesFolder, const QString& databaseFile, int format)
{
    return JoinedPath(databasesFolder, QFileInfo(databaseFile).completeBaseName() + QStringLiteral("_export") +
                                           ExportFormatExtension(format));
}

QString WithExportExtension(const QString& target, int format)
{
    if (target.isEmpty())
        return target;
    const QFileInfo info(target);
    const QString suffix = info.suffix();
    // Only the last suffix goes: "a.tar.gz" becomes "a.tar.csv". A name that is nothing but a
    // suffix, such as ".xml", is kept whole, since cutting it would leave no name.
    const QString stem =
        suffix.isEmpty() || info.fileName() == u'.' + suffix ? target : target.left(target.size() - suffix.size() - 1);
    return stem + ExportFormatExtension(format);
}

QString ExportTargetPath(const QString& target, const QString& databasesFolder)
{
    if (QFileInfo(target).fileName() != target)
        return target;
    return JoinedPath(databasesFolder, target);
}

QStringList ReadRecentTargets(const QStringList& stored)
{
    QStringList recent;
    for (const QString& line : stored)
        if (!line.trimmed().isEmpty())
            recent.append(line);
    return recent;
}

QStringList PushRecentTarget(QStringList recent, const QString& target)
{
    // Removing before prepending moves a repeated target to the top instead of listing it twice;
    // the comparison is case-sensitive.
    recent.removeAll(target);
    recent.prepend(target);
    while (recent.size() > kMostRecentTargets)
        recent.removeLast();
    return recent;
}

} // namespace sv
