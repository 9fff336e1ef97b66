/*
 * Checks the reading of numbers and truth values from text. The integer rows go through two
 * functions, one that reports success and one that falls back to a default, and both must agree on
 * which texts are valid.
 */
#include "core/common/Integers.h"

#include <QString>

#include <gtest/gtest.h>

namespace sv {
namespace {

struct IntCase
{
    const char* Text;
    bool Valid;
    std::int32_t Value;
};

class StoredIntegers : public ::testing::TestWithParam<IntCase>
{};

TEST_P(StoredIntegers, ReadDecimalAndHexadecimal)
{
    // No row has the value -99, so a fallback cannot be mistaken for a parsed number.
    std::int32_t value = -99;
    EXPECT_EQ(TryStrToInt(QString::fromLatin1(GetParam().Text), value), GetParam().Valid);
    EXPECT_EQ(StrToIntDef(QString::fromLatin1(GetParam().Text), -99), GetParam().Valid ? GetParam().Value : -99);
}

// Leading blanks pass but a trailing one does not, and 2147483648, one above the 32-bit maximum,
// is refused rather than wrapped.
INSTANTIATE_TEST_SUITE_P(Texts, StoredIntegers,
                         ::testing::Values(IntCase{"42", true, 42}, IntCase{"  -7", true, -7}, IntCase{"+3", true, 3},
                                           IntCase{"0x1F", true, 31}, IntCase{"$ff", true, 255},
                                           IntCase{"-922369", true, -922369}, IntCase{"2147483647", true, 2147483647},
                                           IntCase{"-2147483648", true, -2147483647 - 1},
                                           IntCase{"2147483648", false, 0}, IntCase{"99999999999999999999", false, 0},
                                           IntCase{"7 ", false, 0}, IntCase{"", false, 0}, IntCase{"-", false, 0},
                                           IntCase{"0x", false, 0}, IntCase{"1.5", false, 0},
                                           IntCase{"12a", false, 0}));

// The first five calls pass the opposite of the wanted result as default, so falling back would
// fail them. For "yes" and "" the wanted result equals the default.
TEST(StoredBooleans, ReadNumbersAndNames)
{
    EXPECT_FALSE(StrToBoolDef(u"0", true));
    EXPECT_TRUE(StrToBoolDef(u"1", false));
    EXPECT_TRUE(StrToBoolDef(u"-1", false));
    EXPECT_TRUE(StrToBoolDef(u"TRUE", false));
    EXPECT_FALSE(StrToBoolDef(u"false", true));
    EXPECT_TRUE(StrToBoolDef(u"yes", true));
    EXPECT_FALSE(StrToBoolDef(u"", false));
}

} // namespace
} // namespace sv
