// The string members of a request whose values may be secrets, read without the general JSON reader.
#include "core/common/JsonStrings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace sv {
namespace {

// One text and what the reader must make of it. Valid is the wanted return value for the whole
// text, while A and B tell which members were found, so a valid text may have both null.
struct TJsonCase
{
    const char* Name;
    const char16_t* Json;
    bool Valid;
    // The wanted members "a" and "b"; nullptr: not found.
    const char16_t* A;
    const char16_t* B;
};

const TJsonCase kJsonCases[] = {
    {"BothStrings", u"{\"a\":\"one\",\"b\":\"two\"}", true, u"one", u"two"},
    {"SpacesEverywhere", u" \r\n{ \"a\" :\t\"one\" , \"b\":\"\" }\n", true, u"one", u""},
    {"Escapes", u"{\"a\":\"q\\\"b\\\\s\\/n\\nt\\tr\\rb\\bf\\f\"}", true, u"q\"b\\s/n\nt\tr\rb\bf\f", nullptr},
    {"UnicodeEscapesAndPairs", u"{\"a\":\"\\u00e9\\uD83D\\uDE00\\u0041\"}", true, u"\u00e9\U0001F600A", nullptr},
    {"OtherMembersOfEveryKindAreSkipped",
     u"{\"n\":-1.5e+3,\"t\":true,\"f\":false,\"z\":null,\"o\":{\"a\":\"inner\",\"x\":[1,{\"b\":\"deep\"}]},"
     u"\"l\":[],\"e\":{},\"a\":\"outer\"}",
     true, u"outer", nullptr},
    {"AWantedMemberOfAnotherKindIsNotFound", u"{\"a\":12,\"b\":[\"x\"]}", true, nullptr, nullptr},
    {"TheLastOfARepeatedNameCounts", u"{\"a\":\"first\",\"a\":\"second\"}", true, u"second", nullptr},
    {"ALastValueOfAnotherKindCountsToo", u"{\"a\":\"first\",\"a\":-1.5e+3,\"b\":\"one\",\"b\":[]}", true, nullptr,
     nullptr},
    {"EmptyObject", u"{}", true, nullptr, nullptr},
    {"NotAnObject", u"[\"a\"]", false, nullptr, nullptr},
    {"Empty", u"", false, nullptr, nullptr},
    {"UnterminatedString", u"{\"a\":\"one", false, nullptr, nullptr},
    {"EscapedQuoteAtTheEnd", u"{\"a\":\"one\\\"}", false, nullptr, nullptr},
    {"BadEscape", u"{\"a\":\"\\x\"}", false, nullptr, nullptr},
    {"ShortUnicodeEscape", u"{\"a\":\"\\u12\"}", false, nullptr, nullptr},
    {"NonHexUnicodeEscape", u"{\"a\":\"\\u+12f\"}", false, nullptr, nullptr},
    {"ControlCharacterInAString", u"{\"a\":\"one\ntwo\"}", false, nullptr, nullptr},
    {"MissingColon", u"{\"a\" \"one\"}", false, nullptr, nullptr},
    {"TrailingComma", u"{\"a\":\"one\",}", false, nullptr, nullptr},
    {"TextAfterTheObject", u"{\"a\":\"one\"} x", false, nullptr, nullptr},
    {"AValidMemberBeforeAnError", u"{\"a\":\"one\",\"b\":}", false, nullptr, nullptr},
    {"UnknownWord", u"{\"x\":nope,\"a\":\"one\"}", false, nullptr, nullptr},
};

class JsonStringMembers : public ::testing::TestWithParam<TJsonCase>
{};

TEST_P(JsonStringMembers, GiveTheWantedStringsOrNothing)
{
    const TJsonCase& c = GetParam();
    // Filled beforehand, so the last check shows that the reader emptied it, even for a text such
    // as ["a"] that has no members.
    TWipingString a(QStringLiteral("left over"));
    TWipingString b;
    // The entries point to a and b, so the values arrive in these two strings, which must outlive
    // the call.
    std::array<TJsonStringMember, 2> wanted{{{u"a", &a}, {u"b", &b}}};
    EXPECT_EQ(ReadJsonStringMembers(QStringView(c.Json), wanted), c.Valid);
    // Found is separate from the return value: {"a":12,"b":["x"]} is a valid text, yet neither
    // member counts as found.
    EXPECT_EQ(wanted[0].Found, c.A != nullptr);
    EXPECT_EQ(wanted[1].Found, c.B != nullptr);
    // The content is compared just where a value is wanted; for a valid text without the member it
    // is left open.
    if (c.A != nullptr)
        EXPECT_EQ(a.Text(), QString::fromUtf16(c.A));
    if (c.B != nullptr)
        EXPECT_EQ(b.Text(), QString::fromUtf16(c.B));
    if (!c.Valid)
        EXPECT_TRUE(a.IsEmpty()) << "a refused text leaves no value";
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonStringMembers, ::testing::ValuesIn(kJsonCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(JsonStringMembersDepth, NestingBeyondTheLimitIsRefusedWithoutExhaustingTheStack)
{
    TWipingString a;
    std::array<TJsonStringMember, 1> wanted{{{u"a", &a}}};
    // The object and 60 arrays make 61 open levels, which must pass. The exact limit is not pinned
    // down, it only has to lie between this and the 100001 levels below.
    const QString shallow = QStringLiteral("{\"x\":") + QString(60, u'[') + QString(60, u']') + QStringLiteral("}");
    EXPECT_TRUE(ReadJsonStringMembers(shallow, wanted));
    const QString deep =
        QStringLiteral("{\"x\":") + QString(100000, u'[') + QString(100000, u']') + QStringLiteral("}");
    // The brackets are balanced, so the depth alone is the reason for the refusal.
    EXPECT_FALSE(ReadJsonStringMembers(deep, wanted));
}

// What the general reader of Qt makes of a text the browser sends, the members read here give alike.
TEST(JsonStringMembersDepth, AgreeWithTheGeneralReaderOnAWrittenRequest)
{
    // The values hold characters that must be escaped in JSON, namely a quote, a backslash, a tab
    // and the control character 1, next to some beyond ASCII. QJsonObject keeps its keys sorted,
    // so the text runs count, title, url while url is asked for first: the entries need not follow
    // the order of the text.
    const QJsonObject written{{QStringLiteral("url"), QStringLiteral("https://example.com/a?b=\"c\"&d=\\e")},
                              {QStringLiteral("title"), QStringLiteral("Sign in \u00e9\t\U0001F600\x01")},
                              {QStringLiteral("count"), 3}};
    // Indented output puts line ends and blanks between the tokens, which the reader has to skip.
    const QString json = QString::fromUtf8(QJsonDocument(written).toJson(QJsonDocument::Indented));
    TWipingString url;
    TWipingString title;
    std::array<TJsonStringMember, 2> wanted{{{u"url", &url}, {u"title", &title}}};
    // Ends the test on a refusal, since the two strings would then mean nothing.
    ASSERT_TRUE(ReadJsonStringMembers(json, wanted));
    EXPECT_EQ(url.Text(), written.value(QStringLiteral("url")).toString());
    EXPECT_EQ(title.Text(), written.value(QStringLiteral("title")).toString());
}

} // namespace
} // namespace sv
