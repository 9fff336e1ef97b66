/*
 * Checks trimming, case-blind comparison, and the splitting and joining of lines, then the step
 * that gives an edited text the line breaks of its stored form. That step must not turn an
 * unchanged text into a changed one.
 */
#include "core/common/Text.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(Trim, RemovesControlCharactersButNotOtherWhiteSpace)
{
    EXPECT_EQ(Trim(u"\x01\t a b \r\n\x1F"), "a b");
    EXPECT_EQ(Trim(u"\u00A0a\u2028"), "\u00A0a\u2028");
    EXPECT_EQ(Trim(u"    "), "");
}

TEST(SameText, IgnoresTheCaseOfAsciiLettersOnly)
{
    EXPECT_TRUE(SameText(u"Passwords", u"pASSWORDS"));
    EXPECT_FALSE(SameText(u"\u00C4rger", u"\u00E4rger"));
    EXPECT_FALSE(SameText(u"ab", u"abc"));
    // The two codes, 0x5B and 0x7B, differ by 0x20 just as upper and lower case letters do, so a
    // bare bit mask would match them.
    EXPECT_FALSE(SameText(u"[", u"{")) << "only letters fold";
}

struct LinesCase
{
    const char* Text;
    QStringList Lines;
};

class Lines : public ::testing::TestWithParam<LinesCase>
{};

TEST_P(Lines, SplitAtEveryKindOfLineBreak)
{
    EXPECT_EQ(SplitLines(QString::fromUtf8(GetParam().Text)), GetParam().Lines);
}

// A break ends a line and does not start another, so "a\r\nb\r\n" gives two lines. In "a\r\r\n"
// the first CR stands alone and the CR LF closes an empty second line.
INSTANTIATE_TEST_SUITE_P(Texts, Lines,
                         ::testing::Values(LinesCase{"", {}}, LinesCase{"\r\n", {""}}, LinesCase{"a", {"a"}},
                                           LinesCase{"a\r\nb\r\n", {"a", "b"}}, LinesCase{"a\nb\rc", {"a", "b", "c"}},
                                           LinesCase{"a\n\r\nb", {"a", "", "b"}}, LinesCase{"a\r\r\n", {"a", ""}}));

TEST(Lines, JoinEndsEveryLineWithCrLf)
{
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(SplitLines(JoinLines({"a", "", "b"})), QStringList({"a", "", "b"}));
}

struct LineBreakCase
{
    const char* Edited;
    const char* Stored;
    const char* Written;
};

class StoredLineBreaks : public ::testing::TestWithParam<LineBreakCase>
{};

TEST_P(StoredLineBreaks, KeepTheStoredFormOfAnUnchangedText)
{
    EXPECT_EQ(WithStoredLineBreaks(QString::fromUtf8(GetParam().Edited), QString::fromUtf8(GetParam().Stored)),
              QString::fromUtf8(GetParam().Written));
}

// A changed text takes the stored kind of break: "a\nc" over "a\r\nb" is written "a\r\nc". A final
// break that is stored but missing from the edited text is not put back.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredLineBreaks,
    ::testing::Values(LineBreakCase{"a\nb", "a\r\nb", "a\r\nb"}, LineBreakCase{"a\nb\n", "a\r\nb\r\n", "a\r\nb\r\n"},
                      LineBreakCase{"a\nb", "a\rb", "a\rb"}, LineBreakCase{"a\nb", "a\r\nb\r\n", "a\r\nb"},
                      LineBreakCase{"a\nc", "a\r\nb", "a\r\nc"}, LineBreakCase{"a\nc", "a\nb", "a\nc"},
                      LineBreakCase{"a\n\nc", "a\nb", "a\n\nc"}, LineBreakCase{"", "", ""}, LineBreakCase{"x", "", "x"},
                      LineBreakCase{"", "a\r\n", ""}));

} // namespace
} // namespace sv
