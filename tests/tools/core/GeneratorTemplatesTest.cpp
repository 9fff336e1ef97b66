/*
 * Checks the ways to a set of generator options: deduced from a sample password, read from a
 * stored template, or taken from the program's defaults. Deducing counts the characters of each
 * class and turns the counts into percentage weights, while reading a template also converts
 * weights kept on a larger scale. StoreTemplateOptions and OptionsOfTemplate must be each other's
 * inverse for weights, length, rounds and custom characters.
 */
#include "tools/core/GeneratorTemplates.h"

#include "core/model/GenTemplates.h"
#include "services/options/ProgramOptions.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TWeightCase
{
    int Stored;
    int Shown;
};

class NormalizeWeightTest : public ::testing::TestWithParam<TWeightCase>
{};

TEST_P(NormalizeWeightTest, ShowsStoredWeight)
{
    EXPECT_EQ(NormalizeWeight(GetParam().Stored), GetParam().Shown);
}

// Values from 100 up to 4999 are divided by 50 with the rest dropped: 150 gives 3 and 4999 gives
// 99. Values from 0 to 99 are shown as they are, and those outside, -1 and 5000, fall back to 20.
INSTANTIATE_TEST_SUITE_P(Weights, NormalizeWeightTest,
                         ::testing::Values(TWeightCase{1000, 20}, TWeightCase{150, 3}, TWeightCase{100, 2},
                                           TWeightCase{99, 99}, TWeightCase{1, 1}, TWeightCase{0, 0},
                                           TWeightCase{-1, 20}, TWeightCase{5000, 20}, TWeightCase{4999, 99}));

TEST(DeduceTemplate, ElevenCharactersGiveClassShares)
{
    // One upper-case letter, five lower-case ones, four digits and one special character: 5 of 11
    // is 45 %, 4 of 11 is 36 %, 1 of 11 is 9 %. The sum of 99 is left as it is. The 0 leaves the
    // exclusion because the password holds it.
    const auto options = DeduceTemplateOptions(QStringLiteral("Xqwert0789#"), TProgramOptions{}, {});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->Length, 11);
    EXPECT_FALSE(options->UseOnly);
    EXPECT_EQ(options->Ticked, (TClassTicks{true, true, true, true, false}));
    EXPECT_EQ(options->Weights[wcLower], 45);
    EXPECT_EQ(options->Weights[wcUpper], 9);
    EXPECT_EQ(options->Weights[wcNumbers], 36);
    EXPECT_EQ(options->Weights[wcSpecial], 9);
    EXPECT_TRUE(options->Exclude);
    EXPECT_EQ(options->ExcludeChars, QString(DefaultExcludeText()).remove(QLatin1Char('0')));
    EXPECT_TRUE(options->CustomChars.isEmpty());
    EXPECT_TRUE(options->CheckDictionary);
    EXPECT_EQ(options->Rounds, 10);
}

TEST(DeduceTemplate, KeepsLookAlikesThePasswordHoldsButNotAllOfThem)
{
    // Unlike 1 and l, the o stays excluded although the password holds it. Three characters give a
    // length of 5, so short passwords are raised to that.
    const auto options = DeduceTemplateOptions(QStringLiteral("1lo"), TProgramOptions{}, {});
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->ExcludeChars.contains(QLatin1Char('1')));
    EXPECT_FALSE(options->ExcludeChars.contains(QLatin1Char('l')));
    EXPECT_TRUE(options->ExcludeChars.contains(QLatin1Char('o')));
    EXPECT_EQ(options->Length, 5);
}

TEST(DeduceTemplate, CustomCharactersAndDictionary)
{
    // ä makes up 2 of 3 characters, so 67 %, but is listed once. A password that the dictionary
    // callback knows switches the dictionary check off.
    const auto options =
        DeduceTemplateOptions(QStringLiteral(u"ääb"), TProgramOptions{}, [](const QString&) { return true; });
    ASSERT_TRUE(options);
    EXPECT_EQ(options->CustomChars, QStringLiteral(u"ä"));
    EXPECT_TRUE(options->Ticked[wcCustom]);
    EXPECT_EQ(options->Weights[wcCustom], 67);
    EXPECT_EQ(options->Weights[wcLower], 33);
    EXPECT_FALSE(options->CheckDictionary);
}

TEST(DeduceTemplate, HalvesRoundToEven)
{
    // 1/8 = 12.5 % rounds down to 12, 3/8 = 37.5 % up to 38.
    const auto options = DeduceTemplateOptions(QStringLiteral("aAAA0000"), TProgramOptions{}, {});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->Weights[wcLower], 12);
    EXPECT_EQ(options->Weights[wcUpper], 38);
    EXPECT_EQ(options->Weights[wcNumbers], 50);
}

TEST(DeduceTemplate, BlankPasswordChangesNothing)
{
    EXPECT_FALSE(DeduceTemplateOptions(QStringLiteral("   "), TProgramOptions{}, {}));
}

TEST(TemplateOptions, StoredTemplateRoundTripsAndZeroLengthKeepsCurrent)
{
    TGenTemplate stored;
    TGeneratorOptions options = DefaultTemplateOptions(TProgramOptions{});
    options.Weights = {30, 25, 20, 15, 10};
    options.Length = 17;
    options.Rounds = 50;
    StoreTemplateOptions(options, stored);
    const TGeneratorOptions back = OptionsOfTemplate(stored, 24);
    EXPECT_EQ(back.Weights, options.Weights);
    EXPECT_EQ(back.Length, 17);
    EXPECT_EQ(back.Rounds, 50);
    EXPECT_EQ(back.CustomChars, options.CustomChars);
    // A stored length of 0 means none, so the 24 passed in is used; above, the stored 17 won over
    // it. The weight 1000 is on the larger scale and reads as 20.
    stored.MaxLength = 0;
    stored.LowerPos = 1000;
    EXPECT_EQ(OptionsOfTemplate(stored, 24).Length, 24);
    EXPECT_EQ(OptionsOfTemplate(stored, 24).Weights[wcLower], 20);
}

TEST(TemplateOptions, DefaultEntry)
{
    TProgramOptions program;
    program.UseOnlyCharsDizGenerator = QStringLiteral("xyz");
    const TGeneratorOptions options = DefaultTemplateOptions(program);
    EXPECT_EQ(options.UseOnlyChars, QStringLiteral("xyz"));
    EXPECT_EQ(options.Ticked, (TClassTicks{true, true, true, true, false}));
    EXPECT_EQ(options.CustomChars, QStringLiteral(u"ÄäÖöÜüß"));
    EXPECT_EQ(options.ExcludeChars, DefaultExcludeText());
    EXPECT_EQ(DefaultExcludeText().size(), 12);
    EXPECT_TRUE(options.CheckDictionary);
    EXPECT_FALSE(options.Exclude);
    EXPECT_EQ(options.Length, 24);
    EXPECT_EQ(options.Rounds, 10);
}

} // namespace
} // namespace sv
