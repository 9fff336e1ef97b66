/*
 * Checks the conversion of RTF to plain text and the test that recognises RTF by its start. The
 * cases cover character escapes, groups whose content is not text, and input that is cut off or
 * badly nested, for which the text read up to then is kept.
 */
#include "core/common/RichText.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(RichText, ReadsCodePageBytesUnicodeAndParagraphs)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                                       "\\f0\\fs20 \\'e4\\u8364?\\par next\\line end}");
    EXPECT_EQ(RtfToPlainText(rtf), QString::fromUtf8("ä€\nnext\nend"));
}

struct TRtfCase
{
    const char* Name;
    const char* Rtf;
    const char* Plain;
};

class RtfCases : public ::testing::TestWithParam<TRtfCase>
{};

TEST_P(RtfCases, GivesThePlainText)
{
    EXPECT_EQ(RtfToPlainText(QString::fromUtf8(GetParam().Rtf)), QString::fromUtf8(GetParam().Plain));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RtfCases,
    ::testing::Values(
        TRtfCase{"SkipsDestinations",
                 "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\*\\generator W;}{\\pict ab12}x}", "x"},
        TRtfCase{"EscapedBraces", "{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
        TRtfCase{"UnicodeSkipCount", "{\\rtf1\\uc2\\u228 ab\\u-4064 ??c}",
                 "\xc3\xa4\xef\x80\xa0"
                 "c"},
        TRtfCase{"UnicodeSkipIsPerGroup", "{\\rtf1{\\uc0\\u228 a}\\u228 bc}",
                 "\xc3\xa4"
                 "a\xc3\xa4"
                 "c"},
        TRtfCase{"LineEndsInTheSourceAreIgnored", "{\\rtf1 a\r\nb\\\nc}", "ab\nc"},
        TRtfCase{"TabAndSpecialSymbols", "{\\rtf1 a\\tab b\\~c\\_d\\-e}",
                 "a\tb\xc2\xa0"
                 "c-de"},
        TRtfCase{"CodePageGap", "{\\rtf1 \\'80\\'9f}", "\xe2\x82\xac\xc5\xb8"},
        TRtfCase{"UnbalancedClosingBraceEnds", "{\\rtf1 ab}cd}", "ab"},
        TRtfCase{"MissingClosingBraceKeepsTheText", "{\\rtf1 {\\b bold", "bold"},
        TRtfCase{"CutOffHexEscape", "{\\rtf1 ab\\'e", "ab"}, TRtfCase{"CutOffControlWord", "{\\rtf1 ab\\", "ab"},
        TRtfCase{"HugeParameterIsBounded", "{\\rtf1\\fs99999999999999999999 x}", "x"}),
    [](const ::testing::TestParamInfo<TRtfCase>& info) { return std::string(info.param.Name); });

TEST(RichText, DeepNestingReturnsTheTextReadSoFar)
{
    QString rtf = QStringLiteral("{\\rtf1 start");
    // So many open groups need not be read to the end: the check asks for the text before them and
    // leaves open whether "deep" appears.
    rtf += QString(100000, QLatin1Char('{'));
    rtf += QStringLiteral("deep");
    rtf += QString(100000, QLatin1Char('}'));
    const QString plain = RtfToPlainText(rtf);
    EXPECT_TRUE(plain.startsWith(QStringLiteral("start")));
    EXPECT_LE(plain.size(), rtf.size());
}

// The start must match at the first character, so one leading blank is enough for a refusal.
TEST(RichText, RecognisesOnlyADocumentStart)
{
    EXPECT_TRUE(IsRichText(u"{\\rtf1 x}"));
    EXPECT_FALSE(IsRichText(u" {\\rtf1 x}"));
    EXPECT_FALSE(IsRichText(u"plain"));
}

} // namespace
} // namespace sv
