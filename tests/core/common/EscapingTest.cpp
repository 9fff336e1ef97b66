#include "core/common/Escaping.h"

#include "core/common/Utf8Builder.h"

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

// The documents' writers escape straight into their UTF-8 text.
TEST_P(XmlEscaping, GivesTheSameTextWhenAppendedToAUtf8Document)
{
    TUtf8Builder out;
    out << "<x>";
    out.AppendEscaped(QString::fromUtf8(GetParam().Text)) << "</x>";
    const QByteArray expected = "<x>" + QByteArray(GetParam().Escaped) + "</x>";
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Size())),
              expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, XmlEscaping,
                         ::testing::Values(EscapeCase{"  a<b & 'c'  ", "a&lt;b &amp; &apos;c&apos;"},
                                           EscapeCase{"   ", ""}, EscapeCase{"\t\x01x\r\n", "x"},
                                           EscapeCase{"\"&lt;\"", "&quot;&amp;lt;&quot;"},
                                           EscapeCase{"\u00A0a\u00A0", "\u00A0a\u00A0"},
                                           EscapeCase{"\u6F22>\U0001F600&\u00FC", "\u6F22&gt;\U0001F600&amp;\u00FC"},
                                           EscapeCase{"", ""}));

TEST(XmlEscaping, KeepsTheEdgeBlanksWithoutTrimming)
{
    EXPECT_EQ(EscapeXmlChars(u" pw "), " pw ");
    EXPECT_EQ(EscapeXmlChars(u"\t<a & 'b' \"c\">\r\n"), "\t&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;\r\n");
    EXPECT_EQ(EscapeXmlChars(u"&lt;"), "&amp;lt;");
}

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
