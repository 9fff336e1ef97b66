/*
 * Checks the ECB, CBC and GCM stream ciphers, which share one signature, so parameterized tests
 * can run the same body over several of them through a function pointer. Encrypt and Decrypt go
 * through Run, which wraps the bytes in memory streams; tests about positions, progress or what a
 * failure leaves in the target call the ciphers directly. Results are checked by round trip,
 * against OpenSSL or a raw key object, and by exact error messages. The sealed layouts are padded
 * blocks alone for ECB, a 16-byte IV before them for CBC, and for GCM a 12-byte nonce, the data
 * and a 16-byte tag.
 */
#include "core/crypto/AesStreams.h"

#include "core/common/Exceptions.h"
#include "tests/support/Bytes.h"

#include <QBuffer>

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::Bytes;
using test::FromHex;
using test::PatternBytes;
using test::StreamBytes;

using TStreamForm = void (*)(QIODevice&, QIODevice&, std::span<const std::uint8_t>, bool, const TStreamProgressEvent&);

// The ciphers are given no key size apart from the span's own length, so 32 bytes select AES-256
// and 16 bytes AES-128.
const Bytes kKey256 = PatternBytes(32, 7);
const Bytes kKey128 = PatternBytes(16, 9);

// An exception from the cipher passes through and the target is lost with it, so this helper does
// not suit tests that look at partial output.
Bytes Run(TStreamForm form, std::span<const std::uint8_t> key, const Bytes& input, bool encrypt,
          const TStreamProgressEvent& progress = {})
{
    TMemoryStream source(input), target;
    form(source, target, key, encrypt, progress);
    return StreamBytes(target);
}

Bytes Encrypt(TStreamForm form, const Bytes& plain, std::span<const std::uint8_t> key = kKey256)
{
    return Run(form, key, plain, true);
}

Bytes Decrypt(TStreamForm form, const Bytes& sealed, std::span<const std::uint8_t> key = kKey256)
{
    return Run(form, key, sealed, false);
}

// Returns a fixed text when nothing is thrown, so a missing error shows up as a failed comparison.
// Only types derived from Exception are caught; others go on to the test framework.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message().toStdString();
    }
    return "no exception";
}

// Pairs a cipher with a label, because a function pointer cannot supply the readable test names
// built below.
struct FormCase
{
    const char* Name;
    TStreamForm Form;
};

const FormCase kEcb{"ECB", AESCryptStreamECB};
const FormCase kCbc{"CBC", AESCryptStreamCBC};
const FormCase kGcm{"GCM", AESCryptStreamGCM};

struct SizeCase
{
    FormCase Form;
    std::size_t PlainLength;
    std::size_t SealedLength;
};

class SealedSizes : public ::testing::TestWithParam<SizeCase>
{};

TEST_P(SealedSizes, FollowTheStoredLayout)
{
    const auto& c = GetParam();
    const Bytes plain = PatternBytes(c.PlainLength);
    const Bytes sealed = Encrypt(c.Form.Form, plain);
    EXPECT_EQ(sealed.size(), c.SealedLength);
    EXPECT_EQ(Decrypt(c.Form.Form, sealed), plain);
}

// ECB always adds a final block holding the remainder and its count, so 15 bytes give 16 but 16
// give 32. CBC adds its IV to that: 17 bytes become 16 + 32 = 48. GCM does not pad: 17 bytes
// become 12 + 17 + 16 = 45.
INSTANTIATE_TEST_SUITE_P(Lengths, SealedSizes,
                         ::testing::Values(SizeCase{kEcb, 0, 16}, SizeCase{kEcb, 15, 16}, SizeCase{kEcb, 16, 32},
                                           SizeCase{kEcb, 17, 32}, SizeCase{kCbc, 0, 32}, SizeCase{kCbc, 16, 48},
                                           SizeCase{kCbc, 17, 48}, SizeCase{kGcm, 0, 28}, SizeCase{kGcm, 17, 45}),
                         [](const auto& info) {
                             return std::string(info.param.Form.Name) + "_" + std::to_string(info.param.PlainLength);
                         });

struct RoundTripCase
{
    FormCase Form;
    std::size_t KeyLength;
    std::size_t PlainLength;
};

class RoundTrips : public ::testing::TestWithParam<RoundTripCase>
{};

TEST_P(RoundTrips, GiveBackThePlainText)
{
    const auto& c = GetParam();
    const Bytes& key = c.KeyLength == 32 ? kKey256 : kKey128;
    const Bytes plain = PatternBytes(c.PlainLength, 3);
    EXPECT_EQ(Decrypt(c.Form.Form, Encrypt(c.Form.Form, plain, key), key), plain);
}

// Three ciphers, two key lengths and four plain lengths make 24 cases.
std::vector<RoundTripCase> AllRoundTrips()
{
    std::vector<RoundTripCase> cases;
    for (const auto& form : {kEcb, kCbc, kGcm})
        for (std::size_t keyLength : {16u, 32u})
            // Across the 1 MiB chunk boundary, with and without a partial final block.
            for (std::size_t length : {1u, 4096u, 1048576u + 17u, 2u * 1048576u})
                cases.push_back({form, keyLength, length});
    return cases;
}

// Cipher, key length and plain length are all part of the name because test names within a suite
// must be unique.
INSTANTIATE_TEST_SUITE_P(FormsKeysLengths, RoundTrips, ::testing::ValuesIn(AllRoundTrips()), [](const auto& info) {
    return std::string(info.param.Form.Name) + "_Key" + std::to_string(info.param.KeyLength) + "_" +
           std::to_string(info.param.PlainLength);
});

TEST(AesEcb, FinalBlockHoldsTheRemainderZerosAndItsCount)
{
    // 17 bytes: one full block, then one byte, 14 zeros and the count 1.
    const Bytes plain = PatternBytes(17);
    const Bytes sealed = Encrypt(AESCryptStreamECB, plain);
    // The raw key object, here set to decipher, leaves the padding in place, so the final block
    // can be inspected. Decrypt would already have removed it.
    TAESKeyObject raw(kKey256, TChainingMode::ECB, false);
    Bytes last(sealed.begin() + 16, sealed.end());
    raw.Transform(last.data(), 16, QStringLiteral("test"));
    Bytes expected(16, 0);
    expected[0] = plain[16];
    expected[15] = 1;
    EXPECT_EQ(last, expected);
}

TEST(AesEcb, MatchesTheAes256KnownAnswer)
{
    // FIPS-197, appendix C.3.
    const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // The 16-byte input fills its block, so a padding block follows and the result has 32 bytes.
    // Only the first 16 are the published answer.
    const Bytes sealed = Encrypt(AESCryptStreamECB, FromHex("00112233445566778899aabbccddeeff"), key);
    ASSERT_EQ(sealed.size(), 32u);
    EXPECT_EQ(Bytes(sealed.begin(), sealed.begin() + 16), FromHex("8ea2b7ca516745bfeafc49904b496089"));
}

// The block is enciphered raw, without padding, so its last byte, 200, stands where the count is
// expected. As it exceeds the block size it is not taken as a count, and all 16 bytes come back.
TEST(AesEcb, CountAboveSixteenKeepsTheWholeBlock)
{
    Bytes block = PatternBytes(16);
    block[15] = 200;
    TAESKeyObject raw(kKey256, TChainingMode::ECB, true);
    Bytes sealed = block;
    raw.Transform(sealed.data(), 16, QStringLiteral("test"));
    EXPECT_EQ(Decrypt(AESCryptStreamECB, sealed), block);
}

// CBC and GCM start from a fresh IV or nonce on each call, so two sealings of the same bytes
// cannot be compared. Tests that need equal output use ECB or take the IV or nonce from the sealed
// bytes.
TEST(AesForms, OnlyEcbIsDeterministic)
{
    const Bytes plain = PatternBytes(40);
    EXPECT_EQ(Encrypt(AESCryptStreamECB, plain), Encrypt(AESCryptStreamECB, plain));
    EXPECT_NE(Encrypt(AESCryptStreamCBC, plain), Encrypt(AESCryptStreamCBC, plain));
    EXPECT_NE(Encrypt(AESCryptStreamGCM, plain), Encrypt(AESCryptStreamGCM, plain));
}

struct BadLengthCase
{
    FormCase Form;
    std::size_t Length;
};

class BadSealedLengths : public ::testing::TestWithParam<BadLengthCase>
{};

TEST_P(BadSealedLengths, AreAnInvalidFileFormat)
{
    const auto& c = GetParam();
    EXPECT_EQ(MessageOf([&] { Decrypt(c.Form.Form, PatternBytes(c.Length)); }), "Invalid file format.");
}

// ECB needs at least one whole block and no partial one. CBC needs the IV and a block, so 16
// bytes, the IV alone, are too few, and 33 leave a partial block. GCM needs nonce and tag, 12 + 16
// = 28, so 27 is one byte short.
INSTANTIATE_TEST_SUITE_P(Lengths, BadSealedLengths,
                         ::testing::Values(BadLengthCase{kEcb, 0}, BadLengthCase{kEcb, 15}, BadLengthCase{kEcb, 17},
                                           BadLengthCase{kCbc, 16}, BadLengthCase{kCbc, 31}, BadLengthCase{kCbc, 33},
                                           BadLengthCase{kGcm, 0}, BadLengthCase{kGcm, 27}),
                         [](const auto& info) {
                             return std::string(info.param.Form.Name) + "_" + std::to_string(info.param.Length);
                         });

TEST(AesGcm, AnyChangedByteFailsTheTagCheckAndWritesNothing)
{
    const Bytes sealed = Encrypt(AESCryptStreamGCM, PatternBytes(40));
    // The sealed text has 12 + 40 + 16 = 68 bytes. The positions are the first and last nonce byte
    // (0 and 11), two bytes of the data (12 and 30), and the first and last tag byte (52 and 67).
    for (std::size_t position :
         {std::size_t(0), std::size_t(11), std::size_t(12), std::size_t(30), sealed.size() - 16, sealed.size() - 1}) {
        Bytes damaged = sealed;
        damaged[position] ^= 0x40;
        TMemoryStream source(damaged), target;
        EXPECT_EQ(MessageOf([&] { AESCryptStreamGCM(source, target, kKey256, false, {}); }),
                  "AES-GCM authentication failed (tag mismatch).")
            << "byte " << position;
        EXPECT_EQ(target.size(), 0) << "byte " << position;
    }
}

// A wrong key gives the same message as damaged data, so a caller cannot tell the two apart by it.
TEST(AesGcm, AWrongKeyFailsTheTagCheck)
{
    const Bytes sealed = Encrypt(AESCryptStreamGCM, PatternBytes(40));
    EXPECT_EQ(MessageOf([&] { Decrypt(AESCryptStreamGCM, sealed, PatternBytes(32, 99)); }),
              "AES-GCM authentication failed (tag mismatch).");
}

// Deciphering where the bytes lie gives what the stream form gives, and raises what it raises.
TEST(AesGcm, InPlaceDecipheringMatchesTheStreamForm)
{
    for (const std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(40), std::size_t(70000)}) {
        const Bytes plain = PatternBytes(length);
        Bytes sealed = Encrypt(AESCryptStreamGCM, plain);
        const std::span<std::uint8_t> result = AESDecipherGCMInPlace(sealed, kKey256);
        // The result is a view into the sealed buffer just behind the nonce, not a copy, so it is
        // valid only as long as that buffer is.
        EXPECT_EQ(result.data(), sealed.data() + 12);
        EXPECT_EQ(Bytes(result.begin(), result.end()), plain) << length;
    }
    const Bytes good = Encrypt(AESCryptStreamGCM, PatternBytes(40));
    for (std::size_t position : {std::size_t(0), std::size_t(12), good.size() - 1}) {
        Bytes damaged = good;
        damaged[position] ^= 0x40;
        EXPECT_EQ(MessageOf([&] { AESDecipherGCMInPlace(damaged, kKey256); }),
                  "AES-GCM authentication failed (tag mismatch).");
        // Nothing deciphered is left behind.
        EXPECT_EQ(Bytes(damaged.begin() + 12, damaged.end() - 16), Bytes(40, 0)) << position;
    }
    // Both calls get 27 bytes, one less than nonce and tag need, and the messages are compared
    // with each other so that the two forms cannot drift apart.
    Bytes tooShort = PatternBytes(27);
    EXPECT_EQ(MessageOf([&] { AESDecipherGCMInPlace(tooShort, kKey256); }),
              MessageOf([&] { Decrypt(AESCryptStreamGCM, PatternBytes(27)); }));
}

TEST(AesGcm, MatchesOneShotGcmOnTheSameNonce)
{
    const Bytes plain = PatternBytes(1000);
    const Bytes sealed = Encrypt(AESCryptStreamGCM, plain);
    ASSERT_EQ(sealed.size(), 12 + plain.size() + 16);

    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // The nonce is read from the front of the sealed bytes, since it is new for each sealing.
    // OpenSSL expects 12 bytes for GCM by default, which matches the layout.
    ASSERT_EQ(EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, kKey256.data(), sealed.data()), 1);
    Bytes expected(plain.size() + 16);
    int length = 0;
    ASSERT_EQ(EVP_EncryptUpdate(context, expected.data(), &length, plain.data(), int(plain.size())), 1);
    // For GCM this adds no bytes, but it must come before the tag is requested, because it
    // completes the tag.
    ASSERT_EQ(EVP_EncryptFinal_ex(context, expected.data() + length, &length), 1);
    // The tag goes directly behind the enciphered data, as in the stored layout, so one comparison
    // covers both.
    ASSERT_EQ(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, expected.data() + plain.size()), 1);
    EVP_CIPHER_CTX_free(context);

    EXPECT_EQ(Bytes(sealed.begin() + 12, sealed.end()), expected);
}

TEST(AesCbc, IvComesFirstAndChainsAcrossChunks)
{
    // The length passes the 1 MiB chunk by four blocks. If the chain restarted at the second
    // chunk, the bytes from there on would decipher wrongly.
    const Bytes plain = PatternBytes(1048576 + 64);
    const Bytes sealed = Encrypt(AESCryptStreamCBC, plain);

    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ASSERT_EQ(EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, kKey256.data(), sealed.data()), 1);
    // The final block ends in this format's own count, not in OpenSSL's padding. With padding left
    // on, OpenSSL would hold back the last block instead of returning it from the update call.
    EVP_CIPHER_CTX_set_padding(context, 0);
    Bytes opened(sealed.size() - 16);
    int length = 0;
    ASSERT_EQ(EVP_DecryptUpdate(context, opened.data(), &length, sealed.data() + 16, int(opened.size())), 1);
    EVP_CIPHER_CTX_free(context);

    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), opened.begin()));
    // The plain text is a multiple of 16, so the last block carries no data and its count is 0.
    EXPECT_EQ(opened.back(), 0) << "a whole extra block with the count 0";
}

TEST(AesForms, WorkFromTheSourcePositionAndAppendAtTheTarget)
{
    const Bytes plain = PatternBytes(50);
    Bytes framed = {0xAA, 0xBB, 0xCC};
    framed.insert(framed.end(), plain.begin(), plain.end());
    TMemoryStream source(framed), target(Bytes{0x01, 0x02});
    // The three leading bytes are skipped by position and must not be enciphered; the two already
    // in the target must stay in front of the output.
    source.seek(3);
    target.seek(2);
    AESCryptStreamECB(source, target, kKey256, true);

    const Bytes written = StreamBytes(target);
    // 50 bytes are three full blocks and 2 bytes over, which padding brings to 64.
    ASSERT_EQ(written.size(), 2u + 64u);
    EXPECT_EQ(Bytes(written.begin() + 2, written.end()), Encrypt(AESCryptStreamECB, plain));
}

class ProgressAbort : public ::testing::TestWithParam<FormCase>
{};

// Progress is reported after a chunk has been written, and an abort does not take that output
// back: ECB leaves 1048576 bytes in the target, and CBC leaves 16 more for the IV written first.
TEST_P(ProgressAbort, StopsAfterTheFirstChunk)
{
    const TStreamForm form = GetParam().Form;
    TMemoryStream source(PatternBytes(3 * 1048576)), target;
    int calls = 0;
    const TStreamProgressEvent abortAtOnce = [&](qint64 position, qint64 total, bool& abort) {
        ++calls;
        EXPECT_EQ(position, 1048576);
        EXPECT_EQ(total, 3 * 1048576);
        abort = true;
    };
    EXPECT_THROW(form(source, target, kKey256, true, abortAtOnce), EAbort);
    EXPECT_EQ(calls, 1);
    const qint64 header = form == AESCryptStreamCBC ? 16 : 0;
    EXPECT_EQ(target.size(), header + 1048576);
}

INSTANTIATE_TEST_SUITE_P(Chunked, ProgressAbort, ::testing::Values(kEcb, kCbc),
                         [](const auto& info) { return std::string(info.param.Name); });

// GCM also reports at position 0, before it writes anything, so an abort there leaves the target
// empty, without even a nonce.
TEST(AesGcm, ProgressAbortStopsBeforeAnyOutput)
{
    TMemoryStream source(PatternBytes(100)), target;
    EXPECT_THROW(AESCryptStreamGCM(source, target, kKey256, true,
                                   [](qint64 position, qint64, bool& abort) { abort = position == 0; }),
                 EAbort);
    EXPECT_EQ(target.size(), 0);
}

TEST(AesForms, ReportProgressAtLeastEvery64KiB)
{
    std::vector<qint64> positions;
    TMemoryStream source(PatternBytes(2 * 1048576 + 100)), target;
    AESCryptStreamCBC(source, target, kKey256, true,
                      [&](qint64 position, qint64, bool&) { positions.push_back(position); });
    // The input is two chunks of 1 MiB and 100 bytes. Each full chunk brings one report, and the
    // short remainder brings none.
    EXPECT_EQ(positions, (std::vector<qint64>{1048576, 2 * 1048576}));
}

class OtherStreams : public ::testing::TestWithParam<FormCase>
{};

TEST_P(OtherStreams, GiveTheSameResultAsMemoryStreams)
{
    // Files and buffers go through the small work buffer instead of straight from memory to memory.
    const TStreamForm form = GetParam().Form;
    // The length goes past one chunk and, being 5 over a multiple of 16, also ends in a partial
    // block.
    const Bytes plain = PatternBytes(1048576 + 100000 + 5);
    QByteArray sealedBytes;
    QBuffer sealed(&sealedBytes);
    sealed.open(QIODevice::WriteOnly);
    TMemoryStream source(plain);
    form(source, sealed, kKey256, true, {});

    QByteArray plainBytes;
    QBuffer opened(&plainBytes);
    opened.open(QIODevice::WriteOnly);
    // A second buffer over the same bytes is needed because the first was opened for writing only.
    QBuffer sealedSource(&sealedBytes);
    sealedSource.open(QIODevice::ReadOnly);
    form(sealedSource, opened, kKey256, false, {});
    EXPECT_EQ(Bytes(plainBytes.begin(), plainBytes.end()), plain);
    // The same sealed bytes are opened once more between memory streams, so the two paths must
    // agree on the layout.
    EXPECT_EQ(Decrypt(form, Bytes(sealedBytes.begin(), sealedBytes.end())), plain);
}

INSTANTIATE_TEST_SUITE_P(Forms, OtherStreams, ::testing::Values(kEcb, kCbc, kGcm),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(AesGcm, FailedTagLeavesEveryKindOfTargetUntouched)
{
    Bytes damaged = Encrypt(AESCryptStreamGCM, PatternBytes(70000));
    // The last byte belongs to the tag, so the data itself is intact and only the tag check can
    // fail.
    damaged.back() ^= 1;

    QByteArray bufferBytes("kept");
    QBuffer buffer(&bufferBytes);
    // Append places the buffer's write position behind the four bytes already there, so output
    // that slipped through would lengthen them.
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    TMemoryStream source(damaged);
    EXPECT_THROW(AESCryptStreamGCM(source, buffer, kKey256, false, {}), ECipherException);
    EXPECT_EQ(bufferBytes, QByteArray("kept"));

    // Appending to a memory stream, and writing over the middle of one.
    for (qint64 position : {4, 1}) {
        TMemoryStream target(Bytes{'k', 'e', 'p', 't'});
        target.seek(position);
        // The source was read by the run before, and the ciphers start at its current position, so
        // it has to be rewound each time.
        source.seek(0);
        EXPECT_THROW(AESCryptStreamGCM(source, target, kKey256, false, {}), ECipherException);
        EXPECT_EQ(StreamBytes(target), (Bytes{'k', 'e', 'p', 't'})) << position;
    }
}

TEST(AesForms, UnknownNamesAndTypesAreRefused)
{
    EXPECT_EQ(MessageOf([] { GetAESProvider(u"ChainingModeCFB"); }), "Unsupported chaining mode");
    EXPECT_NO_THROW(GetAESProvider(kChainingModeGCM));
    TMemoryStream source(PatternBytes(10)), target;
    // The cast makes a value that matches no supported cipher. The refusal has to come before any
    // output, which the empty target confirms.
    EXPECT_EQ(MessageOf([&] { AESCryptStream(static_cast<TEncryptionType>(3), source, target, kKey256, true); }),
              "Unsupported cipher type");
    EXPECT_EQ(target.size(), 0);
}

TEST(AesForms, KeysOfOtherLengthsAreRefused)
{
    // 24 bytes is a valid key length for AES itself (AES-192), but these ciphers refuse it.
    EXPECT_THROW(Encrypt(AESCryptStreamECB, PatternBytes(10), PatternBytes(24)), ECipherException);
}

} // namespace
} // namespace sv
