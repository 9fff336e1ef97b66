#include "core/common/DateTimes.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

struct TimeCase
{
    double A;
    double B;
    int Expected;
};

class CompareTimesCases : public ::testing::TestWithParam<TimeCase>
{};

TEST_P(CompareTimesCases, TreatLessThanASecondAsEqual)
{
    EXPECT_EQ(CompareTimes(GetParam().A, GetParam().B), GetParam().Expected);
}

constexpr double kNoon = 45000.5;

INSTANTIATE_TEST_SUITE_P(Times, CompareTimesCases,
                         ::testing::Values(TimeCase{kNoon, kNoon, 0}, TimeCase{kNoon, kNoon + kSecond / 2, 0},
                                           TimeCase{kNoon + kSecond / 2, kNoon, 0},
                                           TimeCase{kNoon, kNoon + 2 * kSecond, -1},
                                           TimeCase{kNoon + 2 * kSecond, kNoon, 1}, TimeCase{0, kNoon, -1}));

struct DayCase
{
    double Value;
    QDateTime Expected;
};

class DayNumbers : public ::testing::TestWithParam<DayCase>
{};

TEST_P(DayNumbers, ConvertBothWaysToTheMillisecond)
{
    EXPECT_EQ(ToQDateTime(GetParam().Value), GetParam().Expected);
    EXPECT_DOUBLE_EQ(FromQDateTime(GetParam().Expected), GetParam().Value);
}

QDateTime Local(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::LocalTime);
}

INSTANTIATE_TEST_SUITE_P(Days, DayNumbers,
                         ::testing::Values(DayCase{0, Local(1899, 12, 30)}, DayCase{1.5, Local(1899, 12, 31, 12)},
                                           // Before the epoch the time still runs forward from midnight.
                                           DayCase{-1.25, Local(1899, 12, 29, 6)},
                                           DayCase{45658.75, Local(2025, 1, 1, 18)},
                                           DayCase{45658 + 0.5 / 86400.0, Local(2025, 1, 1, 0, 0, 0, 500)}));

TEST(DayNumbers, RoundANearMidnightFractionToTheNextDay)
{
    EXPECT_EQ(ToQDateTime(45658.9999999999), Local(2025, 1, 2));
}

} // namespace
} // namespace sv
