/*
 * Checks that a JSON value is written compactly, in printable ASCII and with its members in the
 * order they were added. Each case compares the whole output and then looks at its bytes one by
 * one.
 */
#include "core/common/JsonWriter.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TAsciiJsonCase
{
    const char* Name;
    TJson Value;
    const char* Expected;
};

class AsciiJson : public testing::TestWithParam<TAsciiJsonCase>
{};

TEST_P(AsciiJson, IsCompactOrderedAndPureAscii)
{
    const QByteArray text = WriteAsciiJson(GetParam().Value);
    EXPECT_EQ(text, QByteArray(GetParam().Expected));
    // A UTF-8 byte such as 0xC3 is negative where char is signed and fails the lower bound; where
    // char is unsigned it fails the upper one.
    for (const char c : text)
        EXPECT_TRUE(c >= 32 && c < 127) << int(c);
}

// The names are not in alphabetical order, so a sorting writer would put autorename first and
// fail.
TJson Ordered()
{
    TJson value = TJson::object();
    value["path"] = "/x";
    value["mode"] = "overwrite";
    value["autorename"] = false;
    value["mute"] = false;
    return value;
}

// U+1F600 does not fit 16 bits, so its four UTF-8 bytes become the two escapes d83d and de00.
INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiJson,
    testing::Values(TAsciiJsonCase{"MembersKeepTheirOrder", Ordered(),
                                   R"({"path":"/x","mode":"overwrite","autorename":false,"mute":false})"},
                    TAsciiJsonCase{"ShortControlEscapesAreWrittenLong", TJson("a\nb\tc\rd\be\ff"),
                                   R"("a\u000ab\u0009c\u000dd\u0008e\u000cf")"},
                    TAsciiJsonCase{"OtherControlsAndQuotes", TJson(std::string("\x01\"\\", 3)), R"("\u0001\"\\")"},
                    TAsciiJsonCase{"UmlautAndEmoji", TJson("\xc3\xa4\xf0\x9f\x98\x80"), R"("\u00e4\ud83d\ude00")"},
                    TAsciiJsonCase{"ArrayOfOne", TJson::array({"root"}), R"(["root"])"}),
    [](const testing::TestParamInfo<TAsciiJsonCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
