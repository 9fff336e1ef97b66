#include "core/common/Escaping.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct EscapeCase
{
    const char* Text;
    const char* Escaped;
};

class XmlEscaping : public ::testing::TestWithParam<EscapeCase>
{};

TEST_P(XmlEscaping, TrimsAndReplacesTheFiveCharacters)
{
    EXPECT_EQ(EscapeXmlText(QString::fromUtf8(GetParam().Text)), QString::fromUtf8(GetParam().Escaped));
}

INSTANTIATE_TEST_SUITE_P(Texts, XmlEscaping,
                         ::testing::Values(EscapeCase{"  a<b & 'c'  ", "a&lt;b &amp; &apos;c&apos;"},
                                           EscapeCase{"   ", ""}, EscapeCase{"\t\x01x\r\n", "x"},
                                           EscapeCase{"\"&lt;\"", "&quot;&amp;lt;&quot;"},
                                           EscapeCase{"\u00A0a\u00A0", "\u00A0a\u00A0"}));

TEST(XmlUnescaping, ReplacesTheAmpersandEntityLast)
{
    EXPECT_EQ(UnescapeXmlValue(u" &amp;lt; &lt;&gt;&quot;&apos; "), "&lt; <>\"'");
    EXPECT_EQ(UnescapeXmlValue(EscapeXmlText(u"a<b & 'c' \"d\"")), "a<b & 'c' \"d\"");
}

TEST(BackslashEscaping, TrimsAndDoublesEveryBackslash)
{
    EXPECT_EQ(EscapeBackslashes(u" C:\\dir\\ "), "C:\\\\dir\\\\");
    EXPECT_EQ(EscapeBackslashes(u"  "), "");
}

} // namespace
} // namespace sv
