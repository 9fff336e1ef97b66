/*
 * Exports the open database as a new container in two steps. TakeContainerSnapshot reads the
 * database and the open file's details and lists the document members to carry over;
 * WriteContainerExport then works from the snapshot alone and does not touch the database. Members
 * are read from the source container only while writing, so that file must still hold them at that
 * time.
 */
#include "exchange/core/writers/ContainerExport.h"

#include "core/common/MemoryStream.h"
#include "core/files/CurFile.h"
#include "core/files/ZipArchive.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "exchange/core/writers/ExportTexts.h"

namespace sv {
namespace {

// Clears the database's filter event however the document's building ends.
class TExportEventGuard
{
public:
    // The guard keeps a reference, so the database must outlive it; a filter event set earlier is
    // replaced and not restored.
    TExportEventGuard(TPassFile& database, TOnExportItemEvent event) : m_database(database)
    {
        m_database.OnExportItemEvent = std::move(event);
    }
    ~TExportEventGuard() { m_database.OnExportItemEvent = {}; }
    TExportEventGuard(const TExportEventGuard&) = delete;
    TExportEventGuard& operator=(const TExportEventGuard&) = delete;

private:
    TPassFile& m_database;
};

// A refused folder ends the descent, so documents below it are neither copied nor counted.
void CollectDocumentEntries(const TInfo2Items& items, const TExportFilter& filter,
                            std::vector<const TInfo2Item*>& documents)
{
    for (const TInfo2Item& item : items) {
        if (!filter.Accepts(item, TExportFilter::ftContainer))
            continue;
        if (item.IsGroup)
            CollectDocumentEntries(item.SubItems(), filter, documents);
        else if (item.InfoClass() == icDocument)
            documents.push_back(&item);
    }
}

} // namespace

TContainerSnapshot TakeContainerSnapshot(TPassFile& database, const TCurFile& file, TExportFilter filter)
{
    // The filter is a by-value parameter, so these refusals do not reach the caller's object.
    filter.Refuse(database.WithheldFingerprints());
    TContainerSnapshot snapshot;
    snapshot.Key = file.Key;
    {
        // The event points to the local filter. The inner block removes it from the database right
        // after building, well before the filter is destroyed.
        const TExportEventGuard guard(database, filter.Event(TExportFilter::ftContainer));
        snapshot.Document = database.BuildDocument(true);
    }
    std::vector<const TInfo2Item*> documents;
    CollectDocumentEntries(database.Passwords(), filter, documents);
    // Without a container there are no members to look up, so all accepted documents count as
    // lacking one; with no documents the source is not opened.
    if (file.FileType != ftVLTE || documents.empty()) {
        snapshot.DocumentsWithout = static_cast<int>(documents.size());
        return snapshot;
    }
    snapshot.SourceContainer = file.LocalFileName;
    const TZipArchive source = TZipArchive::OpenForReading(file.LocalFileName);
    for (const TInfo2Item* document : documents) {
        const QString member = document->GetDocumentNameInDB();
        if (source.HasMember(member))
            snapshot.DocumentMembers.append(member);
        else
            ++snapshot.DocumentsWithout;
    }
    return snapshot;
}

void WriteContainerExport(const QString& target, const TContainerSnapshot& snapshot)
{
    // The archive is made in memory and written through the export file's own path, so that it is
    // owner-only and a failure leaves the old file untouched.
    TZipArchive archive = TZipArchive::CreateNew(target);
    {
        TMemoryStream sealed;
        snapshot.Document.WriteTo(sealed, snapshot.Key);
        archive.AddStored(kDatabaseMember, std::move(sealed.Bytes()));
    }
    if (!snapshot.DocumentMembers.isEmpty()) {
        // The source is released at the end of this block, before the target is written, which
        // matters when both are the same file.
        const TZipArchive source = TZipArchive::OpenForReading(snapshot.SourceContainer);
        for (const QString& member : snapshot.DocumentMembers) {
            TMemoryStream stored;
            source.ReadMember(member, stored);
            archive.AddStored(member, std::move(stored.Bytes()));
        }
    }
    QByteArray bytes = archive.Finish();
    WriteExportFile(target, bytes);
    WipeBuffer(bytes);
}

} // namespace sv
