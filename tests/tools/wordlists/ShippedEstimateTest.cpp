/*
 * Rates a table of passwords with EstimateQuality and compares the dictionary share, the score and
 * the strength with fixed figures. The dictionary is opened once, before the first case, and all
 * cases read that one instance. The figures hold only for a word list that knows the words the
 * table relies on.
 */
#include "tools/core/Dictionary.h"
#include "tools/core/QualityEstimate.h"

#include <gtest/gtest.h>

#include <optional>

namespace sv {
namespace {

// The estimate against the dictionary the build makes beside the program.
struct ShippedCase
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    QString password;
    // Percentage of the characters found in dictionary words: in "qxsecretzz" the six letters of
    // "secret" out of ten give 60, in "qpasswords" nine out of ten give 90.
    double share;
    int score;
    // Empty only for the empty password, and an empty optional never equals one that holds a
    // strength.
    std::optional<TPasswordStrength> strength;
};

class ShippedEstimates : public ::testing::TestWithParam<ShippedCase>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(s_dictionary.Open(QStringLiteral(SV_WORDLIST_DIR "/passwords.dic"))); }
    static inline TPasswordDictionary s_dictionary;
};

TEST_P(ShippedEstimates, RateRunsAndStandInsWeakAndKeepTheRest)
{
    const ShippedCase& c = GetParam();
    const TPasswordQuality quality = EstimateQuality(c.password, s_dictionary);
    EXPECT_DOUBLE_EQ(quality.DictionaryShare, c.share);
    EXPECT_EQ(quality.Score, c.score);
    EXPECT_EQ(quality.Strength, c.strength);
}

// The last row has 12 * 8 + 5 = 101 characters. Its share is 0 although it repeats a dictionary
// word twelve times, so a password this long is not looked up.
INSTANTIATE_TEST_SUITE_P(
    Passwords, ShippedEstimates,
    ::testing::Values(
        // Runs count with their first two characters.
        ShippedCase{"one_letter_sixteen_times", QStringLiteral("aaaaaaaaaaaaaaaa"), 0, 9, psVeryWeak},
        ShippedCase{"the_alphabet", QStringLiteral("abcdefghijklmnop"), 0, 9, psVeryWeak},
        ShippedCase{"digits_down", QStringLiteral("987654321"), 0, 7, psVeryWeak},
        // Stand-ins undone find the word.
        ShippedCase{"stand_ins", QStringLiteral("P@ssw0rd"), 100, 1, psVeryWeak},
        // Undone it reads "troubador", which the word lists spell otherwise.
        ShippedCase{"misspelt_with_stand_ins", QStringLiteral("Tr0ub4dor&3"), 0, 72, psStrong},
        // The rule's own cases, which hold no run.
        ShippedCase{"empty", QString(), 100, 0, std::nullopt},
        ShippedCase{"three_letters", QStringLiteral("qzx"), 100, 1, psVeryWeak},
        ShippedCase{"eight_letters", QStringLiteral("qwxzkjvb"), 0, 38, psWeak},
        ShippedCase{"twelve_mixed", QStringLiteral("aB3$eF6&hJ9("), 0, 79, psStrong},
        ShippedCase{"sixteen_mixed", QStringLiteral("aB3$eF6&hJ9(kL2)"), 0, 105, psVeryStrong},
        ShippedCase{"twenty_letters", QStringLiteral("qwxzkjvbqwxzkjvbqwxz"), 0, 94, psVeryStrong},
        ShippedCase{"six_of_ten", QStringLiteral("qxsecretzz"), 60, 8, psVeryWeak},
        ShippedCase{"share_ninety", QStringLiteral("qpasswords"), 90, 0, psVeryWeak},
        ShippedCase{"short_hit_ignored", QStringLiteral("catxqzjkvw"), 0, 47, psWeak},
        ShippedCase{"over_a_hundred", QStringLiteral("password").repeated(12) + QStringLiteral("qwxzk"), 0, 475,
                    psVeryStrong}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sv
