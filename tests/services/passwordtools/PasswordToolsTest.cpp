/*
 * Checks the calculations behind the password tools: scoring an estimate, splitting a SHA-1 for a
 * breach lookup, reading the reply, and making a new password like a given one. MakeBreachQuery
 * yields the prefix to ask for and the suffix that BreachCountInRange then looks for in the
 * answer. Scores and replies are tables of cases with exact results. The regenerated passwords are
 * random, so those tests repeat many rounds and check rules and frequencies.
 */
#include "services/passwordtools/PasswordTools.h"
#include "services/passwordtools/RegeneratePassword.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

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

// The score is bits * a * a with a = 1 - share / 100: for 80 bits and a share of 10 that is 80 *
// 0.81 = 64.8, so 65. At a share of 90 the formula still holds, 200 * 0.01 = 2. The row with 91
// expects 1 although the formula gives 1.62, so that step is a boundary of its own.
TEST_P(QualityScores, FollowTheDictionaryShareSquared)
{
    const ScoreCase& c = GetParam();
    const TPasswordQuality quality = MakePasswordQuality(QStringLiteral("x"), c.bits, c.share);
    EXPECT_EQ(quality.Score, c.score);
    // Must stop the test when no class is set, since the next line dereferences the optional.
    ASSERT_TRUE(quality.Strength.has_value());
    EXPECT_EQ(*quality.Strength, c.strength);
}

INSTANTIATE_TEST_SUITE_P(Estimates, QualityScores,
                         ::testing::Values(ScoreCase{100, 50, 25, psWeak}, ScoreCase{100, 0, 100, psVeryStrong},
                                           ScoreCase{80, 10, 65, psGood}, ScoreCase{20, 0, 20, psVeryWeak},
                                           ScoreCase{21, 0, 21, psWeak}, ScoreCase{90, 0, 90, psStrong},
                                           ScoreCase{71, 0, 71, psStrong}, ScoreCase{200, 91, 1, psVeryWeak},
                                           ScoreCase{200, 90, 2, psVeryWeak},
                                           // Halves round to the even neighbour.
                                           ScoreCase{2.5, 0, 2, psVeryWeak}, ScoreCase{3.5, 0, 4, psVeryWeak},
                                           // bits x (a x a) is exactly 0.5 here, (bits x a) x a a little more.
                                           ScoreCase{1.0204081632653064, 30, 0, psVeryWeak}));

// The 50 bits passed in must not count when there is no password, and the class stays unset
// instead of becoming the weakest one.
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
    // The remaining 35 of the 40 digits; a reply lists suffixes in this form.
    EXPECT_EQ(query.Suffix, "1E4C9B93F3F0682250B6CF8331B7EE68FD8");
    // "é" is hashed as its two UTF-8 bytes.
    EXPECT_EQ(MakeBreachQuery(QStringLiteral("\u00e9")).Prefix, "BF15B");
}

struct RangeCase
{
    const char* Name;
    QByteArray Answer;
    int Count;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RangeCase. Failures then show the name of the case.
void PrintTo(const RangeCase& served, std::ostream* out)
{
    *out << served.Name;
}

class BreachRange : public testing::TestWithParam<RangeCase>
{};

const QByteArray kSuffix = "1E4C9B93F3F0682250B6CF8331B7EE68FD8";
const QByteArray kOther = "0018A45C4D1DEF81644B54AB7F969B88D65";

// Puts the little-endian byte order mark in front and a zero byte after each character, which is
// correct UTF-16 for ASCII input only.
QByteArray Utf16Le(const QByteArray& ascii)
{
    QByteArray wide("\xFF\xFE", 2);
    for (const char c : ascii)
        wide.append(c).append('\0');
    return wide;
}

TEST_P(BreachRange, ReadsTheCountOfTheFirstMatchingLine)
{
    EXPECT_EQ(BreachCountInRange(GetParam().Answer, kSuffix), GetParam().Count);
}

// 0 means the suffix is not listed, -1 that its line has no usable count. 99999999999 exceeds a
// 32-bit int. The cases of 255 and 256 characters have the same value, 8, so they test the length
// limit of the count, not its size. A byte order mark must be skipped, or a suffix on the first
// line would not match.
INSTANTIATE_TEST_SUITE_P(
    Replies, BreachRange,
    testing::Values(RangeCase{"Listed", kOther + ":7\r\n" + kSuffix + ":3861493\r\n", 3861493},
                    RangeCase{"ListedOnce", kSuffix + ":1", 1}, RangeCase{"Missing", kOther + ":1\r\n", 0},
                    RangeCase{"Empty", "", 0},
                    // The digits are compared as they stand: another letter case is another suffix.
                    RangeCase{"OtherCase", kSuffix.toLower() + ":12\r\n", 0},
                    RangeCase{"CarriageReturnsOnly", kOther + ":7\r" + kSuffix + ":5\r", 5},
                    RangeCase{"LineFeedsOnly", kOther + ":7\n" + kSuffix + ":6\n", 6},
                    RangeCase{"FirstMatchDecides", kSuffix + ":2\r\n" + kSuffix + ":9\r\n", 2},
                    RangeCase{"NotANumber", kSuffix + ":lots\r\n", -1}, RangeCase{"NoColon", kSuffix + "\r\n", -1},
                    RangeCase{"Negative", kSuffix + ":-5\r\n", -1},
                    RangeCase{"Overflowing", kSuffix + ":99999999999\r\n", -1},
                    RangeCase{"CountOf255", kSuffix + ":" + QByteArray(254, '0') + "8", 8},
                    RangeCase{"CountOf256", kSuffix + ":" + QByteArray(255, '0') + "8", -1},
                    RangeCase{"Utf8Bom", "\xEF\xBB\xBF" + kSuffix + ":4\r\n", 4},
                    RangeCase{"Utf16Bom", Utf16Le(kOther + ":1\r\n" + kSuffix + ":3\r\n"), 3}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.Name); });

// The result is an index into the five counters of the test below. Class 4 takes whatever is left,
// including the space and letters outside ASCII.
int ClassOf(QChar c)
{
    if (c >= u'a' && c <= u'z')
        return 0;
    if (c >= u'A' && c <= u'Z')
        return 1;
    if (c >= u'0' && c <= u'9')
        return 2;
    if (c.unicode() > 32 && c.unicode() < 127)
        return 3;
    return 4;
}

TEST(RegeneratePassword, KeepsEachClassAndAvoidsLookAlikes)
{
    const QString input = QStringLiteral("Ab1!x \u00e9\u4e2d");
    const QString excluded = QStringLiteral("\"',01IO`l|");
    std::set<QString> seen;
    // One output could avoid the excluded characters by chance, so the check is repeated.
    for (int round = 0; round < 200; ++round) {
        const QString output = RegeneratePasswordLike(input);
        ASSERT_EQ(output.size(), input.size());
        std::array<int, 5> inCount{}, outCount{};
        for (QChar c : input)
            ++inCount[std::size_t(ClassOf(c))];
        for (QChar c : output) {
            ++outCount[std::size_t(ClassOf(c))];
            EXPECT_FALSE(excluded.contains(c)) << int(c.unicode());
            // Other characters are drawn from the printable ones only.
            EXPECT_FALSE(c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() <= 159)) << int(c.unicode());
            EXPECT_LE(c.unicode(), 254);
        }
        // Compares totals per class and not positions, because the output is shuffled. This input
        // has 2 lower-case letters, 1 upper-case letter, 1 digit, 1 sign and 3 others.
        EXPECT_EQ(inCount, outCount);
        seen.insert(output);
    }
    // Leaves room for repeats, but a generator that returns few different results fails.
    EXPECT_GT(seen.size(), 150u);
    EXPECT_EQ(RegeneratePasswordLike(QString()), QString());
}

TEST(RegeneratePassword, ShufflesEveryPositionUniformly)
{
    // Digits and a final letter: the letter must land on every position about equally often (a swap
    // with any position at every step would put it on the third far more often than on the first).
    std::array<int, 4> landed{};
    constexpr int rounds = 4000;
    for (int round = 0; round < rounds; ++round) {
        // Classes are kept, so each output holds exactly one lower-case letter and adds one to a
        // single counter.
        const QString output = RegeneratePasswordLike(QStringLiteral("234a"));
        for (qsizetype i = 0; i < output.size(); ++i)
            if (output[i].isLower())
                ++landed[std::size_t(i)];
    }
    for (int count : landed) {
        // The mean is 1000 per position and the standard deviation about 27, so 120 is more than
        // four deviations and a chance failure is rare.
        EXPECT_GT(count, rounds / 4 - 120);
        EXPECT_LT(count, rounds / 4 + 120);
    }
}

} // namespace
} // namespace sv
