/*
 * Checks how delimited text is taken apart, first into lines and then into values. TCsvLineReader
 * cuts the text at line feeds outside quotes and hands out views into it, and SplitDelimited turns
 * one such line into a list of strings under a TDelimitedSettings. Most rules stand in tables of
 * named cases, run by one parameterised test per table. Further tests pin the limits on the number
 * and length of values, the trimming of a value and the lookup of a value by its header name.
 */
#include "exchange/core/text/DelimitedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace sv {
namespace {

QStringList Lines(QStringView text, std::optional<QChar> quote = QChar(u'"'))
{
    TCsvLineReader reader(text, quote);
    QStringList lines;
    // Next gives an empty optional only at the end of the text. Blank lines are passed over inside
    // the reader, so they cannot end this loop early.
    while (const auto line = reader.Next())
        lines.append(line->toString());
    return lines;
}

struct TLineCase
{
    const char* Name;
    QString Text;
    QStringList Expected;
    // With nullopt no character quotes, and every line feed ends a line.
    std::optional<QChar> Quote = QChar(u'"');
};

class LineRuleTest : public ::testing::TestWithParam<TLineCase>
{};

TEST_P(LineRuleTest, CutsTheText)
{
    EXPECT_EQ(Lines(GetParam().Text, GetParam().Quote), GetParam().Expected);
}

// In DoubledQuotesKeepTheState three quotes stand before the first line feed, an odd number, so it
// lies inside the quoted value; a fourth comes before the second line feed, which therefore ends
// the line. A CR is dropped only directly before the line feed that ends a line: inside quotes, or
// alone as in LoneCrEndsNoLine, it stays in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRuleTest,
    ::testing::Values(
        TLineCase{"LfEnds", u"a;b\nc;d\n"_s, {u"a;b"_s, u"c;d"_s}},
        TLineCase{"CrLfEndsLeaveNoCr", u"a;b\r\nc;d\r\n"_s, {u"a;b"_s, u"c;d"_s}},
        TLineCase{"NoLineFeedAfterTheLastLine", u"a\nlast one"_s, {u"a"_s, u"last one"_s}},
        TLineCase{"QuotedLineFeedStaysInTheLine", u"\"two\nlines\";x\ny"_s, {u"\"two\nlines\";x"_s, u"y"_s}},
        TLineCase{"QuotedCrLfStaysWhole", u"\"a\r\nb\"\r\nc"_s, {u"\"a\r\nb\""_s, u"c"_s}},
        TLineCase{"DoubledQuotesKeepTheState", u"\"a\"\"\nb\"\nc"_s, {u"\"a\"\"\nb\""_s, u"c"_s}},
        TLineCase{"UnclosedQuoteRunsToTheEnd", u"\"a\nb\nc"_s, {u"\"a\nb\nc"_s}},
        TLineCase{"WithoutQualifierEveryLineFeedEnds", u"\"a\nb\""_s, {u"\"a"_s, u"b\""_s}, std::nullopt},
        TLineCase{"OtherQualifier", u"'a\nb';\"\nc"_s, {u"'a\nb';\""_s, u"c"_s}, QChar(u'\'')},
        TLineCase{"BlankLinesAreSkippedAndReadingGoesOn", u"a\n\nb\n \t\nc\n"_s, {u"a"_s, u"b"_s, u"c"_s}},
        TLineCase{"CrOnlyLineIsBlank", u"a\r\n\r\nb\r\n"_s, {u"a"_s, u"b"_s}},
        TLineCase{"LoneCrEndsNoLine", u"a\rb\nc"_s, {u"a\rb"_s, u"c"_s}}, TLineCase{"EmptyText", QString(), {}},
        TLineCase{"OnlyBlankLines", u"\n\r\n \n"_s, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LineReaderTest, LinesPointIntoTheTextWithoutCopies)
{
    const QString text = u"first\nsecond"_s;
    TCsvLineReader reader(text);
    const auto first = reader.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data(), text.constData());
    // The second line starts at offset 6, after the five letters of the first and its line feed.
    // Since the lines are views, the text has to outlive them.
    EXPECT_EQ(reader.Next()->data(), text.constData() + 6);
    EXPECT_FALSE(reader.Next());
}

struct TSplitCase
{
    const char* Name;
    QString Line;
    TDelimitedSettings Settings;
    QStringList Expected;
};

class SplitTest : public ::testing::TestWithParam<TSplitCase>
{};

TEST_P(SplitTest, SplitsTheLine)
{
    EXPECT_EQ(SplitDelimited(GetParam().Line, GetParam().Settings), GetParam().Expected);
}

// The last member chooses the mode. With true, blanks belong to the value; with false, blanks, CR
// and NUL outside quotes separate values just as the delimiter does.
constexpr TDelimitedSettings kStrictComma{u',', QChar(u'"'), true};
constexpr TDelimitedSettings kLooseComma{u',', QChar(u'"'), false};
constexpr TDelimitedSettings kStrictSemicolon{u';', QChar(u'"'), true};
constexpr TDelimitedSettings kUnquotedSemicolon{u';', std::nullopt, true};

// A delimiter at the very end adds an empty value, so a,b, gives three values and a single comma
// two, while an empty line gives none. Loose mode does the same for a delimiter in last place, but
// a blank after it uses up the line and nothing is added. Text straight after a closing quote
// starts a value of its own, which is why a CR left at the end of a strict line would turn up as
// an extra value.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        TSplitCase{"StrictPlain", u"a,b,c"_s, kStrictComma, {u"a"_s, u"b"_s, u"c"_s}},
        TSplitCase{"StrictKeepsBlanks", u" a b , c "_s, kStrictComma, {u" a b "_s, u" c "_s}},
        TSplitCase{"StrictTrailingDelimiterAddsEmpty", u"a,b,"_s, kStrictComma, {u"a"_s, u"b"_s, QString()}},
        TSplitCase{"StrictEmptyValuesBetween", u",,"_s, kStrictComma, {QString(), QString(), QString()}},
        TSplitCase{"StrictSingleDelimiter", u","_s, kStrictComma, {QString(), QString()}},
        TSplitCase{"EmptyLineHasNoValues", QString(), kStrictComma, {}},
        TSplitCase{"QuotedDelimiterAndDoubledQuote", u"\"p\"\"w,d\",x"_s, kStrictComma, {u"p\"w,d"_s, u"x"_s}},
        TSplitCase{"QuotedLineBreak", u"\"two\nlines\",x"_s, kStrictComma, {u"two\nlines"_s, u"x"_s}},
        TSplitCase{"TextAfterClosingQuoteIsAValue", u"\"a\"b,c"_s, kStrictComma, {u"a"_s, u"b"_s, u"c"_s}},
        TSplitCase{"MissingClosingQuoteRunsToTheEnd", u"\"a,b"_s, kStrictComma, {u"a,b"_s}},
        TSplitCase{"QuotedEmpty", u"\"\",\"\""_s, kStrictComma, {QString(), QString()}},
        TSplitCase{"QuotedLastThenTrailingDelimiter", u"\"a\","_s, kStrictComma, {u"a"_s, QString()}},
        TSplitCase{"StrictCrAfterQuoteIsAValue", u"\"a\",\"b\"\r"_s, kStrictComma, {u"a"_s, u"b"_s, u"\r"_s}},
        TSplitCase{"LooseSkipsBlanksAround", u"  a ,  b  "_s, kLooseComma, {u"a"_s, u"b"_s}},
        TSplitCase{"LooseBlankSplitsAValue", u"one two,x"_s, kLooseComma, {u"one"_s, u"two"_s, u"x"_s}},
        TSplitCase{"LooseQuotedKeepsBlanks", u"\"one two\",x"_s, kLooseComma, {u"one two"_s, u"x"_s}},
        TSplitCase{"LooseTrailingDelimiterAddsEmpty", u"a,"_s, kLooseComma, {u"a"_s, QString()}},
        TSplitCase{"LooseDelimiterThenBlanksAddsNothing", u"a, "_s, kLooseComma, {u"a"_s}},
        TSplitCase{"LooseCrOnlyHasNoValues", u"\r"_s, kLooseComma, {}},
        TSplitCase{"LooseNulIsABlank", QStringView(u"a\0b", 3).toString(), kLooseComma, {u"a"_s, u"b"_s}},
        TSplitCase{"LooseMissingClosingQuote", u" \"a b"_s, kLooseComma, {u"a b"_s}},
        TSplitCase{"Semicolon", u"Title;User Name;x,y"_s, kStrictSemicolon, {u"Title"_s, u"User Name"_s, u"x,y"_s}},
        TSplitCase{"NoQualifierKeepsQuotes", u"\"a;b\";c"_s, kUnquotedSemicolon, {u"\"a"_s, u"b\""_s, u"c"_s}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SplitBoundTest, ALineOfTooManyValuesIsRefused)
{
    // 70000 delimiters would make 70001 empty values, more than the default bound of 65536. The
    // line itself is short, so the number of values has to be limited apart from the size of the
    // text.
    const QString line(70000, u',');
    EXPECT_THROW(SplitDelimited(line, kStrictComma), EInvalidFileFormat);
    EXPECT_THROW(SplitDelimited(line, kLooseComma), EInvalidFileFormat);
}

TEST(SplitBoundTest, TheBoundItselfIsAllowed)
{
    const QString line(65535, u',');
    // 65535 delimiters give 65536 values, one more than there are delimiters. The same line fails
    // as soon as the bound is set one lower.
    EXPECT_EQ(SplitDelimited(line, kStrictComma).size(), 65536);
    EXPECT_THROW(SplitDelimited(line, kStrictComma, 65535), EInvalidFileFormat);
}

// Quoted (with and without its closing quote, with a doubled quote) and unquoted, in both modes.
class ValueLengthTest : public ::testing::TestWithParam<std::pair<QString, TDelimitedSettings>>
{};

TEST_P(ValueLengthTest, AValueBeyondTheBoundIsRefusedAndTheBoundItselfAllowed)
{
    const auto& [line, settings] = GetParam();
    // The third argument bounds the number of values and the fourth the length of one. Each long
    // value here has eight characters, so 7 refuses it and 8 lets it pass.
    EXPECT_THROW(SplitDelimited(line, settings, 100, 7), EValueTooLong);
    const QStringList values = SplitDelimited(line, settings, 100, 8);
    ASSERT_EQ(values.size(), 2);
    // The long value comes first in four cases and second in the last, so the longer of the two is
    // compared.
    EXPECT_EQ(std::max(values[0].size(), values[1].size()), 8);
}

// The length is that of the finished value: abc, a doubled quote and defg take nine characters
// between the quotes but count as 3 + 1 + 4 = 8. The last case has no closing quote and ends with
// the line, so the bound must hold on that way out too.
INSTANTIATE_TEST_SUITE_P(Values, ValueLengthTest,
                         ::testing::Values(std::pair{u"\"abcdefgh\",x"_s, kStrictComma},
                                           std::pair{u"\"abc\"\"defg\",x"_s, kStrictComma},
                                           std::pair{u"abcdefgh,x"_s, kStrictComma},
                                           std::pair{u"abcdefgh,x"_s, kLooseComma},
                                           std::pair{u"x,\"abcdefgh"_s, kStrictComma}));

// Only the ends are trimmed, and the blank between a and b stays. A value of nothing but blanks
// becomes empty.
TEST(TrimmedValueTest, RemovesControlsAndBlanksAtBothEnds)
{
    EXPECT_EQ(TrimmedValue(u"\t a b \r\x01"_s), u"a b"_s);
    EXPECT_EQ(TrimmedValue(u" \t "_s), QString());
}

TEST(HeaderNamesTest, FindsTheFirstEqualNameIgnoringCase)
{
    // Name and NAME are equal without case, and the lower index wins, so a repeated column never
    // hides the first one. A mere prefix such as nam is not a match.
    const THeaderNames names({u"type"_s, u"Name"_s, u"NAME"_s, u"url"_s});
    EXPECT_EQ(names.IndexOf(u"name"), 1);
    EXPECT_EQ(names.IndexOf(u"nam"), -1);
    // These values end at index 2 while url stands at index 3, so the lookup has to check the
    // length of the line before it reads.
    const QStringList values{u"login"_s, u"first"_s, u"second"_s};
    EXPECT_EQ(names.Value(values, u"NaMe"), u"first"_s);
    // The line is shorter than the header, or the header lacks the name: empty.
    EXPECT_EQ(names.Value(values, u"URL"), QString());
    EXPECT_EQ(names.Value(values, u"password"), QString());
}

} // namespace
} // namespace sv
