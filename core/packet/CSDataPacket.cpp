/*
 * Turns a request or reply record into a packet on a stream and back. Writing builds the body in
 * memory, compresses it if asked, and enciphers or copies it behind the header. Reading undoes
 * these layers in the opposite order, each into its own memory stream, and then parses the fields
 * from the innermost one. The text and the two data blocks go through the same helpers, which
 * change a block and its size field together.
 */
#include "core/packet/CSDataPacket.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/StreamIO.h"
#include "core/common/Utf8.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/Compression.h"
#include "core/crypto/Wipe.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace sv {
namespace {

// The largest body a packet within the limits can have: five size fields and three full blocks.
constexpr qint64 kMaxInflatedBody = 20 + qint64{kMaxPacketTextSize} + 2 * qint64{kMaxPacketDataSize};

[[noreturn]] void RaiseOutOfMemory()
{
    throw Exception(QStringLiteral("Out of memory."));
}

// Numbers are stored little-endian whatever the machine's own byte order is.
void WriteUInt32(QIODevice& stream, std::uint32_t value)
{
    const std::uint32_t little = qToLittleEndian(value);
    WriteBuffer(stream, &little, sizeof little);
}

void WriteBlock(QIODevice& stream, const SecureBytes& block)
{
    // The size field has 32 bits and could not describe a longer block, so such a block is refused
    // before any of it is written.
    if (block.size() > std::numeric_limits<std::uint32_t>::max())
        RaiseOutOfMemory();
    WriteUInt32(stream, static_cast<std::uint32_t>(block.size()));
    WriteBuffer(stream, block.data(), static_cast<qint64>(block.size()));
}

// A field the body no longer holds reads as 0, as servers rely on; a field cut in the middle is damage.
std::uint32_t ReadUInt32(QIODevice& stream)
{
    std::uint32_t little = 0;
    const qint64 n = ReadFully(stream, &little, sizeof little);
    if (n != 0 && n != sizeof little)
        throw EInvalidFileFormat();
    return qFromLittleEndian(little);
}

// A body that ends early yields size 0 here and therefore an empty block, so a short reply may
// leave out its trailing blocks.
void ReadBlock(QIODevice& stream, std::uint32_t limit, std::uint32_t& size, SecureBytes& block)
{
    size = ReadUInt32(stream);
    if (size > limit)
        RaiseOutOfMemory();
    // Checked before allocating: a declared size must be backed by the bytes that follow.
    if (size > RemainingSize(stream))
        throw EInvalidFileFormat();
    block.resize(size);
    ReadFully(stream, block.data(), size);
}

void SetBlockString(std::uint32_t& size, SecureBytes& block, const QString& text)
{
    size = 0;
    block = SecureBytes();
    if (text.isEmpty())
        return;
    block = ToUtf8(text);
    size = static_cast<std::uint32_t>(block.size());
}

QString BlockString(const SecureBytes& block)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
}

void ClearBlock(std::uint32_t& size, SecureBytes& block) noexcept
{
    size = 0;
    block = SecureBytes(); // the old storage is wiped as it goes
}

// The highest cipher flag decides; none leaves the body as it is.
bool CipherOfMode(std::uint32_t mode, TEncryptionType& cipher)
{
    // Tested from the highest flag down: mode 9, with the GCM and ECB flags both set, selects GCM.
    if (mode & kPacketAesGcm)
        cipher = etAES_GCM;
    else if (mode & kPacketAesCbc)
        cipher = etAES_CBC;
    else if (mode & kPacketAesEcb)
        cipher = etAES_ECB;
    else
        return false;
    return true;
}

} // namespace

void TCSDataPacket::SaveToStream(QIODevice& AStream, const TKey256& AKey, std::uint32_t AMode) const
{
    TMemoryStream body;
    // The five number fields take 20 bytes, so this leaves room to spare and the body is written
    // without the buffer having to grow.
    body.Bytes().reserve(lpText.size() + lpData.size() + lpData2.size() + 44);
    WriteUInt32(body, dwRequestType);
    WriteUInt32(body, dwResult);
    WriteBlock(body, lpText);
    WriteBlock(body, lpData);
    WriteBlock(body, lpData2);
    body.seek(0);

    TMemoryStream compressed;
    QIODevice* plain = &body;
    // Compression has to come before enciphering, because enciphered bytes hardly shrink.
    if (AMode & kPacketCompressed) {
        CompressStream(body, compressed, {}, TCompressionLevel::zcFastest);
        // The uncompressed body is of no more use; from here on the plain pointer must lead to the
        // compressed stream instead.
        WipeStream(body);
        compressed.seek(0);
        plain = &compressed;
    }

    if (!AStream.seek(0))
        throw EWriteError();
    WriteUInt32(AStream, kPacketSignature);
    // A placeholder: the total size is known only after the body has been written, and is then
    // filled in at offset 4. The target stream must therefore be seekable.
    WriteUInt32(AStream, 0);
    WriteUInt32(AStream, AMode);
    TEncryptionType cipher;
    if (CipherOfMode(AMode, cipher))
        AESCryptStream(cipher, *plain, AStream, AKey, true);
    else
        SecureCopyFrom(AStream, *plain, 0);

    // This is the size of the whole stream, so the stream passed in must hold nothing beyond the
    // end of the new packet.
    const qint64 total = AStream.size();
    if (total > std::numeric_limits<std::uint32_t>::max())
        RaiseOutOfMemory();
    if (!AStream.seek(4))
        throw EWriteError();
    WriteUInt32(AStream, static_cast<std::uint32_t>(total));
    AStream.seek(0);
}

void TCSDataPacket::LoadFromStream(QIODevice& AStream, const TKey256& AKey)
{
    // If loading fails halfway, no field of an earlier packet is left to be mistaken for a new
    // one.
    Finalize();
    const std::uint32_t mode = ReadUInt32(AStream);
    QIODevice* reader = &AStream;

    // Declared outside the branch, as is the inflated stream below, because the reader may point
    // at it until the last block has been read.
    TMemoryStream deciphered;
    TEncryptionType cipher;
    if (CipherOfMode(mode, cipher)) {
        AESCryptStream(cipher, AStream, deciphered, AKey, false);
        TruncateStream(AStream);
        deciphered.seek(0);
        reader = &deciphered;
    }

    TMemoryStream inflated;
    if (mode & kPacketCompressed) {
        // The output limit is the smaller of two bounds: one derived from the compressed bytes
        // that remain, and the largest body the block limits permit, 20 + 65535 + 2 * 134217728 =
        // 268501011 bytes.
        DecompressStream(*reader, inflated, std::min(kMaxInflatedBody, InflateLimit(reader->size() - reader->pos())));
        // The packet's stream is emptied here only if it was read directly; otherwise deciphering
        // has already emptied it, and the deciphered copy is wiped instead.
        if (reader == &AStream)
            TruncateStream(AStream);
        else
            WipeStream(deciphered);
        inflated.seek(0);
        reader = &inflated;
    }

    // The fields carry no tags, so they must be read in exactly the order in which SaveToStream
    // writes them.
    dwRequestType = ReadUInt32(*reader);
    dwResult = ReadUInt32(*reader);
    ReadBlock(*reader, kMaxPacketTextSize, dwTextSize, lpText);
    ReadBlock(*reader, kMaxPacketDataSize, dwDataSize, lpData);
    ReadBlock(*reader, kMaxPacketDataSize, dwDataSize2, lpData2);
}

void TCSDataPacket::Finalize() noexcept
{
    ClearText();
    ClearData();
    ClearData2();
    dwRequestType = 0;
    dwResult = 0;
}

void TCSDataPacket::ClearText() noexcept
{
    ClearBlock(dwTextSize, lpText);
}

void TCSDataPacket::ClearData() noexcept
{
    ClearBlock(dwDataSize, lpData);
}

void TCSDataPacket::ClearData2() noexcept
{
    ClearBlock(dwDataSize2, lpData2);
}

void TCSDataPacket::SetTextString(const QString& text)
{
    SetBlockString(dwTextSize, lpText, text);
}

void TCSDataPacket::SetDataString(const QString& text)
{
    SetBlockString(dwDataSize, lpData, text);
}

void TCSDataPacket::SetData2String(const QString& text)
{
    SetBlockString(dwDataSize2, lpData2, text);
}

QString TCSDataPacket::GetTextString() const
{
    return BlockString(lpText);
}

QString TCSDataPacket::GetDataString() const
{
    return BlockString(lpData);
}

QString TCSDataPacket::GetData2String() const
{
    return BlockString(lpData2);
}

void TCSDataPacket::SetDataFromStream(QIODevice& stream)
{
    ClearData();
    const qint64 size = stream.size();
    if (size > std::numeric_limits<std::uint32_t>::max())
        RaiseOutOfMemory();
    if (!stream.seek(0))
        throw EReadError();
    // Read into a local block that is moved in only when complete, so a failed read leaves the
    // data block empty and not half filled.
    SecureBytes block(static_cast<std::size_t>(size));
    if (ReadFully(stream, block.data(), size) != size)
        throw EReadError();
    lpData = std::move(block);
    dwDataSize = static_cast<std::uint32_t>(size);
}

void TCSDataPacket::CopyDataToStream(QIODevice& stream)
{
    const qint64 size = static_cast<qint64>(lpData.size());
    const qint64 written = size == 0 ? 0 : stream.write(reinterpret_cast<const char*>(lpData.data()), size);
    // An empty block leaves the count at 0 without any write, and a failing device gives a
    // negative one; both end here, as a short write does.
    if (written <= 0 || written < size) {
        dwResult = kPacketWriteFailed;
        ClearData();
        throw EAbort();
    }
    stream.seek(0);
}

} // namespace sv
