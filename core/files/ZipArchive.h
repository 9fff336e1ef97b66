#pragma once

#include "core/common/MemoryStream.h"
#include "core/common/SecureBytes.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

struct zip;
struct zip_file;
struct zip_source;

namespace sv {

// One member of an open archive, read front to back; valid while its archive is. Nothing past the
// size the archive states is read, whatever the member's data would inflate to.
class TZipMemberReader : public QIODevice
{
public:
    // A deflated member's reads count as inflated bytes (InflatedBytesOnThisThread).
    TZipMemberReader(zip_file* file, qint64 size, qint64 storedSize, bool deflated = false);
    ~TZipMemberReader() override;

    bool isSequential() const override { return true; }
    // The uncompressed size the archive states.
    qint64 size() const override { return m_size; }
    // The member's compressed size in the archive.
    qint64 StoredSize() const noexcept { return m_storedSize; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file* m_file;
    qint64 m_size;
    qint64 m_storedSize;
    bool m_deflated;
    qint64 m_read = 0;
};

// A zip archive. Writing never edits the file in place: Commit writes the new archive into a
// temporary file and replaces the file atomically, so a failed save leaves the old one intact.
// A missing file raises EFOpenError; bytes that are no zip archive raise EInvalidFileFormat.
class TZipArchive
{
public:
    static TZipArchive OpenForReading(const QString& fileName);
    static TZipArchive OpenForReading(QIODevice& stream);
    // A missing file or one that is no container starts a new, empty archive under its name.
    static TZipArchive OpenForWriting(const QString& fileName);
    // Always a new, empty archive under the name, replacing what is there on Commit.
    static TZipArchive CreateNew(const QString& fileName);

    TZipArchive(TZipArchive&& other) noexcept;
    TZipArchive& operator=(TZipArchive&&) = delete;
    TZipArchive(const TZipArchive&) = delete;
    ~TZipArchive();

    // Member names in index order, their bytes read in the ANSI code page.
    QStringList Names() const;
    bool HasMember(const QString& name) const;
    // A member whose stated size is beyond what its compressed data can genuinely inflate to
    // (deflate's ceiling, and 4 GiB), and a database member that is not stored, raise
    // EInvalidFileFormat before anything is read.
    TZipMemberReader OpenMember(const QString& name) const;
    TZipMemberReader OpenMember(qint64 index) const;
    // The whole member, rewound. Room for what the archive's own bytes back is made at once; an
    // inflated member grows as its data arrives rather than trusting the stated size.
    // Returns the member's compressed size in the archive.
    qint64 ReadMember(const QString& name, TMemoryStream& target) const;
    qint64 ReadMember(qint64 index, TMemoryStream& target) const;

    void Delete(const QString& name);
    // Replaces a member of the same name.
    void AddStored(const QString& name, const QByteArray& bytes);
    void AddDeflated(const QString& name, const QByteArray& bytes);
    // Takes the bytes over instead of copying them; they are wiped once the archive lets go of them.
    void AddStored(const QString& name, SecureBytes bytes);
    // The bytes read from the source as the archive is written: its size must be known from the start,
    // so that the member is written as one of bytes held in memory would be.
    void AddStored(const QString& name, std::unique_ptr<QIODevice> source);
    // Writes the archive to its file; nothing reaches the disk without it.
    void Commit();
    // The archive's bytes as Commit would write them; the archive is closed afterwards.
    QByteArray Finish();

    // Where libzip reads members and the old archive, and writes the new one.
    struct TBuffer;

private:
    TZipArchive(QString fileName, std::unique_ptr<QIODevice> original, bool create);
    explicit TZipArchive(const QString& fileName);
    qint64 Locate(const QString& name) const;
    void Add(const QString& name, std::unique_ptr<QIODevice> source, bool deflate);
    // Closes the archive, its new bytes written to target as they are made.
    void CloseInto(QIODevice& target);

    QString m_fileName;
    // The archive's bytes, in memory or in its file, and where the new ones go while it closes.
    std::unique_ptr<TBuffer> m_buffer;
    zip_source* m_source = nullptr;
    zip* m_archive = nullptr;
};

// "_database.vltd": the database document inside a container.
inline constexpr QLatin1StringView kDatabaseMember("_database.vltd");
// ".offline": the server client's offline journal inside a container.
inline constexpr QLatin1StringView kOfflineMember(".offline");

} // namespace sv
