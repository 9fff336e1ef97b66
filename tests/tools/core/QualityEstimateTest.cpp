/*
 * Pins down how a password becomes a score. Its entropy comes first, counted in UTF-16 units with
 * runs shortened; then the dictionary is searched for the longest covered part, and the two
 * together give the score and the strength class. The tests follow the same order, and a recording
 * dictionary holds the words of a case and logs the lookups, so that the number and sequence of
 * lookups are checked as well as the results.
 */
#include "tools/core/QualityEstimate.h"

#include "core/common/Exceptions.h"
#include "tests/tools/core/DictionaryFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace sv {
namespace {

struct BitsCase
{
    const char16_t* password;
    double bits;
};

// A unit goes uncounted when its step from the unit before equals the previous step and that step
// is -1, 0 or 1. "abcba" has the steps +1, +1, -1, -1, so the c and the last a drop out and 3 of 5
// units count.
class PasswordBits : public ::testing::TestWithParam<BitsCase>
{};

// The expected values carry the rounding of float: log2(26) is about 4.7004397 in double but
// 4.700439453125 here, so a double logarithm would fail.
TEST_P(PasswordBits, CountEachClassOnceWithASinglePrecisionLogarithm)
{
    EXPECT_DOUBLE_EQ(CalcPasswordBits(QString::fromUtf16(GetParam().password)), GetParam().bits);
}

// The bits are the units times log2 of the pool, to which lower and upper case add 26 each, digits
// 10, ASCII symbols 32 and other units 128. "Zq7" has a pool of 26 + 26 + 10 = 62, hence 3 x
// 5.954; the second symbol of "!!" does not enlarge the pool, which leaves 5 bits a unit.
INSTANTIATE_TEST_SUITE_P(Pools, PasswordBits,
                         ::testing::Values(BitsCase{u"", 0}, BitsCase{u"q", 4.700439453125},
                                           BitsCase{u"qzx", 14.101318359375}, BitsCase{u"Zq7", 3 * 5.954196453094482},
                                           BitsCase{u"a1A!", 4 * 6.554588794708252}, BitsCase{u"!!", 10},
                                           BitsCase{u"\u00e9", 7}, BitsCase{u"qwxzkjvb", 37.603515625},
                                           BitsCase{u"aB3$eF6&hJ9(", 78.65506553649902},
                                           BitsCase{u"aB3$eF6&hJ9(kL2)", 104.87342071533203},
                                           BitsCase{u"qwxzkjvbqwxzkjvbqwxz", 94.0087890625},
                                           // A blank is "other": a pool of 26 + 128 = 154.
                                           BitsCase{u"ab c", 4 * 7.266786575317383},
                                           // A character outside the basic plane is two units, both "other".
                                           BitsCase{u"\U0001F600", 14}));

// Inside a run of equal units or units one apart, up or down, only the first two count.
INSTANTIATE_TEST_SUITE_P(
    Runs, PasswordBits,
    ::testing::Values(BitsCase{u"aaaaaaaaaaaaaaaa", 2 * 4.700439453125},
                      BitsCase{u"abcdefghijklmnop", 2 * 4.700439453125}, BitsCase{u"987654321", 2 * 3.321928024291992},
                      BitsCase{u"xyzxyz", 4 * 4.700439453125},
                      // The step changes: no run, though each pair is one.
                      BitsCase{u"aabbc", 5 * 4.700439453125}, BitsCase{u"acegi", 5 * 4.700439453125},
                      // Two runs sharing their turning point.
                      BitsCase{u"abcba", 3 * 4.700439453125},
                      // Runs of code units, across the classes: 8 9 : ; < =.
                      BitsCase{u"89:;<=", 2 * 5.392317295074463}, BitsCase{u"qqwxqq", 6 * 4.700439453125},
                      BitsCase{u"\U0001F600\U0001F600\U0001F600", 42}));

struct EstimateCase
{
    const char* name;
    QString password;
    std::vector<QString> words;
    double share;
    int score;
    // Unset where the estimate gives no class, as for the empty password.
    std::optional<TPasswordStrength> strength;
};

class Estimates : public ::testing::TestWithParam<EstimateCase>
{};

// The score is the entropy times the square of the uncovered part, rounded: in six_of_ten "secret"
// covers 60 percent, so 47.004 x 0.4 x 0.4 = 7.5 gives 8. A share above 90 skips that and scores
// 1, which is why whole_word has 1 while share_ninety has 0.
TEST_P(Estimates, FollowTheSharesAndTheClassTable)
{
    const EstimateCase& c = GetParam();
    test::RecordingDictionary dictionary;
    dictionary.Words.insert(c.words.begin(), c.words.end());
    const TPasswordQuality quality = EstimateQuality(c.password, dictionary);
    EXPECT_DOUBLE_EQ(quality.DictionaryShare, c.share);
    // The entropy is reported before any reduction for the share; only the score carries that.
    EXPECT_DOUBLE_EQ(quality.EntropyBits, CalcPasswordBits(c.password));
    EXPECT_EQ(quality.Score, c.score);
    EXPECT_EQ(quality.Strength, c.strength);
}

QString Repeat(const char* text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

// No step repeats from one unit to the next, so all 100 units count, for 470.04 bits, and 100 is
// the greatest length that is still searched. With half of it in the dictionary the score is
// 470.04 x 0.25 = 117.5, rounded to 118.
const QString kHundred = Repeat("qwxzkjvbmn", 10);

INSTANTIATE_TEST_SUITE_P(
    Passwords, Estimates,
    ::testing::Values(
        EstimateCase{"empty", QString(), {}, 100, 0, std::nullopt},
        EstimateCase{"three_letters", QStringLiteral("abc"), {}, 100, 1, psVeryWeak},
        EstimateCase{"eight_letters", QStringLiteral("qwxzkjvb"), {}, 0, 38, psWeak},
        EstimateCase{"twelve_mixed", QStringLiteral("aB3$eF6&hJ9("), {}, 0, 79, psStrong},
        EstimateCase{"sixteen_mixed", QStringLiteral("aB3$eF6&hJ9(kL2)"), {}, 0, 105, psVeryStrong},
        EstimateCase{"twenty_letters", QStringLiteral("qwxzkjvbqwxzkjvbqwxz"), {}, 0, 94, psVeryStrong},
        EstimateCase{"six_of_ten", QStringLiteral("qxsecretzz"), {QStringLiteral("secret")}, 60, 8, psVeryWeak},
        EstimateCase{"nine_of_ten", QStringLiteral("qpasswordx"), {QStringLiteral("password")}, 80, 2, psVeryWeak},
        // Nine of ten is a share of 90, not above it: 47.004... x 0.01 rounds to 0, still classified.
        EstimateCase{"share_ninety", QStringLiteral("qpasswords"), {QStringLiteral("passwords")}, 90, 0, psVeryWeak},
        EstimateCase{"whole_word", QStringLiteral("password"), {QStringLiteral("password")}, 100, 1, psVeryWeak},
        EstimateCase{"short_hit_ignored", QStringLiteral("catxqzjkvw"), {QStringLiteral("cat")}, 0, 47, psWeak},
        EstimateCase{"case_sensitive", QStringLiteral("qxsecretzz"), {QStringLiteral("Secret")}, 0, 47, psWeak},
        // Folded to lower case with the stand-ins undone, the substring is found.
        EstimateCase{"stand_ins_undone", QStringLiteral("P@ssw0rd"), {QStringLiteral("password")}, 100, 1, psVeryWeak},
        EstimateCase{"folded_substring", QStringLiteral("Qx$ECRETzz"), {QStringLiteral("secret")}, 60, 10, psVeryWeak},
        EstimateCase{"run_of_one_letter", Repeat("a", 16), {}, 0, 9, psVeryWeak},
        // The longest hit counts, though a shorter one is found first; hits below 17 div 2 do not count.
        EstimateCase{"longest_hit",
                     QStringLiteral("qxsecretzzsecrets"),
                     {QStringLiteral("secrets"), QStringLiteral("secretzz"), QStringLiteral("zzsecrets")},
                     double(9 * 100) / 17,
                     18,
                     psVeryWeak},
        EstimateCase{"hundred_searched", kHundred, {kHundred.left(50)}, 50, 118, psVeryStrong},
        EstimateCase{
            "over_a_hundred", kHundred + QLatin1Char('q'), {kHundred + QLatin1Char('q')}, 0, 475, psVeryStrong}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Estimates, WithoutTheDictionaryScoreTheRoundedBits)
{
    test::RecordingDictionary dictionary;
    dictionary.IsAvailable = false;
    // The word is present on purpose: a lookup made although the dictionary is unavailable would
    // show in the score and in Asked.
    dictionary.Words.insert(QStringLiteral("password"));
    for (const QString& password : {QStringLiteral("password"), QStringLiteral("abcd"), kHundred}) {
        const TPasswordQuality quality = EstimateQuality(password, dictionary);
        EXPECT_EQ(quality.DictionaryShare, 0);
        // For "abcd" this is 9, since the run counts as two units: 2 x 4.70 = 9.4.
        EXPECT_EQ(quality.Score, int(std::nearbyint(CalcPasswordBits(password))));
    }
    // Under four characters the share is 100 without a search, whether or not there is a
    // dictionary.
    EXPECT_EQ(EstimateQuality(QStringLiteral("abc"), dictionary).DictionaryShare, 100);
    EXPECT_TRUE(dictionary.Asked.empty());
}

struct LookupCase
{
    int length;
    std::size_t lookups;
};

class DictionaryLookups : public ::testing::TestWithParam<LookupCase>
{};

// The whole password is looked up once, then its substrings from the larger of 3 and half the
// length up to all of it. Ten characters give 6 + 5 + 4 + 3 + 2 + 1 = 21 positions plus 1. Lengths
// 99 and 100 both begin with 51 positions, hence the same 1327; 101 is past the limit.
TEST_P(DictionaryLookups, AreBoundedByTheSearchedLengths)
{
    test::RecordingDictionary dictionary;
    // A lower-case x folds to itself, so no folded lookups add to the count.
    const QString password = Repeat("x", GetParam().length);
    CalcDictionaryShare(password, dictionary);
    EXPECT_EQ(dictionary.Asked.size(), GetParam().lookups);
    if (!dictionary.Asked.empty()) {
        EXPECT_EQ(dictionary.Asked.front(), password) << "the whole password first";
        EXPECT_EQ(dictionary.Asked.back(), password) << "and again at the end of the search";
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, DictionaryLookups,
                         ::testing::Values(LookupCase{3, 0}, LookupCase{4, 4}, LookupCase{10, 22}, LookupCase{99, 1327},
                                           LookupCase{100, 1327}, LookupCase{101, 0}));

TEST(DictionaryLookups, LookUpEachSubstringAsItIsThenFoldedWhereThatDiffers)
{
    test::RecordingDictionary dictionary;
    CalcDictionaryShare(QStringLiteral("AbC5"), dictionary);
    // Folding lowers the case and reads 5 as s. After the whole password the substrings come from
    // the shortest length upward and from left to right, with the folded form directly behind the
    // typed one.
    const std::vector<QString> expected{QStringLiteral("AbC5"), QStringLiteral("abcs"), QStringLiteral("AbC"),
                                        QStringLiteral("abc"),  QStringLiteral("bC5"),  QStringLiteral("bcs"),
                                        QStringLiteral("AbC5"), QStringLiteral("abcs")};
    EXPECT_EQ(dictionary.Asked, expected);

    // A hit as typed needs no folded lookup.
    dictionary.Asked.clear();
    dictionary.Words.insert(QStringLiteral("AbC5"));
    CalcDictionaryShare(QStringLiteral("AbC5"), dictionary);
    EXPECT_EQ(dictionary.Asked, std::vector<QString>{QStringLiteral("AbC5")});
}

TEST(DictionaryLookups, PassAReadErrorToTheCaller)
{
    test::RecordingDictionary dictionary;
    dictionary.Fails = true;
    // Swallowing the error would look like a share of 0 and so give too high a score.
    EXPECT_THROW(EstimateQuality(QStringLiteral("password"), dictionary), EReadError);
    EXPECT_NO_THROW(EstimateQuality(QStringLiteral("abc"), dictionary)) << "short passwords need no lookup";
}

} // namespace
} // namespace sv
