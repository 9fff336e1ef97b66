/*
 * Checks encoding to UTF-8, strict decoding, and a separate check that tells whether bytes are
 * strict UTF-8. Decoding gives no value on malformed or cut bytes and keeps a leading byte order
 * mark as a character.
 */
#include "core/common/Utf8.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(Utf8, EncodesWithoutByteOrderMark)
{
    const SecureBytes bytes = ToUtf8(u"ä€");
    // Two bytes for U+00E4, then three for U+20AC.
    const SecureBytes expected{0xC3, 0xA4, 0xE2, 0x82, 0xAC};
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(ToUtf8(u"").empty());
}

TEST(Utf8, StrictDecodingRefusesInvalidBytes)
{
    const std::uint8_t valid[] = {'o', 'k', 0xC3, 0xA4};
    EXPECT_EQ(FromUtf8Strict(valid), QStringLiteral("okä"));
    const std::uint8_t stray[] = {'o', 0xFF, 'k'};
    EXPECT_FALSE(FromUtf8Strict(stray));
    const std::uint8_t cut[] = {'o', 0xE2, 0x82};
    EXPECT_FALSE(FromUtf8Strict(cut));
}

TEST(Utf8, KeepsALeadingByteOrderMark)
{
    const std::uint8_t bom[] = {0xEF, 0xBB, 0xBF, 'a'};
    EXPECT_EQ(FromUtf8Strict(bom), QStringView(u"\uFEFFa").toString());
}

struct TStrictCase
{
    const char* Name;
    QByteArray Bytes;
    // What the check must answer, not the decoder: bytes it refuses are not passed to the decoder
    // here.
    bool Strict;
};

class StrictUtf8 : public ::testing::TestWithParam<TStrictCase>
{};

// What the strict check passes must decode: readers that rely on it skip the decoder.
TEST_P(StrictUtf8, PassesOnlyTextTheDecoderTakes)
{
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(GetParam().Bytes.constData()),
                                 static_cast<std::size_t>(GetParam().Bytes.size()));
    EXPECT_EQ(IsStrictUtf8(bytes), GetParam().Strict);
    if (IsStrictUtf8(bytes))
        EXPECT_TRUE(FromUtf8Strict(bytes).has_value());
}

// The runs of 31 letters put the odd byte at offset 31, the last of a 32-byte stretch, or make a
// three-byte sequence cover offsets 31 to 33. ED A0 80 would be U+D800 and F4 90 80 80 U+110000,
// both outside valid text; EF BF BE, U+FFFE, is well formed but refused too. The last literal is
// split because a b right after \xbf would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrictUtf8,
    ::testing::Values(
        TStrictCase{"Empty", "", true}, TStrictCase{"LongAscii", QByteArray(1000, 'a') + "<b/>", true},
        TStrictCase{"Nul", QByteArray("a\0b", 3), true},
        TStrictCase{"AllLengths", "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbd", true},
        TStrictCase{"HighByteAfterEightAscii", "abcdefgh\xff", false},
        TStrictCase{"HighByteInLastWordOfBlock", QByteArray(31, 'a') + "\xff" + QByteArray(40, 'a'), false},
        TStrictCase{"SequenceAcrossBlocks", QByteArray(31, 'a') + "\xe2\x82\xac" + QByteArray(40, 'a'), true},
        TStrictCase{"CutAfterLongAscii", QByteArray(64, 'a') + "\xe2\x82", false},
        TStrictCase{"LoneContinuation", "a\x80", false}, TStrictCase{"OverlongTwo", "\xc0\xaf", false},
        TStrictCase{"OverlongThree", "\xe0\x80\xaf", false}, TStrictCase{"OverlongFour", "\xf0\x80\x80\xaf", false},
        TStrictCase{"Surrogate", "\xed\xa0\x80", false}, TStrictCase{"BeyondUnicode", "\xf4\x90\x80\x80", false},
        TStrictCase{"CutSequence", "abc\xe2\x82", false}, TStrictCase{"BadContinuation", "\xe2\x28\xa1", false},
        TStrictCase{"NonCharacter", "\xef\xbf\xbe", false},
        TStrictCase{"ByteOrderMarkInside",
                    "a\xef\xbb\xbf"
                    "b",
                    true}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
