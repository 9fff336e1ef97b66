/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions, and what
 * becomes of characters the code page cannot hold.
 */
#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct AnsiCase
{
    QByteArray Ansi;
    QString Text;
};

class AnsiRoundTrip : public ::testing::TestWithParam<AnsiCase>
{};

TEST_P(AnsiRoundTrip, DecodesAndEncodesWindows1252)
{
    const auto& [ansi, text] = GetParam();
    EXPECT_EQ(AnsiToString({reinterpret_cast<const std::uint8_t*>(ansi.constData()), std::size_t(ansi.size())}), text);
    EXPECT_EQ(StringToAnsi(text), ansi);
}

// Windows-1252 assigns nothing to 0x81 and 0x8D; they become the control characters of the same
// value, so such bytes survive the round trip.
INSTANTIATE_TEST_SUITE_P(Bytes, AnsiRoundTrip,
                         ::testing::Values(AnsiCase{"", ""}, AnsiCase{"abc", "abc"},
                                           AnsiCase{"\x80\x9F", QStringLiteral("\u20AC\u0178")},
                                           AnsiCase{"\x81\x8D", QStringLiteral("\u0081\u008D")},
                                           AnsiCase{"caf\xE9", QStringLiteral("caf\u00E9")}));

// The emoji is two UTF-16 units in a QString but must give one question mark, not two.
TEST(StringToAnsi, TurnsWhatTheCodePageLacksIntoQuestionMarks)
{
    EXPECT_EQ(StringToAnsi(QStringLiteral("a\u0436b\U0001F600c")), "a?b?c");
}

} // namespace
} // namespace sv
