#pragma once

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/common/OwnedList.h"
#include "core/common/SafeFile.h"
#include "core/common/SecureBytes.h"
#include "core/crypto/Compression.h"

#include <QIODevice>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace sv {

// A file holds more than the caller's limit.
class EAttachmentTooBig : public Exception
{
public:
    EAttachmentTooBig();
};

// A file attached to an entry. The content is held only compressed, as one zlib stream at the
// fastest level; the stored size is the compressed size.
class TAttachment
{
public:
    // Empty data, LastModified now.
    TAttachment();

    QString FileName;
    QString OriginalPath;
    TDateTime LastModified = 0;

    // Replaces the data with everything from the stream's position to its end. On failure the
    // old data stays.
    void LoadFromStream(QIODevice& stream);
    // Raises EFOpenError and leaves the attachment as it was when the file cannot be read or is no
    // regular file (a pipe or a device is never read), EAttachmentTooBig when it holds more than
    // maxBytes, however it grows while read; LastModified becomes the file's time. FileName and
    // OriginalPath are the caller's to set.
    void LoadFromFile(const QString& fileName, qint64 maxBytes);
    // The decompressed content at the stream's position; damaged data raises EZDecompressionError,
    // content beyond what the stored data can genuinely hold EInvalidFileFormat.
    void SaveToStream(QIODevice& stream) const;
    // The decompressed content in a buffer that is wiped when released, for content read in memory.
    SecureBytes Content() const;
    // Replaces the file atomically, so damaged data leaves no half-written file behind.
    void SaveToFile(const QString& fileName, TFileAccess access = TFileAccess::Shared) const;

    // The stored (compressed) bytes as Base64 in ASCII, no line breaks; nothing when empty. This is
    // the text of the attachment's data element in the database document.
    void EncodeToStream(QIODevice& stream) const;
    // The reverse, for the document reader: the Base64 text becomes the stored data. Blanks and line
    // breaks are skipped; any other character outside Base64 raises EInvalidFileFormat and leaves
    // the data as it was. The content will inflate to no more than maxInflated bytes, the bound of
    // the document it came out of, so that layers of compression cannot multiply what a file holds.
    void DecodeFromText(QStringView base64, qint64 maxInflated = kMaxInflatedSize);

    // The binary "Data" property: the stored size as a little-endian signed 64-bit integer, then the
    // stored bytes. Written only when HasData().
    bool HasData() const noexcept { return !m_data.empty(); }
    void WriteData(QIODevice& stream) const;
    // Raises EReadError when the stream ends before the declared bytes and EInvalidFileFormat for a
    // negative size; the data changes only once all bytes have arrived.
    void ReadData(QIODevice& stream);

    qint64 StoredSize() const noexcept { return static_cast<qint64>(m_data.size()); }
    const SecureBytes& StoredData() const noexcept { return m_data; }

    // FileName, OriginalPath, LastModified and the stored data.
    void AssignTo(TAttachment& target) const;
    void Assign(const TAttachment& source) { source.AssignTo(*this); }

private:
    SecureBytes m_data;
    qint64 m_maxInflated = kMaxInflatedSize;
};

// The files attached to an entry, in order.
class TAttachments : public TOwnedList<TAttachment>
{
public:
    using TOwnedList::IndexOf;

    TAttachment* Add();
    TAttachment* GetItems(qsizetype index) const { return (*this)[index]; }
    void SetItems(qsizetype index, const TAttachment& item) { (*this)[index]->Assign(item); }

    // By name, ignoring case (SameTextLocale).
    TAttachment* Find(QStringView fileName) const;
    qsizetype IndexOf(QStringView fileName) const;

    // The sum of the stored sizes; held at the largest 32-bit value rather than wrapping.
    std::int32_t TotalSize() const;

    void Assign(const TAttachments& source);
};

} // namespace sv
