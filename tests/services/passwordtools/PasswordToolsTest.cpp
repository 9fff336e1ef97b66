#include "passwordtools/PasswordTools.h"

#include <gtest/gtest.h>


namespace sv {
namespace {

struct ScoreCase
{
    double bits;
    double share;
    int score;
    TPasswordStrength strength;
};

class QualityScores : public ::testing::TestWithParam<ScoreCase>
{};

TEST_P(QualityScores, FollowTheDictionaryShareSquared)
{
    const ScoreCase& c = GetParam();
    const TPasswordQuality quality = MakePasswordQuality(QStringLiteral("x"), c.bits, c.share);
    EXPECT_EQ(quality.Score, c.score);
    ASSERT_TRUE(quality.Strength.has_value());
    EXPECT_EQ(*quality.Strength, c.strength);
}

INSTANTIATE_TEST_SUITE_P(Estimates, QualityScores,
                         ::testing::Values(ScoreCase{100, 50, 25, psWeak}, ScoreCase{100, 0, 100, psVeryStrong},
                                           ScoreCase{80, 10, 65, psGood}, ScoreCase{20, 0, 20, psVeryWeak},
                                           ScoreCase{21, 0, 21, psWeak}, ScoreCase{90, 0, 90, psStrong},
                                           ScoreCase{71, 0, 71, psStrong}, ScoreCase{200, 91, 1, psVeryWeak},
                                           ScoreCase{200, 90, 2, psVeryWeak}));

TEST(PasswordQuality, AnEmptyPasswordScoresZeroWithoutAClass)
{
    const TPasswordQuality quality = MakePasswordQuality(QString(), 50, 0);
    EXPECT_EQ(quality.Score, 0);
    EXPECT_FALSE(quality.Strength.has_value());
}

TEST(BreachLookup, SendsFiveUpperCaseDigitsOfTheUtf8Sha1)
{
    // SHA-1 of "password" is 5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8.
    const TBreachQuery query = MakeBreachQuery(QStringLiteral("password"));
    EXPECT_EQ(query.Prefix, "5BAA6");
    EXPECT_EQ(query.Suffix, "1E4C9B93F3F0682250B6CF8331B7EE68FD8");
    // "é" is hashed as its two UTF-8 bytes.
    EXPECT_EQ(MakeBreachQuery(QStringLiteral("\u00e9")).Prefix, "BF15B");
}

TEST(BreachLookup, ReadsTheCountOfTheMatchingLine)
{
    const QByteArray suffix = "1E4C9B93F3F0682250B6CF8331B7EE68FD8";
    const QByteArray answer = "0018A45C4D1DEF81644B54AB7F969B88D65:1\r\n"
                              "1e4c9b93f3f0682250b6cf8331b7ee68fd8:3861493\r\n";
    EXPECT_EQ(BreachCountInRange(answer, suffix), 3861493);
    EXPECT_EQ(BreachCountInRange("0018A45C4D1DEF81644B54AB7F969B88D65:1\r\n", suffix), 0);
    EXPECT_EQ(BreachCountInRange(suffix + ":lots\r\n", suffix), -1);
}

} // namespace
} // namespace sv
