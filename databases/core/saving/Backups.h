#pragma once

#include "core/common/DateTimes.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace sv {

struct TCurFile;
class TPassFile;

using TBackupClock = std::function<TDateTime()>;

// The timed copy's name: the local time as "YYYY-MM-DD_HH-NN_" and the file name with its extension.
QString TimedBackupName(const QDateTime& when, const QString& fileName);

// A timed copy of the database file fileName (a display or local name) to the database's backup folder
// and/or its remote backup location. fileName receives the copy's name without folder. True when every
// configured target received it (and then LastBackup is stamped); false with the failures' texts joined
// in errorText, or with an empty text when the save right was refused. The local copy is written
// atomically and 0600; a second copy within the same minute replaces the first.
bool CreateDatabaseBackup(TPassFile& database, QString& errorText, QString& fileName, bool silent,
                          const TBackupClock& now = Now);

// Numbered copies of one database: "<base name>_<tag>_<n>.vlbk" in folder, where the tag is the first
// 8 hexadecimal digits of the SHA-256 of the database's display path (a local file's canonical absolute
// path, an address as it stands), so that two databases of the same name never share a set.
QString NumberedBackupTag(const QString& displayPath);
QString NumberedBackupPath(const QString& folder, const QString& displayPath, int generation);

// The Backup command's copy: when chosen is set, or the location is remote, or copy 1 no longer matches the
// database file's date, rotates copies 1 .. generations - 1 up by one (each keeping its date), writes copy 1
// from the open database with its current key (a container keeps its documents) and gives it the database
// file's date. Returns copy 1's path, or an empty text when nothing was due. Every copy is 0600; a failed
// rotation copy is skipped; a failure of copy 1 is raised.
QString WriteNumberedBackup(const TCurFile& curFile, TPassFile& database, const QString& folder, int generations,
                            bool chosen);

} // namespace sv
