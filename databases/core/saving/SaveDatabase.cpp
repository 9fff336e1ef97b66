#include "databases/core/saving/SaveDatabase.h"

#include "core/common/ChunkPipe.h"
#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/common/StreamIO.h"
#include "core/container/Container.h"
#include "core/document/BuiltDocument.h"
#include "core/document/StreamedDocument.h"
#include "core/files/CurFile.h"
#include "core/files/FileLock.h"
#include "core/files/FileTypes.h"
#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/TemporaryFile.h"
#include "platform/Volumes.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/FileInfo.h"
#include "services/folders/Paths.h"
#include "services/folders/TempFiles.h"
#include "services/folders/UserFolders.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/neighbours/RemoteFiles.h"
#include "services/options/ProgramOptions.h"
#include "services/settings/SettingsContainer.h"
#include "services/settings/StorageLocationIds.h"
#include "services/texts/FormatText.h"
#include "services/work/BackgroundWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

bool SavingDatabase = false;
bool SaveAsLocalFile = false;
bool SilentSave = false;

namespace {

constexpr int kUniqueChars = 6;

void WriteSealedDocument(QIODevice& target, const TBuiltDocument& document, const TKey256& key)
{
    document.WriteTo(target, key);
}

TDocumentWriter& Writer()
{
    static TDocumentWriter writer = WriteSealedDocument;
    return writer;
}

// "Stream write error" alone does not tell a full disk from a broken one: the reason goes under it, from the
// system's error the exception carries or else from the file that was written.
void NamingTheReason(const std::function<void()>& write, const QFileDevice* file = nullptr)
{
    try {
        write();
    } catch (const EWriteError& error) {
        const QString reason = error.SystemError() != 0 ? SystemErrorReason(error.SystemError())
                               : file                   ? WriteFailureReason(*file)
                                                        : QString();
        if (reason.isEmpty())
            throw;
        throw EWriteError(reason);
    }
}

void CopyFileInto(const QString& source, int handle)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EFOpenError(source, in.errorString());
    // Unbuffered: the write that fails is the one that reports why.
    QFile out;
    NamingTheReason(
        [&] {
            if (!out.open(handle, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
                throw EWriteError();
            while (!in.atEnd()) {
                const QByteArray chunk = in.read(1 << 20);
                if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                    throw EReadError();
                WriteBuffer(out, chunk.constData(), chunk.size());
            }
        },
        &out);
}

// Everything that may run away from the user-interface thread: it touches no database.
struct TSaveJob
{
    QString Target;
    // The file whose container documents the new one keeps: the target itself, or for a copy elsewhere the
    // database's own file.
    QString Source;
    TFileType FileType;
    TKey256 Key;
    TBuiltDocument Document;
    std::optional<QByteArray> Journal;
    TDocumentWriter Write;

    void Run() const
    {
        const TTargetLock lock(Target);
        const mode_t mode = ReplacementMode(Target);

        TTemporaryFile temporary(Target);
        if (FileType == ftVLTD) {
            QFile file;
            if (!file.open(temporary.Handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
                throw EWriteError();
            NamingTheReason(
                [&] {
                    Write(file, Document, Key);
                    if (!file.flush())
                        throw EWriteError();
                },
                &file);
        } else {
            // The documents of the container stay: the new member goes into a copy of the old file.
            const QString source = Source.isEmpty() ? Target : Source;
            if (QFileInfo::exists(source) && DetectFileType(source) == ftVLTE)
                CopyFileInto(source, temporary.Handle());
            temporary.CloseHandle();
            NamingTheReason([&] {
                SaveDocumentToContainer(temporary.Path(), [this](QIODevice& member) { Write(member, Document, Key); });
                if (Journal)
                    SaveOfflineJournalToContainer(temporary.Path(), *Journal);
            });
        }
        temporary.ReplaceTarget(Target, mode);
    }
};

// Runs the job on a worker while this thread writes the document's inner text into it, so that the text is
// never whole in memory; what stopped the text is raised before what the worker made of it.
void RunSaveJob(TSaveJob& job, TPassFile& database)
{
    TChunkPipe& feed = *job.Document.InnerFeed;
    std::exception_ptr fed;
    try {
        RunFedInBackground(
            [&] {
                // A job that ends before it has read the text lets the feed stop.
                const auto stop = qScopeGuard([&feed] { feed.Stop(); });
                job.Run();
            },
            [&] { fed = FeedInnerText(database, job.Document); }, true);
    } catch (...) {
        if (fed)
            std::rethrow_exception(fed);
        throw;
    }
    if (fed)
        std::rethrow_exception(fed);
}

} // namespace

void RemoveLeftoverTemporaryFiles(const QString& target)
{
    const QFileInfo info(target);
    QDir folder = info.absoluteDir();
    const QString name = info.fileName();
    const QStringList candidates =
        folder.entryList({name + QStringLiteral(".*") + kTemporarySuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& candidate : candidates)
        if (IsTemporaryFileOf(name, candidate))
            folder.remove(candidate);
}

namespace {

void RetargetAtLocalFile(const QString& fileName, TCurFile& curFile)
{
    if (curFile.Location == flDIZServer)
        RemoteFiles().CloseServerFile(curFile);
    curFile.DisplayFileName = fileName;
    curFile.LocalFileName = ResolveProgramPath(fileName);
    curFile.RemoteFileName.clear();
    curFile.FileStorageUUID = kLocalStorageLocationUuid;
    curFile.Location = Volumes().IsRemovable(curFile.LocalFileName) ? flUSB : flLocal;
    ProgramOptions.FileLocation = static_cast<std::uint8_t>(curFile.Location);
    curFile.IsReadOnly = false;
}

// Steps that only server databases take before writing; false when the save right is refused.
bool MayWriteServerCopy(const TCurFile& curFile, TPassFile& database)
{
    try {
        dmStorage().CheckPolicy(&database, rights::Save, true);
        if (!curFile.Offline && database.AccessPolicy && database.AccessLimitHours > 0) {
            dmStorage().CheckDBOpenTime(database, true);
            database.AccessLimitTime = DBOpenTime() + database.AccessLimitHours / 24.0;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TDocumentWriter CurrentDocumentWriter()
{
    return Writer();
}

TDocumentWriter SetDocumentWriter(TDocumentWriter writer)
{
    if (!writer)
        writer = WriteSealedDocument;
    std::swap(Writer(), writer);
    return writer;
}

bool IsTemporaryFileOf(const QString& databaseName, const QString& name)
{
    const qsizetype prefix = databaseName.size() + 1;
    if (name.size() != prefix + kUniqueChars + kTemporarySuffix.size() || !name.startsWith(databaseName) ||
        name[databaseName.size()] != u'.' || !name.endsWith(kTemporarySuffix))
        return false;
    for (qsizetype k = prefix; k < prefix + kUniqueChars; ++k) {
        const char16_t c = name[k].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

namespace {

// Writes the database and uploads it; raises what failed. False when the save right was refused.
bool SaveOrRaise(const QString& fileName, TCurFile& curFile, TPassFile& database, const QByteArray* offlineJournal)
{
    if (fileName.isEmpty())
        return true;
    const TModalStateGuard modal;
    SavingDatabase = true;
    const auto doneSaving = qScopeGuard([] { SavingDatabase = false; });
    database.AuthType = curFile.AuthType;

    if (curFile.Location == flDIZServer) {
        if (!ProgramOptions.StoreServerFile)
            return true;
        if (!MayWriteServerCopy(curFile, database))
            return false;
    }
    // Save as of a container takes its documents from the file it was until now, into the new file's
    // temporary copy, so that a failed save leaves nothing under the new name.
    QString documentsSource;
    if (SaveAsLocalFile) {
        documentsSource = curFile.LocalFileName;
        RetargetAtLocalFile(fileName, curFile);
        if (QFileInfo(documentsSource) == QFileInfo(curFile.LocalFileName))
            documentsSource.clear();
    }
    const QString target = curFile.LocalFileName;
    if (!ForcePrivateDirectories(QFileInfo(target).absolutePath()))
        RaiseSystemError(errno);
    QString errorText;
    if (!CanWriteToFolder(target, errorText))
        throw ESVException(errorText);
    // The rename needs only the folder's permission: a file the user may not write would be replaced.
    if (IsReadOnlyFile(target))
        throw ESVException(SysErrorMessage(ERROR_ACCESS_DENIED));
    if (curFile.FileType != ftVLTD && curFile.FileType != ftVLTE)
        throw ESVException(SysErrorMessage(ERROR_INVALID_DATA));

    TSaveJob job{target,       documentsSource, curFile.FileType, curFile.Key, BeginFedDocument(database),
                 std::nullopt, Writer()};
    if (offlineJournal && curFile.Location == flDIZServer)
        job.Journal = *offlineJournal;
    RunSaveJob(job, database);
    RemoveLeftoverTemporaryFiles(target);
    return UploadDatabaseFile(curFile);
}

} // namespace

bool SaveDatabaseToLocation(const QString& fileName, TCurFile& curFile, TPassFile& database,
                            const QByteArray* offlineJournal)
{
    try {
        return SaveOrRaise(fileName, curFile, database, offlineJournal);
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, FormatText(kCannotSaveTitle, {fileName}), ExceptionText(error));
        return false;
    }
}

bool SaveDatabaseQuietly(TCurFile& curFile, TPassFile& database, QString& failure)
{
    try {
        if (SaveOrRaise(curFile.DisplayFileName, curFile, database, nullptr))
            return true;
        failure = QStringLiteral("Saving is not allowed.");
    } catch (const std::exception& error) {
        failure = ExceptionText(error);
    }
    return false;
}

void WriteDatabaseCopy(const TCurFile& curFile, TPassFile& database, const QString& target)
{
    if (curFile.FileType != ftVLTD && curFile.FileType != ftVLTE)
        throw ESVException(SysErrorMessage(ERROR_INVALID_DATA));
    const TModalStateGuard modal;
    TSaveJob job{target,      curFile.LocalFileName,      curFile.FileType,
                 curFile.Key, BeginFedDocument(database), std::nullopt,
                 Writer()};
    RunSaveJob(job, database);
}

QString RecoveryCopyName(const TCurFile& curFile, const QDateTime& when)
{
    const QFileInfo info(curFile.LocalFileName.isEmpty() ? curFile.DisplayFileName : curFile.LocalFileName);
    QString name = info.completeBaseName() + QLatin1Char('-') + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return name;
}

QString SaveRecoveryCopy(const TCurFile& curFile, TPassFile& database, const QString& folder, const QDateTime& when)
{
    if (curFile.FileType != ftVLTD && curFile.FileType != ftVLTE)
        throw ESVException(SysErrorMessage(ERROR_INVALID_DATA));
    if (!ForcePrivateDirectories(folder))
        RaiseSystemError(errno);
    // The folder may have been made by someone else's umask or by hand: the copies are for this user only.
    ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    const QString target = folder + QLatin1Char('/') + RecoveryCopyName(curFile, when);
    WriteDatabaseCopy(curFile, database, target);
    // A copy made anew is the user's alone, whatever mode an older file of that name had.
    ::chmod(QFile::encodeName(target).constData(), S_IRUSR | S_IWUSR);
    return target;
}

} // namespace sv
