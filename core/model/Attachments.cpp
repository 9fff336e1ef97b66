/*
 * Keeps attached files in memory as compressed bytes and moves them between files, streams, Base64
 * text and a length-prefixed binary form. LoadFromStream and LoadFromFile compress plain content,
 * whereas DecodeFromText and ReadData take bytes that are already compressed. Each of the four
 * builds the new bytes aside before replacing the stored ones. Inflating happens in SaveToStream
 * alone, which Content and SaveToFile go through, and it is bounded by the limit kept beside the
 * data.
 */
#include "core/model/Attachments.h"

#include "core/common/Exceptions.h"
#include "core/common/LocaleText.h"
#include "core/common/MemoryStream.h"
#include "core/common/SafeFile.h"
#include "core/common/StreamIO.h"
#include "core/crypto/Compression.h"
#include "core/crypto/Wipe.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {
namespace {

// A multiple of 3, so that the Base64 of the pieces joins into the Base64 of the whole.
constexpr qsizetype kEncodeChunk = 3 * 16384;

SecureBytes CompressContent(QIODevice& source)
{
    TMemoryStream packed;
    CompressStream(source, packed, {}, TCompressionLevel::zcFastest);
    return std::move(packed.Bytes());
}

// The returned array borrows the bytes without copying, so it must not outlive them or be used
// after they change. The offset must not exceed the size, or the subtraction would wrap around;
// the length is clipped to what remains.
QByteArray RawView(const SecureBytes& bytes, std::size_t offset = 0, std::size_t length = SIZE_MAX)
{
    length = std::min(length, bytes.size() - offset);
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data() + offset),
                                   static_cast<qsizetype>(length));
}

} // namespace

EAttachmentTooBig::EAttachmentTooBig() : Exception(QStringLiteral("The file is too big to be attached.")) {}

TAttachment::TAttachment() : LastModified(Now()) {}

void TAttachment::LoadFromStream(QIODevice& stream)
{
    // Compression finishes before the assignment, so an exception keeps the old data. The limit is
    // reset because an earlier DecodeFromText may have left a different one.
    m_data = CompressContent(stream);
    m_maxInflated = kMaxInflatedSize;
}

void TAttachment::LoadFromFile(const QString& fileName, qint64 maxBytes)
{
    // Without O_NONBLOCK opening a pipe would wait for a writer before the type could be checked.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    // Once opened, the QFile closes the descriptor, also when a later check throws. If opening
    // fails, the descriptor is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EFOpenError(fileName, file.errorString());
    }
    struct stat info
    {};
    // The check asks the open descriptor, not the path, so it describes the very file that is read
    // below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(fileName, QStringLiteral("Not a regular file"));
    if (info.st_size > maxBytes)
        throw EAttachmentTooBig();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // One byte past the limit tells a file that grew since the check.
    bool cut = false;
    // With a limit of 1000, a file that had 1000 bytes at the check and then grew to 1005 is read
    // up to 1001 bytes, and the size test below rejects it.
    TMemoryStream content(ReadStreamBytes(file, maxBytes + 1, cut));
    // A failed read may leave shortened content, so the error is checked before anything is
    // stored.
    if (file.error() != QFileDevice::NoError)
        throw EReadError();
    if (content.size() > maxBytes)
        throw EAttachmentTooBig();
    m_data = CompressContent(content);
    m_maxInflated = kMaxInflatedSize;
    LastModified = FromQDateTime(
        QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000));
}

void TAttachment::SaveToStream(QIODevice& stream) const
{
    QByteArray packed = RawView(m_data);
    QBuffer source(&packed);
    source.open(QIODevice::ReadOnly);
    // The smaller bound wins: the limit stored with the data or the one computed from its
    // compressed size.
    DecompressStream(source, stream, std::min(m_maxInflated, InflateLimit(source.size())));
}

SecureBytes TAttachment::Content() const
{
    TMemoryStream content;
    SaveToStream(content);
    return std::move(content.Bytes());
}

void TAttachment::SaveToFile(const QString& fileName, TFileAccess access) const
{
    WriteFileAtomically(
        fileName, [this](QIODevice& file) { SaveToStream(file); }, access);
}

void TAttachment::EncodeToStream(QIODevice& stream) const
{
    // A full piece of 49152 bytes gives 65536 characters without padding. 100000 bytes are written
    // as pieces of 49152, 49152 and 1696, and only the last ends in padding.
    for (std::size_t offset = 0; offset < m_data.size(); offset += kEncodeChunk) {
        QByteArray text = RawView(m_data, offset, kEncodeChunk).toBase64();
        WriteBuffer(stream, text.constData(), text.size());
        WipeBytes(text);
    }
}

void TAttachment::DecodeFromText(QStringView base64, qint64 maxInflated)
{
    QByteArray text;
    // Room for the whole text is taken up front, so appending never moves the buffer and the wipes
    // below reach the only copy of it.
    text.reserve(base64.size());
    for (QChar c : base64) {
        if (c.unicode() <= 0x20)
            continue;
        // Tested before narrowing to one byte, where a character such as U+0141 would turn into
        // the letter A (0x41).
        if (c.unicode() > 0x7F) {
            WipeBytes(text);
            throw EInvalidFileFormat();
        }
        text.append(static_cast<char>(c.unicode()));
    }
    // Padding may be missing, but a single character left over can never carry a byte.
    const bool truncated = text.size() % 4 == 1;
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    WipeBytes(text);
    // Five characters, for example, make one group of four and a single one with 6 bits. Whatever
    // was decoded is wiped before the exception leaves.
    if (!decoded || truncated) {
        WipeBytes(decoded.decoded);
        throw EInvalidFileFormat();
    }
    m_data = SecureBytes(reinterpret_cast<const std::uint8_t*>(decoded.decoded.constData()),
                         reinterpret_cast<const std::uint8_t*>(decoded.decoded.constData()) + decoded.decoded.size());
    // Nothing is inflated here, so Base64 that is valid but holds damaged compressed data is
    // noticed only when SaveToStream runs.
    m_maxInflated = maxInflated;
    WipeBytes(decoded.decoded);
}

void TAttachment::WriteData(QIODevice& stream) const
{
    auto size = static_cast<std::uint64_t>(m_data.size());
    std::uint8_t header[8];
    // Lowest byte first, whatever the byte order of the machine: 300 (0x12C) is written as 2C 01
    // and six zero bytes.
    for (std::uint8_t& byte : header) {
        byte = static_cast<std::uint8_t>(size & 0xFF);
        size >>= 8;
    }
    WriteBuffer(stream, header, sizeof header);
    WriteBuffer(stream, m_data.data(), static_cast<qint64>(m_data.size()));
}

void TAttachment::ReadData(QIODevice& stream)
{
    std::uint8_t header[8];
    if (ReadFully(stream, header, sizeof header) != sizeof header)
        throw EReadError();
    std::uint64_t size = 0;
    // Starts at the highest byte, the last in the header, so 2C 01 followed by zeros becomes 300
    // again.
    for (int k = 7; k >= 0; --k)
        size = (size << 8) | header[k];
    // The size is a signed number in the stored form; a set top bit means negative.
    if (static_cast<std::int64_t>(size) < 0)
        throw EInvalidFileFormat();
    if (size == 0) {
        m_data = SecureBytes();
        return;
    }
    // Copied piece by piece, so a size that claims more than the stream holds fails at the
    // stream's end instead of allocating what it claims.
    TMemoryStream data;
    SecureCopyFrom(data, stream, static_cast<qint64>(size));
    m_data = std::move(data.Bytes());
}

void TAttachment::AssignTo(TAttachment& target) const
{
    target.FileName = FileName;
    target.OriginalPath = OriginalPath;
    target.LastModified = LastModified;
    target.m_data = m_data;
    // The limit goes with the bytes, so a copy inflates no further than its original may.
    target.m_maxInflated = m_maxInflated;
}

TAttachment* TAttachments::Add()
{
    return Append(std::make_unique<TAttachment>());
}

// Returns null when no name matches; the list keeps ownership of the result.
TAttachment* TAttachments::Find(QStringView fileName) const
{
    const qsizetype index = IndexOf(fileName);
    return index >= 0 ? (*this)[index] : nullptr;
}

// Add does not check names, so duplicates are possible; the first in list order is found.
qsizetype TAttachments::IndexOf(QStringView fileName) const
{
    for (qsizetype k = 0; k < Count(); ++k)
        if (SameTextLocale((*this)[k]->FileName, fileName))
            return k;
    return -1;
}

std::int32_t TAttachments::TotalSize() const
{
    // Summed in 64 bits and then capped: two attachments of 1610612736 bytes each give 2147483647,
    // not a negative number.
    qint64 total = 0;
    for (const TAttachment& attachment : *this)
        total += attachment.StoredSize();
    return static_cast<std::int32_t>(std::min<qint64>(total, std::numeric_limits<std::int32_t>::max()));
}

void TAttachments::Assign(const TAttachments& source)
{
    // Without this, assigning a list to itself would clear it before copying.
    if (&source == this)
        return;
    Clear();
    for (const TAttachment& attachment : source)
        Append(std::make_unique<TAttachment>())->Assign(attachment);
}

} // namespace sv
