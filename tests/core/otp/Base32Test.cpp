/*
 * Checks the Base32 codec against fixed pairs and generated byte patterns. Encoding must give
 * upper-case text without padding, and decoding must lead back to the same bytes. Decoding
 * tolerates typed text: it accepts what normalising would clean up, and drops trailing bits too
 * few for a byte.
 */
#include "core/otp/Base32.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::Bytes;

Bytes ToBytes(const SecureBytes& bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

Bytes Ascii(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

struct Base32Case
{
    const char* plain;
    const char* encoded;
};

class Rfc4648Vectors : public ::testing::TestWithParam<Base32Case>
{};

TEST_P(Rfc4648Vectors, EncodeWithoutPaddingAndDecodeBack)
{
    const Bytes plain = Ascii(GetParam().plain);
    EXPECT_EQ(Base32Encode(plain), QString::fromLatin1(GetParam().encoded));
    EXPECT_EQ(ToBytes(Base32Decode(QString::fromLatin1(GetParam().encoded))), plain);
}

INSTANTIATE_TEST_SUITE_P(Section10, Rfc4648Vectors,
                         ::testing::Values(Base32Case{"", ""}, Base32Case{"f", "MY"}, Base32Case{"fo", "MZXQ"},
                                           Base32Case{"foo", "MZXW6"}, Base32Case{"foob", "MZXW6YQ"},
                                           Base32Case{"fooba", "MZXW6YTB"}, Base32Case{"foobar", "MZXW6YTBOI"}));

TEST(Base32, RoundTripsEveryLength)
{
    for (std::size_t length = 0; length <= 41; ++length) {
        const Bytes plain = test::PatternBytes(length, static_cast<std::uint8_t>(length * 7 + 1));
        const QString text = Base32Encode(plain);
        // Each character carries 5 bits, so the length is the bit count divided by 5, rounded up:
        // 41 bytes are 328 bits, and (328 + 4) / 5 gives 66 characters.
        EXPECT_EQ(text.size(), static_cast<qsizetype>((length * 8 + 4) / 5)) << length;
        EXPECT_EQ(ToBytes(Base32Decode(text)), plain) << length;
    }
}

TEST(Base32, NormalisingUpperCasesAndDropsWhatIsNotInTheAlphabet)
{
    EXPECT_EQ(NormalizeBase32(u"mz xw\t6y==\x01tb"), QStringLiteral("MZXW6YTB"));
    EXPECT_EQ(NormalizeBase32(u"0189!-\u00e9\u00c4"), QString());
    EXPECT_EQ(ToBytes(Base32Decode(u"mzxw 6ytb oi======")), Ascii("foobar"));
}

TEST(Base32, LeftoverBitsAtTheEndAreDropped)
{
    // 9 characters are 45 bits: five whole bytes and 5 bits that make no byte.
    EXPECT_EQ(ToBytes(Base32Decode(u"MZXW6YTBO")), Ascii("fooba"));
    // One character holds 5 bits, less than a byte, so the result is empty and no error is raised.
    EXPECT_TRUE(Base32Decode(u"M").empty());
}

} // namespace
} // namespace sv
