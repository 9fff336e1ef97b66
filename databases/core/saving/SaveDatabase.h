#pragma once

#include "core/common/Keys.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <functional>

namespace sv {

struct TBuiltDocument;
struct TCurFile;
class TPassFile;

// True while SaveDatabaseToLocation runs: timers and the view hold back another save and every edit.
extern bool SavingDatabase;
// Set by the view's Save as around its call: the save re-targets the record at the chosen local file.
extern bool SaveAsLocalFile;
// Set around a save that must not show the upload notice; passed on to the uploads.
extern bool SilentSave;

inline const QString kCannotSaveTitle = QStringLiteral("Cannot save file \"%s\".");
inline const QString kStorageNotFound = QStringLiteral("Could not find the file storage \"%s\"");

// Writes the database to the record's local file and uploads it where it lives remotely. The document
// is taken from the database on the calling thread; sealing and writing run on a worker while the
// caller's thread waits inside the modal state (the wait screen shows when it takes a while). The new
// file replaces the old one in one rename; a failure leaves the old file as it was and shows the one
// "Cannot save file" warning. True when written, or when nothing had to be done (an empty name, a
// server database whose local copy is not kept). offlineJournal: the server database's journal with
// unsaved changes, or nullptr.
bool SaveDatabaseToLocation(const QString& fileName, TCurFile& curFile, TPassFile& database,
                            const QByteArray* offlineJournal = nullptr);

// The same save without its warning: false with the reason in failure.
bool SaveDatabaseQuietly(TCurFile& curFile, TPassFile& database, QString& failure);

// The copy of a database that an automatic lock could not save: written, sealed with the database's own
// key in its own format, to "<folder>/<base name>-<yyyyMMdd-HHmmss>.<extension>" (0600, the folder
// 0700); a container copies the documents of the database's own file. Returns the copy's path;
// raises what failed.
QString SaveRecoveryCopy(const TCurFile& curFile, TPassFile& database, const QString& folder, const QDateTime& when);
QString RecoveryCopyName(const TCurFile& curFile, const QDateTime& when);

// Writes the database, sealed with the record's key in the record's format, to target, replacing it in one
// rename (a new file is 0600); a container keeps the documents of the record's own file. Raises what failed.
void WriteDatabaseCopy(const TCurFile& curFile, TPassFile& database, const QString& target);

// Writes the sealed document into the temporary file (or the container's member). Tests replace it
// with one that fails part-way; an empty writer puts the real one back. Returns the one replaced.
using TDocumentWriter = std::function<void(QIODevice& target, const TBuiltDocument& document, const TKey256& key)>;
TDocumentWriter SetDocumentWriter(TDocumentWriter writer);

// Whether name (without folder) is a temporary file of a save of the database file databaseName:
// exactly "<databaseName>." + six characters of the unique-name alphabet + ".temp".
bool IsTemporaryFileOf(const QString& databaseName, const QString& name);

} // namespace sv
