/*
 * Makes two kinds of backup. CreateDatabaseBackup copies the stored file under a timed name to a
 * remote location, a local folder or both, and collects the failures of these targets as text.
 * WriteNumberedBackup shifts a set of numbered copies up and writes copy 1 from the open database.
 * Copy 1 then takes over the database file's date, which is what a later call compares to decide
 * whether a new copy is due.
 */
#include "databases/core/saving/Backups.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/SaveDatabase.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/FileInfo.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/neighbours/RemoteFiles.h"
#include "services/settings/SettingsContainer.h"
#include "services/texts/FormatText.h"
#include "services/urls/DatabaseAddress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace sv {
namespace {

void CopyInto(const QString& source, QIODevice& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EFOpenError(source, in.errorString());
    while (!in.atEnd()) {
        // Reads at most 1 << 20 = 1,048,576 bytes at a time, so a large file is never held whole
        // in memory.
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk alone may just mean the end, so the error state decides; otherwise a
        // failed read could pass for a shorter file.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw EReadError();
        if (target.write(chunk) != chunk.size())
            throw EWriteError();
    }
}

void CopyFileAtomically(const QString& source, const QString& target)
{
    WriteFileAtomically(
        target, [&source](QIODevice& out) { CopyInto(source, out); }, TFileAccess::Private);
}

// Gives target the last-write time of source; false when either cannot be reached.
bool CopyFileDate(const QString& source, const QString& target)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(source).constData(), &info) != 0)
        return false;
    // The order is fixed by utimensat: access time first, then modification time.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) == 0;
}

// Returns an empty text for success; errors come back as text instead of being raised, so that the
// caller can still go on to the local copy.
QString UploadTimedCopy(const TPassFile& database, const QString& source, const QString& name, bool silent)
{
    try {
        TSettingsContainer* settings = dmStorage().AppSettings();
        TFileStorageItem* storage =
            settings ? settings->BackupLocations.FindByUuid(database.BackupDisplayName) : nullptr;
        if (!storage)
            return FormatText(kStorageNotFound, {database.BackupDisplayName});
        QString errorText;
        // Since empty means success, a failure that brought no text of its own is given one.
        if (!RemoteFiles().UploadInternetFile(*storage, name, source, errorText, silent))
            return errorText.isEmpty() ? QStringLiteral("Upload failed.") : errorText;
    } catch (const std::exception& error) {
        return ExceptionText(error);
    }
    return {};
}

QString WriteLocalTimedCopy(const TPassFile& database, const QString& source, const QString& name)
{
    try {
        const QString target = QFileInfo(QDir(database.BackupPath), name).absoluteFilePath();
        CopyFileAtomically(source, target);
    } catch (const std::exception& error) {
        return ExceptionText(error);
    }
    return {};
}

bool IsRemoteLocation(TFileLocation location)
{
    return location == flInternet || location == flDIZServer;
}

} // namespace

QString TimedBackupName(const QDateTime& when, const QString& fileName)
{
    // The fields are padded with zeros, so names sort by time: at 9:07 the file a.db gets a name
    // ending in "09-07_a.db".
    return when.toString(QStringLiteral("yyyy-MM-dd_HH-mm_")) + QFileInfo(fileName).fileName();
}

bool CreateDatabaseBackup(TPassFile& database, QString& errorText, QString& fileName, bool silent,
                          const TBackupClock& now)
{
    try {
        dmStorage().CheckPolicy(&database, rights::Save, silent);
    } catch (const EAbort&) {
        // Only this refusal is turned into an empty text; another exception leaves the function,
        // with fileName still unchanged.
        errorText.clear();
        return false;
    }
    const QString source = GetLocalWorkingCopyPath(fileName);
    const QString name = TimedBackupName(ToQDateTime(now()), source);
    // The source was resolved from the old value above. From here on fileName holds the copy's
    // name, even when a target fails later.
    fileName = name;

    QString remoteError;
    if (!database.BackupDisplayName.isEmpty())
        remoteError = UploadTimedCopy(database, source, name, silent);
    // The local copy is made whatever became of the upload.
    QString localError;
    if (!database.BackupPath.isEmpty())
        localError = WriteLocalTimedCopy(database, source, name);
    // One failed target is enough for false, and LastBackup then keeps its old value even if the
    // other copy was made. With no target configured both texts are empty, which counts as
    // success.
    if (!remoteError.isEmpty() || !localError.isEmpty()) {
        // Trimming removes the joining space when only one side failed.
        errorText = (remoteError + QLatin1Char(' ') + localError).trimmed();
        return false;
    }
    database.LastBackup = now();
    return true;
}

QString NumberedBackupTag(const QString& displayPath)
{
    QString identity = displayPath;
    // An address is hashed as text. A local path is resolved first, so that a symbolic link and
    // its target share one set of copies.
    if (!displayPath.contains(QStringLiteral("://"))) {
        const QFileInfo info(displayPath);
        // Empty when the file does not exist; the absolute path then stands in.
        identity = info.canonicalFilePath();
        if (identity.isEmpty())
            identity = info.absoluteFilePath();
    }
    const QByteArray digest = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(8));
}

QString NumberedBackupPath(const QString& folder, const QString& displayPath, int generation)
{
    const QString base = QFileInfo(GetLocalWorkingCopyPath(displayPath)).completeBaseName();
    // A working copy work.db with the tag 1a2b3c4d and generation 2 gives "work_1a2b3c4d_2.vlbk".
    // Only the last suffix is dropped, so a.b.db keeps "a.b".
    const QString name = base + QLatin1Char('_') + NumberedBackupTag(displayPath) + QLatin1Char('_') +
                         QString::number(generation) + QStringLiteral(".vlbk");
    return QFileInfo(QDir(folder), name).absoluteFilePath();
}

QString WriteNumberedBackup(const TCurFile& curFile, TPassFile& database, const QString& folder, int generations,
                            bool chosen)
{
    const QString databaseFile = GetLocalWorkingCopyPath(curFile.DisplayFileName);
    const QString newest = NumberedBackupPath(folder, curFile.DisplayFileName, 1);
    // The date is consulted only for a local file and an unprompted call; a chosen or remote
    // backup goes ahead regardless.
    if (!chosen && !IsRemoteLocation(curFile.Location) && !BackupCopyIsStale(databaseFile, newest))
        return {};
    // Checked before the rotation, so that an unsuitable file type raises while the existing
    // copies are still in place.
    if (curFile.FileType != ftVLTD && curFile.FileType != ftVLTE)
        throw ESVException(SysErrorMessage(ERROR_INVALID_DATA));

    // The older generations move up by a rename each, which keeps their bytes and dates and leaves every
    // name either at its old or its new copy; copy 1 is copied, so that it stays until it is rewritten.
    for (int n = generations; n >= 2; --n) {
        // With generations = 3, copy 2 is first renamed to 3, then copy 1 is copied to 2. Counting
        // upwards would overwrite copy 2 before it had moved on. With generations = 1 the loop
        // does not run.
        const QString older = NumberedBackupPath(folder, curFile.DisplayFileName, n - 1);
        // A gap in the set is skipped, and the remaining copies still move.
        if (!QFileInfo::exists(older))
            continue;
        const QString copy = NumberedBackupPath(folder, curFile.DisplayFileName, n);
        try {
            if (n > 2) {
                if (::rename(QFile::encodeName(older).constData(), QFile::encodeName(copy).constData()) != 0)
                    continue;
                ::chmod(QFile::encodeName(copy).constData(), S_IRUSR | S_IWUSR);
            } else {
                CopyFileAtomically(older, copy);
                // A rename keeps the date by itself, but this freshly written file needs it set.
                CopyFileDate(older, copy);
            }
        } catch (const std::exception&) {
            // This generation stays as it was.
        }
    }
    if (!database.NeedConversion) {
        WriteDatabaseCopy(curFile, database, newest);
        // An older copy of this name may have had a wider mode.
        ::chmod(QFile::encodeName(newest).constData(), S_IRUSR | S_IWUSR);
    }
    // Has to follow the write, which would leave a fresh date on the file. A failure to set the
    // date is not reported.
    CopyFileDate(databaseFile, newest);
    return newest;
}

} // namespace sv
