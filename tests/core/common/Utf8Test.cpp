#include "core/common/Utf8.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(Utf8, EncodesWithoutByteOrderMark)
{
    const SecureBytes bytes = ToUtf8(u"ä€");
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

} // namespace
} // namespace sv
