/*
 * Checks version comparison, the cleaning of file names and the conversion of nullable values. The
 * comparison runs from a table of cases; the conversions are tested in two halves, null and
 * convertible values first, then values that must raise.
 */
#include "services/texts/TextRoutines.h"

#include "core/common/Exceptions.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct VersionCase
{
    const char* A;
    const char* B;
    int Sign;
};

class Versions : public ::testing::TestWithParam<VersionCase>
{};

TEST_P(Versions, CompareNumberByNumber)
{
    const int result = CompareVersions(QString::fromUtf8(GetParam().A), QString::fromUtf8(GetParam().B));
    // Only the sign of the result is promised, so it is reduced to 1, 0 or -1 first: a result of 5
    // gives 1 - 0 = 1.
    EXPECT_EQ((result > 0) - (result < 0), GetParam().Sign);
}

// Parts compare as numbers, so 10 is above 9. "1.2" equals "1.0.0", so the 2 of a two-part version
// does not count, yet "19" is still below "20". Parts that are no numbers read as 0. The last pair
// spans the whole int range, where a plain subtraction would overflow.
INSTANTIATE_TEST_SUITE_P(Texts, Versions,
                         ::testing::Values(VersionCase{"19.0.10", "19.0.9", 1}, VersionCase{"19.0.9", "19.0.10", -1},
                                           VersionCase{"1.2", "1.0.0", 0}, VersionCase{"19.1.0", "19.1.0", 0},
                                           VersionCase{"20.0.0", "19.9.9", 1}, VersionCase{"19.2.0", "19.10.0", -1},
                                           VersionCase{"19", "20", -1}, VersionCase{"x.y.z", "0.0.0", 0},
                                           VersionCase{"2147483647.0.0", "-2147483648.0.0", 1}));

TEST(FileNames, TheNineReservedCharactersBecomeUnderscores)
{
    EXPECT_EQ(SanitizeFileName(QStringLiteral("a:b?c")), QStringLiteral("a_b_c"));
    // Each character is replaced singly, giving nine underscores in a row; RemoveColons drops its
    // character instead.
    EXPECT_EQ(SanitizeFileName(QStringLiteral("<>\\/:*?\"|ok")), QStringLiteral("_________ok"));
    EXPECT_EQ(RemoveColons(QStringLiteral("a:b::c")), QStringLiteral("abc"));
}

TEST(NullableValues, NullGivesTheDefaultOtherwiseTheConvertedValue)
{
    EXPECT_EQ(VarToIntegerOrDefault(QVariant(), 7), 7);
    EXPECT_EQ(VarToIntegerOrDefault(QVariant(QStringLiteral("12")), 7), 12);
    EXPECT_TRUE(VarToBooleanOrDefault(QVariant(), true));
    // The default is true here to show that it serves null only and does not override a real 0.
    EXPECT_FALSE(VarToBooleanOrDefault(QVariant(0), true));
    EXPECT_TRUE(VarToBooleanOrDefault(QVariant(QStringLiteral("True")), false));
    EXPECT_EQ(VarToStringOrEmpty(QVariant()), QString());
    EXPECT_EQ(VarToStringOrEmpty(QVariant(5)), QStringLiteral("5"));
}

TEST(NullableValues, AValueThatCannotBeConvertedRaises)
{
    EXPECT_THROW(VarToIntegerOrDefault(QVariant(QStringLiteral("abc")), 0), EVariantTypeCastError);
    EXPECT_THROW(VarToBooleanOrDefault(QVariant(QStringLiteral("maybe")), false), EVariantTypeCastError);
}

} // namespace
} // namespace sv
