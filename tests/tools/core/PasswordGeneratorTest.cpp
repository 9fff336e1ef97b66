/*
 * Runs the weighted password generator on a scripted random source and replaceable dictionary and
 * quality callbacks, so that single draws can be foreseen. For each character a first draw chooses
 * a class by its weight and a second picks from that class's alphabet; with UseOnly the typed
 * characters are the alphabet. Each round yields a candidate, dictionary hits are dropped and
 * tried again, and the best-scored candidate is returned. Limits on draws, redraws and retries end
 * runs that cannot succeed. The later tests cover the weight boxes, which adjust each other when
 * one changes, and the text of a failed run.
 */
#include "tools/core/PasswordGenerator.h"

#include "tests/tools/core/ScriptedRandom.h"
#include "tools/core/GeneratorTexts.h"

#include <gtest/gtest.h>

#include <functional>

namespace sv {
namespace {

using Expectation = std::function<void(const QString& password)>;

class WeightedGeneration : public ::testing::Test
{
protected:
    TWeightedGenerator Generator()
    {
        // The callbacks read the fixture's members when they are called, so a test can change the
        // dictionary or the scoring at any time. m_random outlives the generator, so its script
        // goes on from one run to the next.
        return TWeightedGenerator(
            m_random,
            [this](const QString& password) {
                ++m_dictionaryChecks;
                return m_dictionaryHits(password);
            },
            [this](const QString& password) {
                m_scored.push_back(password);
                return m_quality(password);
            });
    }

    // The message of the failure the run raises, and the field it names.
    std::pair<QString, TGeneratorField> Failure(const TGeneratorOptions& options)
    {
        // A run that succeeds gives an empty message, which then fails the caller's comparison
        // with the expected text.
        try {
            Generator().Generate(options);
        } catch (const EPasswordGeneration& error) {
            return {error.Message(), error.Field()};
        }
        return {};
    }

    // Clears the default ticks first, so only the named classes take part. One round means that
    // the scripted draws go into a single candidate.
    static TGeneratorOptions OnlyClasses(std::initializer_list<TWeightClass> classes)
    {
        TGeneratorOptions options;
        options.Ticked = {};
        for (const TWeightClass cls : classes)
            options.Ticked[cls] = true;
        options.Rounds = 1;
        return options;
    }

    test::ScriptedRandom m_random;
    std::function<bool(const QString&)> m_dictionaryHits = [](const QString&) { return false; };
    std::function<int(const QString&)> m_quality = [](const QString&) { return 50; };
    std::vector<QString> m_scored;
    int m_dictionaryChecks = 0;
};

const QString kNoCharacters = QStringLiteral("No characters defined.");
const QString kTwoCharacters = QStringLiteral("Please define at least two different characters.");
const QString kNoGroup = QStringLiteral("Please select at least one character group.");
const QString kChangeOptions = QStringLiteral("Please change the password options.");

// An empty password passes too, so this says nothing about the length.
bool OnlyFrom(const QString& password, const QString& alphabet)
{
    for (const QChar c : password) {
        if (!alphabet.contains(c))
            return false;
    }
    return true;
}

TEST_F(WeightedGeneration, UseOnlyDrawsFromTheTypedCharacters)
{
    TGeneratorOptions options;
    options.UseOnly = true;
    // The blanks around the letters are not drawn. ExcludeChars is filled on purpose while Exclude
    // stays unticked: a and b must still come up.
    options.UseOnlyChars = QStringLiteral(" abcdef ");
    options.ExcludeChars = QStringLiteral("abc");
    options.Length = 60;
    options.Rounds = 1;
    const QString password = Generator().Generate(options);
    EXPECT_EQ(password.size(), 60);
    EXPECT_TRUE(OnlyFrom(password, QStringLiteral("abcdef"))) << "the exclusion is not ticked";
    EXPECT_TRUE(password.contains(u'a'));
    EXPECT_TRUE(password.contains(u'f'));
}

struct UseOnlyFailure
{
    const char16_t* chars;
    bool exclude;
    const char16_t* excluded;
    // Points to one of the messages above and is read only when the test runs.
    const QString* message;
};

// Adds the parameter to the fixture by WithParamInterface, so the cases can use Failure and
// m_random.
class UseOnlyFailures : public WeightedGeneration, public ::testing::WithParamInterface<UseOnlyFailure>
{};

TEST_P(UseOnlyFailures, NameTheUseOnlyBox)
{
    TGeneratorOptions options;
    options.UseOnly = true;
    options.UseOnlyChars = QString::fromUtf16(GetParam().chars);
    options.Exclude = GetParam().exclude;
    options.ExcludeChars = QString::fromUtf16(GetParam().excluded);
    const auto [message, field] = Failure(options);
    EXPECT_EQ(message, *GetParam().message);
    EXPECT_EQ(field, gfUseOnly);
    // The check comes before the drawing: no character may have been taken from the source.
    EXPECT_TRUE(m_random.Chars.isEmpty());
}

// Blanks alone count as no characters. The other cases leave a single distinct one: "aa" has only
// a, the wide characters and the blank drop out beside another a, and excluding ab from abc leaves
// c.
INSTANTIATE_TEST_SUITE_P(Texts, UseOnlyFailures,
                         ::testing::Values(UseOnlyFailure{u"   ", false, u"", &kNoCharacters},
                                           UseOnlyFailure{u"", false, u"", &kNoCharacters},
                                           UseOnlyFailure{u"aa", false, u"", &kTwoCharacters},
                                           UseOnlyFailure{u"x", false, u"", &kTwoCharacters},
                                           UseOnlyFailure{u"a\u0100\u4e00 ", false, u"", &kTwoCharacters},
                                           UseOnlyFailure{u"abc", true, u"ab", &kTwoCharacters}));

TEST_F(WeightedGeneration, WeightedModeNeedsAClass)
{
    EXPECT_EQ(Failure(OnlyClasses({})).first, kNoGroup);
}

TEST_F(WeightedGeneration, CustomCharactersOnlyGiveOnlyThem)
{
    TGeneratorOptions options = OnlyClasses({wcCustom});
    options.CustomChars = QStringLiteral("\u00c4\u00e4\u00d6\u00f6\u00dc\u00fc\u00df");
    options.Length = 70;
    const QString password = Generator().Generate(options);
    EXPECT_EQ(password.size(), 70);
    EXPECT_TRUE(OnlyFrom(password, options.CustomChars));

    // Excluding all the custom characters empties the only ticked class, so the run fails instead
    // of returning a short or empty password.
    options.Exclude = true;
    options.ExcludeChars = options.CustomChars;
    EXPECT_EQ(Failure(options).first, kChangeOptions);
}

TEST_F(WeightedGeneration, CustomTextsIgnoreBlanksAndWideCharacters)
{
    TGeneratorOptions options = OnlyClasses({wcCustom});
    options.CustomChars = QStringLiteral("x \u0100y\u4e00");
    options.Length = 40;
    EXPECT_TRUE(OnlyFrom(Generator().Generate(options), QStringLiteral("xy")));

    // Only wide characters pass the emptiness test but leave nothing to draw.
    options.CustomChars = QStringLiteral("\u0100\u4e00");
    EXPECT_EQ(Failure(options).first, kChangeOptions);

    // Blanks alone are caught earlier than wide characters, by the emptiness test, which has its
    // own message and names the box to correct.
    options.CustomChars = QStringLiteral("   ");
    const auto [message, field] = Failure(options);
    EXPECT_EQ(message, kNoCharacters);
    EXPECT_EQ(field, gfAdditional);
}

TEST_F(WeightedGeneration, TheExclusionThinsEveryClassAlphabet)
{
    TGeneratorOptions options = OnlyClasses({wcLower, wcCustom});
    options.CustomChars = QStringLiteral("\u00e9");
    options.Exclude = true;
    options.ExcludeChars = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    options.Length = 30;
    // The lower-case alphabet keeps z alone; é comes only as a custom character.
    EXPECT_TRUE(OnlyFrom(Generator().Generate(options), QStringLiteral("z\u00e9")));
}

TEST_F(WeightedGeneration, AClassWithoutCharactersFailsWhenItIsDrawn)
{
    TGeneratorOptions options = OnlyClasses({wcLower, wcNumbers});
    options.Exclude = true;
    options.ExcludeChars = QStringLiteral("0123456789");
    // Only ticked classes count, so the total is 50 + 50 = 100, and the 20s of the unticked ones
    // own no range. The exclusion has removed all digits, but the run fails only at the draw of
    // 51, the first to fall to Numbers.
    options.Weights = {50, 20, 50, 20, 20};
    // Draws 1 to 50 fall to Lowercase, 51 to 100 to Numbers.
    m_random.Script = {10, 20, 0, 51};
    EXPECT_EQ(Failure(options).first, kChangeOptions);
    EXPECT_EQ(m_random.Chars.size(), 2) << "two lower-case letters, nothing for the draw of 0";
}

TEST_F(WeightedGeneration, EachClassOwnsItsRangeUpToItsTag)
{
    TGeneratorOptions options = OnlyClasses({wcLower, wcNumbers});
    options.Weights = {2, 20, 3, 20, 5};
    options.Length = 5;
    // Lowercase owns 1..2, Numbers 3..5; 0 appends nothing.
    m_random.Script = {0, 1, 2, 3, 5, 0, 4};
    // Position 0 is the first character of whichever class was drawn, a or 0. The draws 1 and 2
    // give "aa", then 3, 5 and 4 give "000", and the two zeros are passed over.
    m_random.Picks = {0, 0, 0, 0, 0};
    EXPECT_EQ(Generator().Generate(options), QStringLiteral("aa000"));
    EXPECT_EQ(m_random.Bounds.front(), 6u) << "r runs over 0 to the total";
}

TEST_F(WeightedGeneration, WeightsSetTheSharesOfTheClasses)
{
    TGeneratorOptions options = OnlyClasses({wcLower, wcUpper});
    options.Weights = {99, 1, 20, 20, 20};
    options.Length = 256;
    int lower = 0;
    int total = 0;
    // 40 runs of 256 characters reach 10240. The source keeps counting from run to run, so the
    // passes through 0 to 100 are not cut short at the end of a password.
    while (total < 10000) {
        for (const QChar c : Generator().Generate(options)) {
            lower += c.isLower() ? 1 : 0;
            ++total;
        }
    }
    // The counting source visits 0..100 in turn: 99 draws of 100 that append are lower case.
    EXPECT_NEAR(double(lower) / total, 0.99, 0.001);
}

TEST_F(WeightedGeneration, ForceAllThatCannotBeMetStopsAfterTheDrawLimit)
{
    TGeneratorOptions options = OnlyClasses({wcLower, wcUpper, wcNumbers, wcSpecial});
    options.ForceAll = true;
    // Three characters cannot hold four classes, so every attempt starts over. The limit on draws
    // is what ends the run, and the recorded bounds show that it is used up exactly.
    options.Length = 3;
    EXPECT_EQ(Failure(options).first, kChangeOptions);
    EXPECT_EQ(m_random.Bounds.size(), std::size_t(TWeightedGenerator::kMaxDraws));
}

TEST_F(WeightedGeneration, ForceAllGivesEveryTickedClass)
{
    TGeneratorOptions options = OnlyClasses({wcLower, wcNumbers});
    options.ForceAll = true;
    options.Length = 2;
    // The first pass draws two letters and starts over; the second draws a letter and a digit.
    m_random.Script = {1, 1, 1, 40};
    const QString password = Generator().Generate(options);
    EXPECT_EQ(password.size(), 2);
    EXPECT_TRUE(password[0].isLower());
    EXPECT_TRUE(password[1].isDigit());
}

TEST_F(WeightedGeneration, NoConsecutiveRedrawsARepeat)
{
    TGeneratorOptions options;
    options.UseOnly = true;
    options.UseOnlyChars = QStringLiteral("ab");
    options.NoConsecutive = true;
    options.Length = 40;
    options.Rounds = 1;
    // The first 0 gives a, the next two repeat it and are redrawn, 1 gives b, the second 1 is
    // redrawn, and the last 0 gives a again.
    m_random.Picks = {0, 0, 0, 1, 1, 0};
    const QString password = Generator().Generate(options);
    for (qsizetype i = 1; i < password.size(); ++i)
        EXPECT_NE(password[i], password[i - 1]) << i;
}

TEST_F(WeightedGeneration, NoConsecutiveGivesUpAfterSixtyFourRedraws)
{
    TGeneratorOptions options;
    options.UseOnly = true;
    options.UseOnlyChars = QStringLiteral("ab");
    options.NoConsecutive = true;
    options.Length = 2;
    options.Rounds = 1;
    // Every pick is a, so the second character can never differ. After the first attempt and 64
    // redraws the repeat is accepted, which makes 1 + 1 + 64 = 66 picks; NoConsecutive is
    // therefore a strong preference, not a guarantee.
    m_random.Picks = std::deque<std::uint32_t>(200, 0);
    EXPECT_EQ(Generator().Generate(options), QStringLiteral("aa"));
    EXPECT_EQ(m_random.AnsiCalls, 1 + 1 + TWeightedGenerator::kMaxRedraws);
}

TEST_F(WeightedGeneration, ReturnsTheBestOfTheRounds)
{
    TGeneratorOptions options;
    options.Rounds = 100;
    int calls = 0;
    // The 37th candidate scores 1000 and the others at most 49. It sits at index 36, in the middle
    // of the run, so returning the first or the last one would fail.
    m_quality = [&calls](const QString&) { return ++calls == 37 ? 1000 : calls % 50; };
    const QString password = Generator().Generate(options);
    ASSERT_EQ(m_scored.size(), 100u);
    EXPECT_EQ(password, m_scored[36]);
}

TEST_F(WeightedGeneration, DictionaryRetriesAreSharedByAllRoundsAndNotCounted)
{
    TGeneratorOptions options;
    options.CheckDictionary = true;
    options.Rounds = 5;
    int checks = 0;
    // Every other candidate holds a word.
    m_dictionaryHits = [&checks](const QString&) { return ++checks % 2 == 1; };
    TWeightedGenerator generator = Generator();
    generator.Generate(options);
    EXPECT_EQ(generator.Candidates(), 5);
    EXPECT_EQ(generator.DictionaryRetries(), 5);
    EXPECT_EQ(m_scored.size(), 5u) << "a dropped password is not scored";

    // Now no password passes. The first check plus the permitted retries happen once for the whole
    // run, not once per round, and then the run fails. Failure builds a new generator, so its
    // counters start at zero.
    m_dictionaryHits = [](const QString&) { return true; };
    m_dictionaryChecks = 0;
    EXPECT_EQ(Failure(options).first, kChangeOptions);
    EXPECT_EQ(m_dictionaryChecks, TWeightedGenerator::kMaxDictionaryRetries + 1);
}

TEST_F(WeightedGeneration, EveryCharacterComesFromTheRandomSource)
{
    TGeneratorOptions options;
    options.Rounds = 1;
    options.Length = 64;
    options.Ticked[wcCustom] = true;
    options.CustomChars = QStringLiteral("\u00e4\u00f6");
    const QString password = Generator().Generate(options);
    // Chars records what the source handed out, in order. With one round there are no characters
    // of other candidates in it, so any character from elsewhere would break the equality.
    EXPECT_EQ(password, QString::fromLatin1(m_random.Chars));
}

struct WeightCase
{
    const char* name;
    TWeights before;
    TClassTicks ticked;
    // The position of the class whose box was changed and keeps its value, or -1 when the ticks
    // changed and no box is the cause.
    int sender;
    TWeights after;
};

class WeightBookkeeping : public ::testing::TestWithParam<WeightCase>
{};

TEST_P(WeightBookkeeping, KeepsTheTickedClassesNearAHundred)
{
    EXPECT_EQ(NormalizedWeights(GetParam().before, GetParam().ticked, GetParam().sender), GetParam().after);
}

// The ticked weights end near 100, not always on it: the first case sums to 101 and the last to
// 99. A class that is ticked alone gets the full 100, even against the 40 just entered. In
// "ticks_changed" the unticked Numbers go from 50 back to 20, but with nothing ticked all values
// stay.
INSTANTIATE_TEST_SUITE_P(
    Changes, WeightBookkeeping,
    ::testing::Values(
        // Lowercase set to 50: the others become 18, then 17 each.
        WeightCase{"lower_to_fifty", {50, 20, 20, 20, 20}, {true, true, true, true, false}, 0, {50, 17, 17, 17, 20}},
        WeightCase{
            "only_the_sender", {40, 20, 20, 20, 20}, {true, false, false, false, false}, 0, {100, 20, 20, 20, 20}},
        WeightCase{"ticks_changed", {50, 50, 50, 20, 20}, {true, true, false, false, false}, -1, {50, 50, 20, 20, 20}},
        WeightCase{"nothing_ticked", {7, 8, 9, 10, 11}, {false, false, false, false, false}, -1, {7, 8, 9, 10, 11}},
        // 25 x 100 / 101 rounds to 25, and 25 - 0.5 to the even 24.
        WeightCase{"halves_to_even", {51, 25, 25, 20, 20}, {true, true, true, false, false}, 0, {51, 24, 24, 20, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

// Setting a weight box makes it report a change, which would start the next adjustment inside the
// first. The keeper raises a guard while it sets values, and a nested call returns without
// touching any box. Three calls are expected: one each for upper case, numbers and special
// characters, as the sender and the unticked custom class stay put.
TEST(WeightKeeper, IgnoresTheChangesItCausesItself)
{
    TWeightKeeper keeper;
    TWeights values{50, 20, 20, 20, 20};
    const TClassTicks ticked{true, true, true, true, false};
    int reentered = 0;
    std::function<void(int, int)> set = [&](int cls, int value) {
        values[std::size_t(cls)] = value;
        EXPECT_TRUE(keeper.Weighting());
        ++reentered;
        // The weight box reports its new value at once.
        keeper.Changed(values, ticked, cls, [](int, int) { FAIL() << "a nested change ran"; });
    };
    keeper.Changed(values, ticked, 0, set);
    EXPECT_EQ(values, (TWeights{50, 17, 17, 17, 20}));
    EXPECT_EQ(reentered, 3);
    EXPECT_FALSE(keeper.Weighting());
}

// 50 and 20 do not make 100, so the setter is called and throws. A guard left up after that would
// make the keeper ignore all later changes.
TEST(WeightKeeper, ClearsItsGuardWhenSettingFails)
{
    TWeightKeeper keeper;
    EXPECT_THROW(keeper.Changed({50, 20, 20, 20, 20}, {true, true, false, false, false}, 0,
                                [](int, int) { throw std::runtime_error("box gone"); }),
                 std::runtime_error);
    EXPECT_FALSE(keeper.Weighting());
}

// The exception carries a text identifier that is looked up for display. The general sentence
// comes first, and the reason follows on its own line.
TEST(GeneratorTexts, AFailedRunNamesTheConditionsAndTheReason)
{
    EXPECT_EQ(GenerationFailureText(EPasswordGeneration("IDS_6")),
              QStringLiteral("Could not generate password under the current conditions.\n"
                             "Please change the password options."));
}

} // namespace
} // namespace sv
