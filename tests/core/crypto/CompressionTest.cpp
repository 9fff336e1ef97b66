/*
 * Tests the zlib stream functions: round trips at four levels, damaged and cut input, limits on
 * the inflated size, progress and abort, and compression joined with encryption. Most tests build
 * a plain text, pack it through Compress and read it back through Decompress, or call the stream
 * functions directly when they need their own limit or position. Two kinds of refusal are kept
 * apart: EZDecompressionError for a broken stream, EInvalidFileFormat for a sound one that
 * inflates too far or to text the data block rules reject.
 */
#include "core/crypto/Compression.h"

#include "core/common/Exceptions.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>

namespace sv {
namespace {

using test::Bytes;
using test::PatternBytes;
using test::StreamBytes;

Bytes Compress(const Bytes& plain, TCompressionLevel level = TCompressionLevel::zcFastest)
{
    TMemoryStream source(plain), target;
    CompressStream(source, target, {}, level);
    return StreamBytes(target);
}

Bytes Decompress(const Bytes& packed, const TStreamProgressEvent& progress = {})
{
    // The limit follows from the packed size at deflate's best ratio, so a genuine stream does not
    // reach it, and the tests that expect EZDecompressionError see the damage rather than the
    // bound.
    TMemoryStream source(packed), target;
    DecompressStream(source, target, InflateLimit(source.size()), progress);
    return StreamBytes(target);
}

// Compressible, and long enough to pass several 256 KiB work buffers.
Bytes Text(std::size_t length)
{
    Bytes bytes(length);
    // The phrase is 34 characters long, so the modulus stops before its terminating zero. Changing
    // the phrase means changing the 34 too.
    for (std::size_t k = 0; k < length; ++k)
        bytes[k] = static_cast<std::uint8_t>("entry title, user name, password; "[k % 34]);
    return bytes;
}

class CompressionLevels : public ::testing::TestWithParam<TCompressionLevel>
{};

TEST_P(CompressionLevels, RoundTripAndReadWithPlainZlib)
{
    const Bytes plain = Text(700000);
    const Bytes packed = Compress(plain, GetParam());
    EXPECT_EQ(Decompress(packed), plain);

    Bytes inflated(plain.size());
    // For uncompress the length is the room in the buffer on entry and the bytes written on
    // return. Z_OK also needs a complete stream, so this proves the output is plain zlib with its
    // trailer.
    uLongf length = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &length, packed.data(), packed.size()), Z_OK);
    EXPECT_EQ(length, plain.size());
    EXPECT_EQ(inflated, plain);
}

INSTANTIATE_TEST_SUITE_P(Levels, CompressionLevels,
                         ::testing::Values(TCompressionLevel::zcNone, TCompressionLevel::zcFastest,
                                           TCompressionLevel::zcDefault, TCompressionLevel::zcMax));

TEST(Compression, NoneStoresAndMaxShrinks)
{
    const Bytes plain = Text(100000);
    // Stored data does not shrink, and the zlib header, block headers and checksum come on top, so
    // the result must be larger than the text.
    EXPECT_GT(Compress(plain, TCompressionLevel::zcNone).size(), plain.size());
    EXPECT_LT(Compress(plain, TCompressionLevel::zcMax).size(), plain.size() / 10);
}

TEST(Decompression, EmptySourceGivesNothing)
{
    EXPECT_TRUE(Decompress({}).empty());
}

TEST(Decompression, EmptyPlainTextRoundTrips)
{
    // Unlike the empty source above, the input here is a real stream with a header and checksum
    // around no data.
    EXPECT_TRUE(Decompress(Compress({})).empty());
}

TEST(Decompression, TruncatedStreamIsAnError)
{
    const Bytes packed = Compress(Text(500000), TCompressionLevel::zcDefault);
    // One byte cuts the two-byte zlib header, two leave the header alone, half cuts the data, and
    // the last case lacks just the final checksum byte, after all the text could be inflated.
    for (std::size_t kept : {std::size_t(1), std::size_t(2), packed.size() / 2, packed.size() - 1}) {
        const Bytes cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(kept));
        EXPECT_THROW(Decompress(cut), EZDecompressionError) << kept << " bytes kept";
    }
}

TEST(Decompression, DamagedStreamIsAnError)
{
    Bytes packed = Compress(Text(1000), TCompressionLevel::zcDefault);
    EXPECT_THROW(Decompress(PatternBytes(64)), EZDecompressionError);
    packed[packed.size() - 2] ^= 0xFF; // the Adler-32 check
    EXPECT_THROW(Decompress(packed), EZDecompressionError);
}

TEST(Decompression, StartsAtTheSourcePosition)
{
    const Bytes plain = Text(1000);
    Bytes framed = {0x11, 0x22};
    const Bytes packed = Compress(plain);
    framed.insert(framed.end(), packed.begin(), packed.end());
    TMemoryStream source(framed), target;
    // The two leading bytes are no part of the stream, so reading from the start would fail. The
    // limit below counts them as well, which only loosens it by 2 * 1032 bytes.
    source.seek(2);
    DecompressStream(source, target, InflateLimit(source.size()));
    EXPECT_EQ(StreamBytes(target), plain);
}

TEST(Decompression, OutputPastTheBoundIsRefusedBeforeItReachesTheTarget)
{
    const Bytes plain = Text(1000000);
    const Bytes packed = Compress(plain);
    const qint64 size = static_cast<qint64>(plain.size());
    // Both forms are tried, without and with a callback, because the bound must hold whether or
    // not progress is reported.
    for (const TStreamProgressEvent& progress :
         {TStreamProgressEvent{}, TStreamProgressEvent([](qint64, qint64, bool&) {})}) {
        TMemoryStream exact(packed), all;
        DecompressStream(exact, all, size, progress);
        EXPECT_EQ(StreamBytes(all), plain);

        TMemoryStream over(packed), cut;
        // One byte less than the text needs is enough to refuse it. The target may hold earlier
        // output, but not the full text.
        EXPECT_THROW(DecompressStream(over, cut, size - 1, progress), EInvalidFileFormat);
        EXPECT_LT(cut.size(), size);
    }
}

TEST(Decompression, AGenuineStreamAtTheRatioCeilingStillReads)
{
    const Bytes zeros(16 * 1024 * 1024, 0);
    const Bytes packed = Compress(zeros, TCompressionLevel::zcMax);
    // Deflate codes at most 258 bytes in two bits, which is 258 * 8 / 2 = 1032 to one. Unless the
    // zeros come near that ratio, the read below would not show that the limit leaves room for it.
    ASSERT_GT(zeros.size(), 1020 * packed.size()) << "the stream must come close to deflate's ceiling";
    TMemoryStream source(packed), target;
    DecompressStream(source, target, InflateLimit(source.size()));
    EXPECT_EQ(target.size(), qint64(zeros.size()));
}

TEST(Decompression, TheLimitFollowsDeflatesCeilingUpTo4GiB)
{
    EXPECT_EQ(InflateLimit(0), 0);
    EXPECT_EQ(InflateLimit(1000), 1032000);
    EXPECT_EQ(InflateLimit(kMaxInflatedSize / 1032), kMaxInflatedSize / 1032 * 1032);
    // One packed byte more takes the product past the cap, so the cap is returned from here on.
    EXPECT_EQ(InflateLimit(kMaxInflatedSize / 1032 + 1), kMaxInflatedSize);
    EXPECT_EQ(InflateLimit(kMaxInflatedSize), kMaxInflatedSize);
}

TEST(Decompression, ADataBlockMayReachTheAllowanceThenItsRatioUpToTheCap)
{
    EXPECT_EQ(DataBlockInflateLimit(0), 0);
    EXPECT_EQ(DataBlockInflateLimit(1000), kDataBlockAllowance);
    // Past the allowance each packed byte is worth 64 inflated ones, so the first size above the
    // crossing gains exactly 64.
    EXPECT_EQ(DataBlockInflateLimit(kDataBlockAllowance / 64 + 1), kDataBlockAllowance + 64);
    EXPECT_EQ(DataBlockInflateLimit(kMaxDataBlockSize / 64), kMaxDataBlockSize);
    EXPECT_EQ(DataBlockInflateLimit(kMaxDataBlockSize / 64 + 1), kMaxDataBlockSize);
    EXPECT_EQ(DataBlockInflateLimit(kMaxInflatedSize), kMaxDataBlockSize);
}

// A data block's text as it comes: runs of one byte and of blanks up to the bound read, one byte more
// is refused, as is a span that shrank near deflate's best; genuine text of many spans reads.
struct TDataBlockText
{
    // Becomes the test's name suffix, so it must be unique and hold only letters and digits.
    const char* Name;
    // Called inside the test, so that a large text exists only while its own case runs.
    std::function<Bytes()> Make;
    bool Refused;
    TCompressionLevel Level = TCompressionLevel::zcDefault;
};

// Words picked at random: text that deflate shrinks as it shrinks a document's.
Bytes Words(std::size_t length)
{
    static const char* const words[] = {"entry ",   "title ",   "user ",   "name ",    "password ", "http://",
                                        "example ", "note\r\n", "<group>", "</group>", "mail ",     "2026-12-17 "};
    Bytes bytes;
    std::uint32_t state = 7;
    while (bytes.size() < length) {
        // The seed is fixed and unsigned overflow wraps, so each run makes the same text. The
        // index comes from the high bits, as the low bits of such a generator repeat quickly: the
        // first state is 3429651764, its upper half 52332, and 52332 % 12 = 0 picks "entry ".
        state = state * 1103515245 + 12345;
        const char* word = words[(state >> 16) % std::size(words)];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
    }
    // The last word usually overshoots the length and is cut here.
    bytes.resize(length);
    return bytes;
}

// The middle between words and marks that end any run of it.
Bytes Around(Bytes middle)
{
    Bytes bytes = Words(300001);
    bytes.push_back('|');
    bytes.insert(bytes.end(), middle.begin(), middle.end());
    bytes.push_back('|');
    const Bytes after = Words(300000);
    bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
}

// The first bytes fill a whole span on their own, then words follow.
Bytes Leading(Bytes first)
{
    first.push_back('|');
    const Bytes after = Words(300000);
    first.insert(first.end(), after.begin(), after.end());
    return first;
}

// The last copy of the unit is cut when the length is no multiple of it. An empty unit would
// divide by zero.
Bytes Repeated(const std::string& unit, qint64 length)
{
    Bytes bytes(static_cast<std::size_t>(length));
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<std::uint8_t>(unit[k % unit.size()]);
    return bytes;
}

// Words, then the last bytes: the stream ends inside them.
Bytes Trailing(const Bytes& last)
{
    Bytes bytes = Words(300000);
    bytes.insert(bytes.end(), last.begin(), last.end());
    return bytes;
}

// What Around and Leading put before their middle, and the inflate's piece of 256 KiB.
constexpr std::size_t kBeforeTheMiddle = 300002;
// With this piece the bound on a refused target is 300002 + 2 * 262144 = 824290 bytes.
constexpr std::size_t kWorkPiece = 262144;

class DataBlockTexts : public ::testing::TestWithParam<TDataBlockText>
{};

TEST_P(DataBlockTexts, AreReadOrRefusedAsTheyCome)
{
    const Bytes plain = GetParam().Make();
    const Bytes packed = Compress(plain, GetParam().Level);
    TMemoryStream source(packed), target;
    if (!GetParam().Refused) {
        // The widest limit is passed, so that the text rules decide and not a tight bound from the
        // caller.
        DecompressDataBlock(source, target, kMaxInflatedSize);
        EXPECT_TRUE(StreamBytes(target) == plain);
        return;
    }
    EXPECT_THROW(DecompressDataBlock(source, target, kMaxInflatedSize), EInvalidFileFormat);
    // What the rules refuse is inflated ahead and checked, never kept: the target holds the text
    // before it, the piece where it starts and the piece that first looked like it.
    EXPECT_LE(target.size(), qint64(kBeforeTheMiddle + 2 * kWorkPiece));
}

// Cases come in pairs around a bound: a run of exactly kMaxDataBlockRun reads, one byte more is
// refused. Mixed blanks count as one run although their bytes differ. The two fastest-level
// patterns have the same unit length and total length, so only the markup in one of them explains
// the different outcome. The Trailing cases have no byte after the run, so the check must also
// hold at the end of the stream.
INSTANTIATE_TEST_SUITE_P(
    Texts, DataBlockTexts,
    ::testing::Values(
        TDataBlockText{"OneByteAtTheBound", [] { return Around(Repeated("x", kMaxDataBlockRun)); }, false},
        TDataBlockText{"OneBytePastTheBound", [] { return Around(Repeated("x", kMaxDataBlockRun + 1)); }, true},
        TDataBlockText{"BlanksAtTheBound", [] { return Around(Repeated(" \t\r\n\n", kMaxDataBlockRun)); }, false},
        TDataBlockText{"BlanksPastTheBound", [] { return Around(Repeated("\r\n \t", kMaxDataBlockRun + 1)); }, true},
        TDataBlockText{"ShortPatternOverASpan", [] { return Around(Repeated("<a/>", 2 * kDataBlockSpan)); }, true},
        // Deflate's fastest level shrinks these 206-fold: too far for markup, not for a value (the
        // Base64 of zeros). Within the allowance, so that only their text decides.
        TDataBlockText{"ShortPatternFastestOverASpan", [] { return Leading(Repeated("<a/>", kDataBlockSpan * 3 / 2)); },
                       true, TCompressionLevel::zcFastest},
        TDataBlockText{"RepeatedValueFastestOverASpan",
                       [] { return Leading(Repeated("QUFB", kDataBlockSpan * 3 / 2)); }, false,
                       TCompressionLevel::zcFastest},
        TDataBlockText{"WordsOverManySpans", [] { return Words(2 * kDataBlockSpan + 1); }, false},
        TDataBlockText{"EndsInARunAtTheBound", [] { return Trailing(Repeated("x", kMaxDataBlockRun)); }, false},
        TDataBlockText{"EndsInARunPastTheBound", [] { return Trailing(Repeated("x", kMaxDataBlockRun + 1)); }, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A stream cut inside a stretch that is inflated ahead is as damaged as one cut anywhere else.
TEST(Compression, DataBlockCutInsideARunIsDamaged)
{
    // Two thirds of the longest allowed run, so the run itself is no reason to refuse and only the
    // cut can be.
    const Bytes packed = Compress(Leading(Repeated("x", 2 * kMaxDataBlockRun / 3)));
    for (const std::size_t kept : {std::size_t{3000}, std::size_t{8000}, packed.size() - 1}) {
        TMemoryStream source(std::span(packed.data(), kept)), target;
        EXPECT_THROW(DecompressDataBlock(source, target, kMaxInflatedSize), EZDecompressionError)
            << kept << " bytes kept";
    }
}

TEST(Compression, ReportsProgressOverTheWholeSource)
{
    const Bytes plain = Text(600000);
    TMemoryStream source(plain), target;
    std::vector<std::pair<qint64, qint64>> reports;
    CompressStream(
        source, target, [&](qint64 position, qint64 total, bool&) { reports.emplace_back(position, total); },
        TCompressionLevel::zcFastest);
    const qint64 size = static_cast<qint64>(plain.size());
    // Three reads of 256 KiB at most, then the empty read that ends the loop.
    ASSERT_EQ(reports.size(), 4u);
    // The positions are 262144, 524288, 600000 and 600000 again: the third read brings the
    // remaining 75712 bytes and the empty one moves nothing.
    EXPECT_EQ(reports.front(), std::make_pair(qint64(262144), size));
    EXPECT_EQ(reports.back(), std::make_pair(size, size));
}

TEST(Decompression, ReportsProgressAgainstTheInflatedSize)
{
    const Bytes plain = Text(600000);
    // Starting at -1 lets a first report at position 0 pass the order check.
    qint64 lastPosition = -1, lastTotal = -1;
    EXPECT_EQ(Decompress(Compress(plain),
                         [&](qint64 position, qint64 total, bool&) {
                             EXPECT_GE(position, lastPosition);
                             lastPosition = position;
                             lastTotal = total;
                         }),
              plain);
    EXPECT_EQ(lastPosition, qint64(plain.size()));
    EXPECT_EQ(lastTotal, qint64(plain.size()));
}

TEST(Compression, AbortIsTheSilentAbort)
{
    TMemoryStream source(Text(600000)), target;
    EXPECT_THROW(CompressStream(source, target, [](qint64, qint64, bool& abort) { abort = true; }), EAbort);
    const Bytes packed = Compress(Text(600000));
    EXPECT_THROW(Decompress(packed, [](qint64, qint64, bool& abort) { abort = true; }), EAbort);
}

class ContainerDocuments : public ::testing::TestWithParam<TEncryptionType>
{};

TEST_P(ContainerDocuments, RoundTripUnchanged)
{
    const TKey256 key(PatternBytes(32, 5));
    const Bytes document = PatternBytes(300000);
    TMemoryStream source(document), sealed, opened;
    CompressEncryptStream(source, sealed, key, GetParam());
    // Writing left the position at the end, and reading starts at the current position.
    sealed.seek(0);
    DecryptDecompressStream(sealed, opened, key, GetParam(), InflateLimit(sealed.size()));
    EXPECT_EQ(StreamBytes(opened), document);
}

INSTANTIATE_TEST_SUITE_P(Ciphers, ContainerDocuments, ::testing::Values(etAES_ECB, etAES_CBC, etAES_GCM));

TEST(ContainerDocuments, UnknownCipherTypeIsRefused)
{
    const TKey256 key(PatternBytes(32, 5));
    TMemoryStream source(PatternBytes(100)), target;
    // 3 names no cipher yet is a value of the type; a larger number would be undefined behaviour.
    EXPECT_THROW(CompressEncryptStream(source, target, key, static_cast<TEncryptionType>(3)), ECipherException);
    // The cipher type must be rejected before the first byte is written.
    EXPECT_EQ(target.size(), 0);
    // Rewound so that the second call has input whatever the first one consumed.
    source.seek(0);
    EXPECT_THROW(DecryptDecompressStream(source, target, key, static_cast<TEncryptionType>(3), kMaxInflatedSize),
                 ECipherException);
}

} // namespace
} // namespace sv
