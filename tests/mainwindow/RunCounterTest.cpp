/*
 * Checks the count of program starts and the prompts that depend on it. UpdateRunCounter reads the
 * stored values, raises the counter by one, writes the program's values back as text and returns
 * the new state. The survey falls due at run 500 and the rating at run 1000, and a prompt set to
 * never stays that way. MapRegistry stands in for the registry, so the tests can set and read the
 * values directly.
 */
#include "mainwindow/RunCounter.h"

#include "services/options/Registry.h"

#include <gtest/gtest.h>

#include <map>

namespace sv {
namespace {

class MapRegistry : public IRegistry
{
public:
    std::map<QString, QString> Values;
    std::optional<QString> ReadValue(const QString& subKey, const QString& name) const override
    {
        // Sub key and name are joined with a slash, the same way as in WriteValue, and the tests
        // address Values by that joined key.
        const auto it = Values.find(subKey + QLatin1Char('/') + name);
        // A missing value is nullopt and not an empty string, which lets a first start be told
        // from a stored value.
        return it == Values.end() ? std::nullopt : std::optional(it->second);
    }
    void WriteValue(const QString& subKey, const QString& name, const QString& value) override
    {
        Values[subKey + QLatin1Char('/') + name] = value;
    }
};

// The stored state before a start and the two statuses expected after it, where 0 is not due and 1
// is due. The counter afterwards is not listed, being CounterBefore plus one in each case.
struct CounterCase
{
    int CounterBefore;
    int SurveyBefore;
    int RatingBefore;
    int SurveyAfter;
    int RatingAfter;
};

class RunCounters : public ::testing::TestWithParam<CounterCase>
{};

TEST_P(RunCounters, MakeThePromptsDueOnlyAtTheirExactRun)
{
    const CounterCase& c = GetParam();
    MapRegistry registry;
    registry.Values[QStringLiteral("/RunCounter")] = QString::number(c.CounterBefore);
    registry.Values[QStringLiteral("/SurveyStatus")] = QString::number(c.SurveyBefore);
    registry.Values[QStringLiteral("/RatingStatus")] = QString::number(c.RatingBefore);

    const TRunStatus status = UpdateRunCounter(registry, 3, QStringLiteral("/opt/sv/SentrovaVault"));

    EXPECT_EQ(status.RunCounter, c.CounterBefore + 1);
    EXPECT_EQ(status.SurveyStatus, c.SurveyAfter);
    EXPECT_EQ(status.RatingStatus, c.RatingAfter);
    // The new count must be in the registry as well as in the returned status, or the next start
    // would count from the old number.
    EXPECT_EQ(registry.Values[QStringLiteral("/RunCounter")], QString::number(c.CounterBefore + 1));
}

// The first number is the count before the start, so 499 becomes run 500 and makes the survey due,
// and 999 becomes run 1000 for the rating. The neighbours 498, 500, 998 and 1000 make nothing due.
INSTANTIATE_TEST_SUITE_P(Runs, RunCounters,
                         ::testing::Values(CounterCase{498, 0, 0, 0, 0}, CounterCase{499, 0, 0, 1, 0},
                                           CounterCase{500, 0, 0, 0, 0},
                                           CounterCase{499, kPromptNever, 0, kPromptNever, 0},
                                           CounterCase{998, 0, 0, 0, 0}, CounterCase{999, 0, 0, 0, 1},
                                           CounterCase{1000, 0, 0, 0, 0}, CounterCase{1500, 0, 0, 0, 0},
                                           CounterCase{999, 0, kPromptNever, 0, kPromptNever}));

TEST(RunCounter, StartsFromNothingAndWritesTheProgramsValuesAsDecimalText)
{
    MapRegistry registry;
    const TRunStatus status = UpdateRunCounter(registry, 3, QStringLiteral("/opt/sv/SentrovaVault"));
    EXPECT_EQ(status.RunCounter, 1);
    EXPECT_EQ(registry.Values[QStringLiteral("/RunCounter")], QStringLiteral("1"));
    EXPECT_EQ(registry.Values[QStringLiteral("/ExePath")], QStringLiteral("/opt/sv/SentrovaVault"));
    EXPECT_EQ(registry.Values[QStringLiteral("/ActiveLanguage")], QStringLiteral("3"));
    EXPECT_EQ(registry.Values[QStringLiteral("/Edition")], QStringLiteral("STANDARD"));
}

TEST(RunCounter, LanguageCodesFallBackToEnglish)
{
    EXPECT_EQ(GetLanguageCode(1), QStringLiteral("en"));
    EXPECT_EQ(GetLanguageCode(2), QStringLiteral("de"));
    EXPECT_EQ(GetLanguageCode(5), QStringLiteral("nl"));
    // A number without a code of its own gives "en".
    EXPECT_EQ(GetLanguageCode(6), QStringLiteral("en"));
}

} // namespace
} // namespace sv
