#include "core/common/MemoryStream.h"
#include "core/crypto/Compression.h"
#include "tests/support/FreedBlockWatch.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <string>

namespace sv {
namespace {

// Text with a secret every few kilobytes, longer than one work buffer: zlib keeps a window of the last
// 32 KiB between calls, which holds the secret wherever it stands. The text is put together in wiped
// memory only: a freed copy would come back in the blocks zlib is given.
constexpr char kSecret[] = "Kx7-geheimes-Passwort-q93Zt";

void Append(SecureBytes& text, const std::string& piece)
{
    text.append(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
}

SecureBytes TextWithTheSecret()
{
    SecureBytes text;
    for (int k = 0; k < 12000; ++k) {
        Append(text, "<Entry><Title>row " + std::to_string(k) + "</Title></Entry>");
        if (k % 200 == 0)
            text.append(reinterpret_cast<const std::uint8_t*>(kSecret), sizeof(kSecret) - 1);
    }
    return text;
}

SecureBytes Deflated(const SecureBytes& plain)
{
    TMemoryStream source(plain), target;
    CompressStream(source, target, {}, TCompressionLevel::zcDefault);
    return target.Bytes();
}

struct TZlibUse
{
    const char* Name;
    // Runs one stream over the text; the plain text itself lives only in wiped buffers.
    void (*Run)(const SecureBytes& plain, const SecureBytes& packed);
};

class ZlibMemory : public ::testing::TestWithParam<TZlibUse>
{};

TEST_P(ZlibMemory, NoFreedBlockOfTheStreamHoldsThePlainText)
{
    if (!test::TFreedBlockWatch::Available())
        GTEST_SKIP() << "the sanitizers bring their own allocator";
    const SecureBytes plain = TextWithTheSecret();
    const SecureBytes packed = Deflated(plain);
    ASSERT_FALSE(QByteArray::fromRawData(reinterpret_cast<const char*>(packed.data()), qsizetype(packed.size()))
                     .contains(kSecret))
        << "the secret must not stand in the compressed bytes as they are";
    const QString secret = QString::fromLatin1(kSecret);
    const test::TFreedBlockWatch watch(secret);
    GetParam().Run(plain, packed);
    EXPECT_FALSE(watch.Seen()) << "zlib's window or state went back to the heap unwiped";
}

INSTANTIATE_TEST_SUITE_P(Streams, ZlibMemory,
                         ::testing::Values(TZlibUse{"Deflate", [](const SecureBytes& plain,
                                                                  const SecureBytes&) { (void)Deflated(plain); }},
                                           TZlibUse{"Inflate",
                                                    [](const SecureBytes& plain, const SecureBytes& packed) {
                                                        TMemoryStream source(packed), target;
                                                        DecompressStream(source, target, InflateLimit(source.size()));
                                                        ASSERT_TRUE(target.Bytes() == plain);
                                                    }},
                                           TZlibUse{"DataBlock",
                                                    [](const SecureBytes& plain, const SecureBytes& packed) {
                                                        TMemoryStream source(packed), target;
                                                        DecompressDataBlock(source, target, kMaxInflatedSize);
                                                        ASSERT_TRUE(target.Bytes() == plain);
                                                    }}),
                         [](const ::testing::TestParamInfo<TZlibUse>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
