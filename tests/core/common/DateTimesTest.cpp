#include "common/DateTimes.h"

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

} // namespace
} // namespace sv
