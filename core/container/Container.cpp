/*
 * Keeps a password database and its attached documents as members of one zip archive, and loads,
 * saves, deletes and re-encrypts them there. Members are compressed and encrypted before they are
 * added, so the archive just stores them; the offline journal is the exception and is deflated by
 * the archive. Changes to an existing archive take the target lock first, then open the archive,
 * queue their edits and call Commit, with the lock held to the end. Re-encryption instead builds a
 * new archive from the old one.
 */
#include "core/container/Container.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/SortedStrings.h"
#include "core/common/SpoolFile.h"
#include "core/crypto/Compression.h"
#include "core/document/BuiltDocument.h"
#include "core/document/StreamedDocument.h"
#include "core/files/FileLock.h"
#include "core/files/FileTypes.h"
#include "core/files/PassFileIO.h"
#include "core/files/ZipArchive.h"
#include "core/model/Info2Item.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace sv {
namespace {

// Makes a deep copy, so the result stays valid after the stream is gone.
QByteArray ToByteArray(const TMemoryStream& stream)
{
    return QByteArray(reinterpret_cast<const char*>(stream.Bytes().data()),
                      static_cast<qsizetype>(stream.Bytes().size()));
}

bool IsContainer(const QString& fileName)
{
    return QFileInfo::exists(fileName) && DetectFileType(fileName) == ftVLTE;
}

// Document names must look like one: 32 lower-case hex digits. Anything else in an archive is
// left alone, whatever put it there.
bool IsDocumentName(const QString& name)
{
    if (name.size() != 32)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// A name that is not in the list is passed over, so callers need not know whether the archive
// holds it.
void RemoveName(TSortedStrings& names, const QString& name)
{
    const qsizetype index = names.IndexOf(name);
    if (index >= 0)
        names.Delete(index);
}

void RemoveDocumentNames(const TInfo2Items& top, TSortedStrings& names)
{
    // An explicit stack takes the place of recursion, so deeply nested groups do not use up the
    // call stack. The visiting order does not matter, as names are just struck off.
    std::vector<const TInfo2Items*> pending{&top};
    while (!pending.empty()) {
        const TInfo2Items* items = pending.back();
        pending.pop_back();
        for (const TInfo2Item& item : *items) {
            if (item.InfoClass() == icDocument)
                RemoveName(names, item.GetDocumentNameInDB());
            pending.push_back(&item.SubItems());
        }
    }
}

std::unique_ptr<TPassFile> LoadDatabaseMember(const TZipArchive& archive, const TKey256& key)
{
    TMemoryStream database;
    // The value returned by ReadMember sets the limit for inflating, so a damaged member cannot
    // expand without bound.
    const qint64 stored = archive.ReadMember(kDatabaseMember, database);
    return LoadPassFileFromBytes(std::move(database.Bytes()), key, InflateLimit(stored));
}

} // namespace

std::unique_ptr<TPassFile> LoadPassFileFromContainer(const QString& fileName, const TKey256& key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    // The lock lives until the function returns, which is after the database has been fully
    // loaded. It is declared after file, so it is released before the file closes.
    const TFileLock lock(file, TFileLock::Shared);
    return LoadDatabaseMember(TZipArchive::OpenForReading(fileName), key);
}

// Takes no lock, having just a stream and no file name to lock by.
std::unique_ptr<TPassFile> LoadPassFileFromContainerStream(QIODevice& stream, const TKey256& key)
{
    return LoadDatabaseMember(TZipArchive::OpenForReading(stream), key);
}

void SavePassFileToContainer(const QString& fileName, const TKey256& key, TPassFile& database)
{
    TStreamedDocument document(database, key);
    // Capturing document by reference works because the callback runs before
    // SaveDocumentToContainer returns.
    SaveDocumentToContainer(fileName, [&document](QIODevice& member) { document.WriteTo(member); });
}

void SaveDocumentToContainer(const QString& fileName, const std::function<void(QIODevice&)>& writeDocument)
{
    const TTargetLock lock(fileName);
    // libzip must know the member's size before it reads it. The sealed document waits in an unnamed file
    // beside the archive: in memory it would be a second copy of the database, and making it twice to learn
    // its size would double the work of every save.
    std::unique_ptr<QFile> sealed = OpenSpoolFile(QFileInfo(fileName).absolutePath());
    // The document is written out in full before the archive is opened, so an exception from the
    // callback leaves the archive untouched.
    writeDocument(*sealed);
    // QFile buffers its writes, so a full disk may show up only here; it has to be noticed before
    // the archive takes the file over.
    if (!sealed->flush())
        throw EWriteError();
    TZipArchive archive = TZipArchive::OpenForWriting(fileName);
    archive.AddStored(kDatabaseMember, std::move(sealed));
    archive.Commit();
}

bool TCurFile::IsDocumentInDB(const TInfo2Item& item) const
{
    return TZipArchive::OpenForReading(LocalFileName).HasMember(item.GetDocumentNameInDB());
}

void TCurFile::LoadDocumentFromDB(const TInfo2Item& item, QIODevice& stream) const
{
    const TZipArchive archive = TZipArchive::OpenForReading(LocalFileName);
    TMemoryStream sealed;
    const qint64 stored = archive.ReadMember(item.GetDocumentNameInDB(), sealed);
    // Key and EncType must be those the document was sealed with, which is why a change of key has
    // to go through ReencryptContainerDocuments.
    DecryptDecompressBytes(std::move(sealed.Bytes()), stream, Key, EncType, InflateLimit(stored));
}

void TCurFile::SaveDocumentToDB(const TInfo2Item& item, QIODevice& stream) const
{
    // A new archive in place of a plain database would destroy the database.
    if (QFileInfo::exists(LocalFileName) && DetectFileType(LocalFileName) == ftVLTD)
        throw EInvalidFileFormat();
    const TTargetLock lock(LocalFileName);
    TZipArchive archive = TZipArchive::OpenForWriting(LocalFileName);
    TMemoryStream sealed;
    // The stream is read from wherever it stands, as nothing here rewinds it.
    CompressEncryptStream(stream, sealed, Key, EncType);
    archive.AddStored(item.GetDocumentNameInDB(), std::move(sealed.Bytes()));
    archive.Commit();
}

void TCurFile::DeleteDocumentFromDB(const TInfo2Item& item) const
{
    if (!IsContainer(LocalFileName))
        return;
    const TTargetLock lock(LocalFileName);
    TZipArchive archive = TZipArchive::OpenForWriting(LocalFileName);
    const QString name = item.GetDocumentNameInDB();
    // A document that is already absent is no error, and the archive is then not committed.
    if (!archive.HasMember(name))
        return;
    archive.Delete(name);
    archive.Commit();
}

TDocumentRemover TCurFile::DocumentRemover() const
{
    // The function keeps a pointer to this object, so it must not be called after this TCurFile is
    // destroyed.
    return [this](const TInfo2Item& document) { DeleteDocumentFromDB(document); };
}

bool ReencryptContainerDocuments(const TCurFile& oldFile, const TCurFile& newFile, QString& errorText)
{
    // With no step the run cannot be cancelled, and with no database writer the new archive
    // receives the documents alone.
    return ReencryptContainerDocuments(oldFile, newFile, errorText, {});
}

bool ReencryptContainerDocuments(const TCurFile& oldFile, const TCurFile& newFile, QString& errorText,
                                 const TReencryptStep& step, const std::function<void(QIODevice&)>& writeDatabase)
{
    // Just a container holds documents, so for other file types there is nothing to do and no new
    // file is created.
    if (oldFile.FileType != ftVLTE)
        return true;
    // Declared outside the try block so that the code after the catch can still commit what was
    // added.
    std::unique_ptr<TZipArchive> target;
    try {
        const TZipArchive source = TZipArchive::OpenForReading(oldFile.LocalFileName);
        target = std::make_unique<TZipArchive>(TZipArchive::CreateNew(newFile.LocalFileName));
        const QStringList names = source.Names();
        std::vector<qsizetype> documents;
        // The database is left out because it is written anew below, if at all; the offline
        // journal is not carried over. Indexes are kept, as they serve both for reading and for
        // looking up the name.
        for (qsizetype k = 0; k < names.size(); ++k)
            if (names[k] != kDatabaseMember && names[k] != kOfflineMember)
                documents.push_back(k);
        const auto count = static_cast<qsizetype>(documents.size());
        // The archive is read and written on this thread; deciphering and enciphering, which cost the most,
        // run for a few documents at a time side by side.
        const qsizetype lanes = std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, 4);
        // With 10 documents and 4 lanes the batches are 0 to 3, 4 to 7, and 8 to 9. Batching also
        // limits how many documents are in memory at once.
        for (qsizetype first = 0; first < count; first += lanes) {
            const qsizetype last = std::min(count, first + lanes);
            std::vector<TMemoryStream> sealed(static_cast<std::size_t>(last - first));
            std::vector<qint64> stored(sealed.size());
            for (qsizetype d = first; d < last; ++d) {
                const qsizetype k = documents[static_cast<std::size_t>(d)];
                // A cancelled run returns false with an empty errorText, which is how the caller
                // tells it from a failure. The new archive is not committed in that case.
                if (step && !step(d, count, names[k])) {
                    errorText.clear();
                    return false;
                }
                stored[static_cast<std::size_t>(d - first)] =
                    source.ReadMember(k, sealed[static_cast<std::size_t>(d - first)]);
            }
            std::vector<SecureBytes> resealed(sealed.size());
            std::vector<std::exception_ptr> failures(sealed.size());
            // Each call touches just the slots of its own index, so the threads need no lock.
            // Exceptions are stored because one that escaped a thread would end the program.
            const auto rekey = [&](std::size_t i) {
                try {
                    TMemoryStream plain;
                    DecryptDecompressStream(sealed[i], plain, oldFile.Key, oldFile.EncType, InflateLimit(stored[i]));
                    // Decrypting leaves the position behind the written data; without the rewind
                    // the next step would not read from the start.
                    plain.seek(0);
                    TMemoryStream output;
                    CompressEncryptStream(plain, output, newFile.Key, newFile.EncType);
                    resealed[i] = std::move(output.Bytes());
                } catch (...) {
                    failures[i] = std::current_exception();
                }
            };
            std::vector<std::thread> helpers;
            // Index 0 is left for this thread, so a batch of one document starts no helper.
            for (std::size_t i = 1; i < sealed.size(); ++i)
                helpers.emplace_back(rekey, i);
            rekey(0);
            // The result and failure slots may be read only once the threads writing them have
            // been joined.
            for (std::thread& helper : helpers)
                helper.join();
            // Results are added in the archive's order. If the third of four fails, the first two
            // are already in the target and are part of what gets kept.
            for (std::size_t i = 0; i < sealed.size(); ++i) {
                if (failures[i])
                    std::rethrow_exception(failures[i]);
                target->AddStored(names[documents[static_cast<std::size_t>(first) + i]], std::move(resealed[i]));
            }
        }
        // Comes after the documents, so a target kept after a document failure has no database
        // member.
        if (writeDatabase) {
            TMemoryStream sealed;
            writeDatabase(sealed);
            target->AddStored(kDatabaseMember, std::move(sealed.Bytes()));
        }
        target->Commit();
        return true;
    } catch (const std::exception& error) {
        errorText = ExceptionText(error);
    }
    // What was copied before the failure is kept, as the caller may still want it.
    if (target) {
        try {
            // A second failure is swallowed so that errorText still names the first one; the
            // result is false either way.
            target->Commit();
        } catch (const std::exception&) {
        }
    }
    return false;
}

// Deletes the documents in the container that no entry refers to. The entries in memory must be
// those that belong to this file, as a document is kept just when an entry, the trash can or a
// withheld fingerprint names it.
void TPassFile::ValidateDatabase(const QString& fileName) const
{
    if (!IsContainer(fileName))
        return;
    TSortedStrings names;
    for (const QString& name : TZipArchive::OpenForReading(fileName).Names())
        if (IsDocumentName(name))
            names.Add(name);
    RemoveDocumentNames(Passwords(), names);
    RemoveDocumentNames(TrashCan(), names);
    // Documents of withheld entries are not this user's to judge.
    for (const QString& fingerprint : WithheldFingerprints())
        RemoveName(names, QString(fingerprint).toLower().remove(u'-'));
    // With nothing left over, the file is neither locked nor rewritten.
    if (names.Count() == 0)
        return;

    const TTargetLock lock(fileName);
    TZipArchive archive = TZipArchive::OpenForWriting(fileName);
    for (qsizetype k = names.Count() - 1; k >= 0; --k)
        archive.Delete(names[k]);
    archive.Commit();
}

void SaveOfflineJournalToContainer(const QString& fileName, const QByteArray& journal)
{
    const TTargetLock lock(fileName);
    TZipArchive archive = TZipArchive::OpenForWriting(fileName);
    // Deflated here because the journal is passed in as it is, whereas the other members arrive
    // already compressed.
    archive.AddDeflated(kOfflineMember, journal);
    archive.Commit();
}

bool LoadOfflineJournalFromContainer(const QString& fileName, QByteArray& journal)
{
    const TZipArchive archive = TZipArchive::OpenForReading(fileName);
    // A container without a journal gives false and leaves the caller's journal as it was.
    if (!archive.HasMember(kOfflineMember))
        return false;
    TMemoryStream bytes;
    archive.ReadMember(kOfflineMember, bytes);
    journal = ToByteArray(bytes);
    return true;
}

} // namespace sv
