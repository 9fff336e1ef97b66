/*
 * Writes packets in each wire mode, reads them back, and feeds the reader bodies that are too
 * large, cut short or damaged. A saved packet has a 12-byte header of signature, total size and
 * mode flags, followed by the body. SaveToStream writes all of it, while LoadFromStream expects
 * the stream to stand at the mode flags, so callers skip the first 8 bytes. On saving, the body is
 * compressed first and then enciphered; reading undoes this in reverse. The remaining tests cover
 * how the size fields and the blocks of a packet stay in step.
 */
#include "core/packet/CSDataPacket.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/crypto/Compression.h"
#include "tests/support/Bytes.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace sv {
namespace {

using test::Bytes;

const TKey256 kKey(test::PatternBytes(32, 9));

std::uint32_t UInt32At(const TMemoryStream& stream, std::size_t offset)
{
    // The wire format is little-endian whatever the host is. The caller must make sure that four
    // bytes exist at the offset, since nothing checks it here.
    return qFromLittleEndian<std::uint32_t>(stream.Bytes().data() + offset);
}

// Appends the low byte first, so 65536 becomes 0, 0, 1, 0. The bodies built with it do not depend
// on the byte order of the host.
void AppendUInt32(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A packet as the caller hands it over: positioned at the mode flags.
void LoadPacket(TCSDataPacket& packet, TMemoryStream& stream, const TKey256& key = kKey)
{
    stream.seek(8);
    packet.LoadFromStream(stream, key);
}

// A stream that starts at the mode flags and holds this body unchanged.
TMemoryStream PlainBody(const Bytes& body, std::uint32_t mode = 0)
{
    Bytes bytes;
    AppendUInt32(bytes, mode);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return TMemoryStream(bytes);
}

// Fills every field, so a block that is lost or swapped shows up in the comparison. The text has 8
// characters but takes 12 bytes in UTF-8, because ü and ß need two each and the snowman three;
// Body() counts on that 12.
TCSDataPacket SamplePacket(qsizetype dataLength)
{
    TCSDataPacket packet;
    packet.dwRequestType = 0x2001;
    packet.dwResult = 3;
    packet.SetTextString(QStringLiteral("Grüße, ☃"));
    const Bytes data = test::PatternBytes(static_cast<std::size_t>(dataLength));
    packet.lpData = SecureBytes(data);
    // lpData is assigned directly here, so its size field has to be set by hand. The two
    // Set...String calls need no such line after them.
    packet.dwDataSize = static_cast<std::uint32_t>(data.size());
    packet.SetData2String("second");
    return packet;
}

struct SizeCase
{
    std::uint32_t mode;
    qsizetype dataLength;
    qint64 expectedSize; // -1: not fixed (compressed)
};

class PacketSizes : public ::testing::TestWithParam<SizeCase>
{};

TEST_P(PacketSizes, HaveTheWireSizeAndReadBack)
{
    const TCSDataPacket sent = SamplePacket(GetParam().dataLength);
    TMemoryStream stream;
    sent.SaveToStream(stream, kKey, GetParam().mode);

    // Saving leaves the stream rewound, ready to be sent from its first byte.
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_EQ(UInt32At(stream, 0), kPacketSignature);
    // The size field counts the whole packet, including the 12 header bytes, and is taken after
    // compression and encryption.
    EXPECT_EQ(UInt32At(stream, 4), stream.size());
    EXPECT_EQ(UInt32At(stream, 8), GetParam().mode);
    if (GetParam().expectedSize >= 0) {
        EXPECT_EQ(stream.size(), GetParam().expectedSize);
    }

    TCSDataPacket received;
    LoadPacket(received, stream);
    EXPECT_EQ(received.dwRequestType, 0x2001u);
    EXPECT_EQ(received.dwResult, 3u);
    EXPECT_EQ(received.GetTextString(), QStringLiteral("Grüße, ☃"));
    EXPECT_EQ(received.lpData, sent.lpData);
    EXPECT_EQ(received.dwDataSize, sent.dwDataSize);
    EXPECT_EQ(received.GetData2String(), "second");
}

// The body of the sample packet: 20 bytes of fields, 12 of text, the data and 6 of second data.
constexpr qint64 Body(qint64 dataLength)
{
    // The 20 bytes are five 32-bit fields: request, result and one size ahead of each of the three
    // blocks. They are present even when a block is empty.
    return 20 + 12 + dataLength + 6;
}
constexpr qint64 Blocks(qint64 dataLength)
{
    // Padding adds 1 to 16 bytes, so a body that already ends on a block boundary grows by a whole
    // block: Body(10) is 48 and becomes 64, while Body(3) is 41 and becomes 48.
    return 16 * (Body(dataLength) / 16 + 1);
}

// Each size starts with the 12-byte header. GCM adds a 12-byte nonce and a 16-byte tag and needs
// no padding, so 7 data bytes give 12 + 12 + 45 + 16 = 85. CBC adds a 16-byte IV to the padded
// blocks, and ECB adds just the padding.
INSTANTIATE_TEST_SUITE_P(Modes, PacketSizes,
                         ::testing::Values(SizeCase{0, 0, 12 + Body(0)}, SizeCase{0, 100, 12 + Body(100)},
                                           SizeCase{kPacketAesGcm, 7, 12 + 12 + Body(7) + 16},
                                           SizeCase{kPacketAesCbc, 10, 12 + 16 + Blocks(10)},
                                           SizeCase{kPacketAesCbc, 26, 12 + 16 + Blocks(26)},
                                           SizeCase{kPacketAesEcb, 26, 12 + Blocks(26)},
                                           SizeCase{kPacketAesEcb, 3, 12 + Blocks(3)},
                                           // GCM outranks CBC; other bits are carried along.
                                           SizeCase{kPacketAesGcm | kPacketAesCbc, 7, 12 + 12 + Body(7) + 16},
                                           SizeCase{0x100 | kPacketAesEcb, 3, 12 + Blocks(3)},
                                           SizeCase{kPacketCompressed, 5000, -1},
                                           SizeCase{kPacketCompressed | kPacketAesEcb, 5000, -1},
                                           SizeCase{kPacketCompressed | kPacketAesGcm, 5000, -1}));

TEST(Packet, AnEmptyPacketIsThirtyTwoBytes)
{
    TMemoryStream stream;
    TCSDataPacket().SaveToStream(stream, kKey, 0);
    EXPECT_EQ(stream.size(), 32);
    EXPECT_EQ(UInt32At(stream, 4), 32u);
}

TEST(Packet, GcmAndCbcTogetherEncipherWithGcmOnly)
{
    TMemoryStream stream;
    SamplePacket(7).SaveToStream(stream, kKey, kPacketAesGcm | kPacketAesCbc);
    // Read as plain GCM, the tag still holds.
    const std::uint32_t gcmOnly = qToLittleEndian(kPacketAesGcm);
    // Changes the flags in place and leaves the enciphered body as it was. Had CBC been applied as
    // well, removing its bit would leave the reader with a body it cannot decode.
    std::memcpy(stream.Bytes().data() + 8, &gcmOnly, 4);
    TCSDataPacket received;
    LoadPacket(received, stream);
    EXPECT_EQ(received.GetData2String(), "second");
}

TEST(Packet, CompressedThenEnciphered)
{
    TCSDataPacket sent = SamplePacket(0);
    sent.SetDataString(QString(4000, u'a'));
    TMemoryStream stream;
    sent.SaveToStream(stream, kKey, kPacketCompressed | kPacketAesEcb);
    // Four thousand equal letters shrink to a few blocks.
    EXPECT_LT(stream.size(), 200);
    // Without the header, whole cipher blocks remain. The cipher is therefore the outer layer
    // around the compressed data.
    EXPECT_EQ((stream.size() - 12) % 16, 0);
}

TEST(Packet, ReadingAnEncipheredOrCompressedBodyEmptiesTheCallersStream)
{
    for (const std::uint32_t mode : {kPacketAesCbc, kPacketCompressed, kPacketCompressed | kPacketAesGcm}) {
        TMemoryStream stream;
        SamplePacket(10).SaveToStream(stream, kKey, mode);
        TCSDataPacket received;
        LoadPacket(received, stream);
        // Reading uses up the caller's stream in these modes, so the same stream cannot be loaded
        // a second time. A plain body is read in place and stays whole, as the last lines show.
        EXPECT_EQ(stream.size(), 0) << mode;
        EXPECT_EQ(received.GetData2String(), "second");
    }
    TMemoryStream plain;
    SamplePacket(10).SaveToStream(plain, kKey, 0);
    const qint64 size = plain.size();
    TCSDataPacket received;
    LoadPacket(received, plain);
    EXPECT_EQ(plain.size(), size);
}

TEST(Packet, AWrongKeyFailsTheGcmTag)
{
    TMemoryStream stream;
    SamplePacket(10).SaveToStream(stream, kKey, kPacketAesGcm);
    TCSDataPacket received;
    try {
        // The pattern seed 10 differs from the 9 of kKey. The tag check must stop the read with an
        // exception before any fields are taken from wrongly deciphered bytes.
        LoadPacket(received, stream, TKey256(test::PatternBytes(32, 10)));
        FAIL() << "a wrong key was accepted";
    } catch (const ECipherException& error) {
        EXPECT_EQ(error.Message(), "AES-GCM authentication failed (tag mismatch).");
    }
}

TEST(Packet, ADamagedCompressedBodyRaisesTheZlibError)
{
    // A zlib stream names its method in the low four bits of the first byte, where deflate is 8.
    // The byte 1 does not, so inflating fails at the header.
    TMemoryStream stream = PlainBody({1, 2, 3, 4, 5, 6}, kPacketCompressed);
    TCSDataPacket received;
    EXPECT_THROW(received.LoadFromStream(stream, kKey), EZDecompressionError);
}

struct LimitCase
{
    const char* name;
    std::uint32_t textSize;
    std::uint32_t dataSize;
    std::uint32_t data2Size;
};

class ReceivedLimits : public ::testing::TestWithParam<LimitCase>
{};

// The sizes are declared without their blocks: the limit must strike before anything is read.
TEST_P(ReceivedLimits, OversizedBlocksRunOutOfMemory)
{
    Bytes body;
    AppendUInt32(body, 1);
    AppendUInt32(body, 0);
    AppendUInt32(body, GetParam().textSize);
    AppendUInt32(body, GetParam().dataSize);
    AppendUInt32(body, GetParam().data2Size);
    TMemoryStream stream = PlainBody(body);
    TCSDataPacket received;
    try {
        received.LoadFromStream(stream, kKey);
        // This handler stands before the general one to tell the two errors apart. The declared
        // blocks are missing, so a reader that compared sizes with the remaining bytes first would
        // end up here.
        FAIL() << "the size was accepted";
    } catch (const EInvalidFileFormat&) {
        FAIL() << "the bounds check came before the limit";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Out of memory.");
    }
}

// The data case is one byte over its limit. 0xFFFFFFFF would be -1 as a signed 32-bit number and
// slip under a signed comparison, so the sizes have to be compared unsigned.
INSTANTIATE_TEST_SUITE_P(Sizes, ReceivedLimits,
                         ::testing::Values(LimitCase{"Text", 65536, 0, 0},
                                           LimitCase{"Data", 0, kMaxPacketDataSize + 1, 0},
                                           LimitCase{"SecondData", 0, 0, 0xFFFFFFFF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Packet, TheLargestTextIsAccepted)
{
    Bytes body;
    AppendUInt32(body, 1);
    AppendUInt32(body, 0);
    AppendUInt32(body, kMaxPacketTextSize);
    // The body stops right after the text, with no size for the data. That is allowed, and the
    // missing size reads as 0.
    body.resize(body.size() + kMaxPacketTextSize, 'x');
    TMemoryStream stream = PlainBody(body);
    TCSDataPacket received;
    received.LoadFromStream(stream, kKey);
    EXPECT_EQ(received.dwTextSize, kMaxPacketTextSize);
    EXPECT_EQ(received.GetTextString(), QString(kMaxPacketTextSize, u'x'));
    EXPECT_EQ(received.dwDataSize, 0u);
}

struct TruncatedCase
{
    const char* name;
    Bytes body;
    bool valid;
};

class TruncatedBodies : public ::testing::TestWithParam<TruncatedCase>
{};

// A body may stop where a field would begin, and the fields not reached stay 0. It may not stop
// inside a field or a block.
TEST_P(TruncatedBodies, EndBeforeASizeFieldOrRaise)
{
    TMemoryStream stream = PlainBody(GetParam().body);
    TCSDataPacket received;
    if (!GetParam().valid) {
        EXPECT_THROW(received.LoadFromStream(stream, kKey), EInvalidFileFormat);
        return;
    }
    received.LoadFromStream(stream, kKey);
    EXPECT_EQ(received.dwRequestType, GetParam().body.empty() ? 0u : 7u);
    EXPECT_EQ(received.dwDataSize, 0u);
    EXPECT_TRUE(received.lpData.empty());
    EXPECT_EQ(received.dwDataSize2, 0u);
}

// "SizeCutInTheMiddle" has two of the four bytes of the text size, and "TextRunsPastTheEnd"
// declares 10 bytes but brings 2. Both raise, while "TextButNoDataSize" ends cleanly after its 2
// bytes and is valid.
INSTANTIATE_TEST_SUITE_P(
    Bodies, TruncatedBodies,
    ::testing::Values(TruncatedCase{"Empty", {}, true}, TruncatedCase{"OnlyTheRequest", {7, 0, 0, 0}, true},
                      TruncatedCase{"TextButNoDataSize", {7, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'}, true},
                      TruncatedCase{"TextRunsPastTheEnd", {7, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 'h', 'i'}, false},
                      TruncatedCase{"DataRunsPastTheEnd", {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, false},
                      TruncatedCase{"SecondDataRunsPastTheEnd",
                                    {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 9},
                                    false},
                      TruncatedCase{"SizeCutInTheMiddle", {7, 0, 0, 0, 0, 0, 0, 0, 2, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads as many zero bytes as it is told to hold, without holding them.
class ZeroDevice : public QIODevice
{
public:
    // Opened unbuffered so that Qt hands reads on to readData without filling a buffer of its own
    // first.
    explicit ZeroDevice(qint64 size) : m_left(size) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The count left shrinks with each read, so the device yields exactly the size it was
        // given and then 0 bytes.
        const qint64 n = std::min(maxSize, m_left);
        std::memset(data, 0, static_cast<std::size_t>(n));
        m_left -= n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_left;
};

TEST(Packet, ABodyThatInflatesPastTheLargestPacketIsRefused)
{
    // The largest legal body is the 20 field bytes plus all three blocks at their limits, and one
    // byte more must fail. The sum is done in 64 bits so that it cannot overflow. All size fields
    // in the body are zero, so no block limit can be the cause: the refusal has to come from the
    // inflated length, with EInvalidFileFormat and not the out-of-memory error.
    constexpr qint64 largestBody = 20 + qint64{kMaxPacketTextSize} + 2 * qint64{kMaxPacketDataSize};
    ZeroDevice zeros(largestBody + 1);
    TMemoryStream compressed;
    CompressStream(zeros, compressed, {}, TCompressionLevel::zcFastest);
    Bytes body(compressed.Bytes().begin(), compressed.Bytes().end());
    TMemoryStream stream = PlainBody(body, kPacketCompressed);
    TCSDataPacket received;
    EXPECT_THROW(received.LoadFromStream(stream, kKey), EInvalidFileFormat);
}

TEST(PacketBlocks, EmptyTextsLeaveNoBlock)
{
    TCSDataPacket packet;
    // A text is set first, so the empty one has to clear an existing block and its size, not just
    // leave a new packet alone.
    packet.SetTextString("old");
    packet.SetTextString("");
    EXPECT_EQ(packet.dwTextSize, 0u);
    EXPECT_TRUE(packet.lpText.empty());
    EXPECT_EQ(packet.GetTextString(), "");
}

TEST(PacketBlocks, FinalizeZeroesEveryField)
{
    TCSDataPacket packet = SamplePacket(5);
    packet.Finalize();
    EXPECT_EQ(packet.dwRequestType, 0u);
    EXPECT_EQ(packet.dwResult, 0u);
    // Each size is copied and each block is taken by address. The list must therefore be built
    // after Finalize, or it would hold the old sizes.
    for (const auto& [size, block] :
         {std::pair{packet.dwTextSize, &packet.lpText}, std::pair{packet.dwDataSize, &packet.lpData},
          std::pair{packet.dwDataSize2, &packet.lpData2}}) {
        EXPECT_EQ(size, 0u);
        EXPECT_TRUE(block->empty());
    }
}

TEST(PacketBlocks, DataComesFromTheWholeStream)
{
    TMemoryStream source(SecureBytes{1, 2, 3, 4});
    // Moves to the end of the source. Copying from the current position would give no data, so the
    // method has to start at the beginning by itself.
    source.seek(4);
    TCSDataPacket packet;
    packet.SetDataFromStream(source);
    EXPECT_EQ(packet.dwDataSize, 4u);
    EXPECT_EQ(packet.lpData, (SecureBytes{1, 2, 3, 4}));

    TMemoryStream target;
    packet.CopyDataToStream(target);
    // The target is rewound after the copy, so a caller can read it at once.
    EXPECT_EQ(target.pos(), 0);
    EXPECT_EQ(target.Bytes(), (SecureBytes{1, 2, 3, 4}));
}

TEST(PacketBlocks, AFailedCopyReportsResultSixAndAborts)
{
    TCSDataPacket empty;
    TMemoryStream target;
    // A packet without data counts as a failed copy, not as an empty success, and it still records
    // the result before it aborts.
    EXPECT_THROW(empty.CopyDataToStream(target), EAbort);
    EXPECT_EQ(empty.dwResult, kPacketWriteFailed);

    TCSDataPacket packet;
    packet.SetDataString("payload");
    QBuffer readOnly;
    // A device opened for reading refuses the write. After that failure the packet also drops its
    // data and zeroes the size, so the copy cannot be tried again from the same packet.
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(packet.CopyDataToStream(readOnly), EAbort);
    EXPECT_EQ(packet.dwResult, kPacketWriteFailed);
    EXPECT_EQ(packet.dwDataSize, 0u);
    EXPECT_TRUE(packet.lpData.empty());
}

} // namespace
} // namespace sv
