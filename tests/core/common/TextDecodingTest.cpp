/*
 * Covers three steps of turning raw bytes into text: finding a byte order mark and stepping over
 * it, dropping a character cut off at the end of the bytes, and strict decoding, which gives no
 * value when the bytes do not fit the encoding.
 */
#include "core/common/TextDecoding.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::Span;

struct CutCase
{
    const char* Name;
    QByteArray Bytes;
    TTextEncoding Encoding;
    // Length that must survive, counted in bytes and not in characters.
    qsizetype Kept;
};

class CutText : public ::testing::TestWithParam<CutCase>
{};

TEST_P(CutText, LosesOnlyThePartialCharacter)
{
    EXPECT_EQ(qsizetype(WithoutPartialCharacter(Span(GetParam().Bytes), GetParam().Encoding).size()), GetParam().Kept);
}

// In UTF-8 an unfinished sequence is dropped back to its lead byte: a F0 9F 98 keeps 1 byte, while
// the finished a F0 9F 98 80 keeps 5. In the UTF-16LE case the units are 0061 and D83D, and the
// lone high surrogate goes whole, leaving 2.
INSTANTIATE_TEST_SUITE_P(Cuts, CutText,
                         ::testing::Values(CutCase{"Ascii", "abc", TTextEncoding::Utf8, 3},
                                           CutCase{"WholeTwoByte", "a\xC3\xA9", TTextEncoding::Utf8, 3},
                                           CutCase{"HalfTwoByte", "a\xC3", TTextEncoding::Utf8, 1},
                                           CutCase{"TwoThirdsOfThreeByte", "a\xE2\x82", TTextEncoding::Utf8, 1},
                                           CutCase{"ThreeQuartersOfFourByte", "a\xF0\x9F\x98", TTextEncoding::Utf8, 1},
                                           CutCase{"WholeFourByte", "a\xF0\x9F\x98\x80", TTextEncoding::Utf8, 5},
                                           CutCase{"OddUtf16Byte", QByteArray("a\0b", 3), TTextEncoding::Utf16LE, 2},
                                           CutCase{"LoneHighSurrogate", QByteArray("a\0\x3D\xD8", 4),
                                                   TTextEncoding::Utf16LE, 2},
                                           CutCase{"AnsiIsNeverPartial", "a\xC3", TTextEncoding::Ansi, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DecodeText, RefusesWhatTheEncodingCannotHold)
{
    EXPECT_FALSE(DecodeText(Span("a\xC3"), TTextEncoding::Utf8).has_value());
    EXPECT_FALSE(DecodeText(Span(QByteArray("a\0b", 3)), TTextEncoding::Utf16BE).has_value());
    EXPECT_EQ(DecodeText(Span(QByteArray("\0a\0\xE9", 4)), TTextEncoding::Utf16BE), QString::fromUtf8("a\u00E9"));
    EXPECT_EQ(DecodeText(Span("\x80"), TTextEncoding::Ansi), QString::fromUtf8("\u20AC"));
}

TEST(DetectByteOrderMark, NamesTheEncodingAndSkipsTheMark)
{
    const QByteArray utf8 = "\xEF\xBB\xBFx";
    const TMarkedText marked = DetectByteOrderMark(Span(utf8), TTextEncoding::Ansi);
    EXPECT_EQ(marked.Encoding, TTextEncoding::Utf8);
    // Just the x is left of four bytes, as the three of the mark are skipped.
    EXPECT_EQ(marked.Text.size(), 1u);
    EXPECT_EQ(DetectByteOrderMark(Span("\xFE\xFFx"), TTextEncoding::Ansi).Encoding, TTextEncoding::Utf16BE);
    EXPECT_EQ(DetectByteOrderMark(Span("\xFF\xFEx"), TTextEncoding::Ansi).Encoding, TTextEncoding::Utf16LE);
    // Two of the three mark bytes are no mark, so the fallback encoding passed in comes back.
    EXPECT_EQ(DetectByteOrderMark(Span("\xEF\xBB"), TTextEncoding::Ansi).Encoding, TTextEncoding::Ansi);
}

} // namespace
} // namespace sv
