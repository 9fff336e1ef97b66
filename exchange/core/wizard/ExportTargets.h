#pragma once

#include <QString>
#include <QStringList>

namespace sv {

// The export wizard's formats, in the order of its format box.
enum TExportFormat : int { efXml, efCsv, efText, efHtml, efContainer };
inline constexpr int kExportFormatCount = 5;

QString ExportFormatExtension(int format);
// A stored format index that cannot be applied gives the first format.
int ExportFormatOrFirst(int stored);

// The target first proposed: the databases folder, the database file's name without its extension,
// "_export", and the format's extension.
QString DefaultExportTarget(const QString& databasesFolder, const QString& databaseFile, int format);
// The target with its extension replaced by the format's; an empty target stays empty.
QString WithExportExtension(const QString& target, int format);
// A bare file name goes to the databases folder; a path stays as it is.
QString ExportTargetPath(const QString& target, const QString& databasesFolder);

// The recent targets as stored: blank lines dropped.
QStringList ReadRecentTargets(const QStringList& stored);
// The target at the top, once, and at most ten.
QStringList PushRecentTarget(QStringList recent, const QString& target);

} // namespace sv
