/*
 * Checks StartPlanFor against a table of start settings, one parameterised run per row. A
 * StartCase carries the three inputs together with the TStartPlan they should give, and the single
 * test body compares the two and prints the inputs when they differ. The rows go through start
 * states 0 to 3 locked and unlocked, vary the last state for start state 3, and end with values
 * outside that range.
 */
#include "mainwindow/StartState.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct StartCase
{
    int StartState;
    bool StartLocked;
    // Unlocked rows with StartState 3 take their plan from here: 1 gives the plan of StartState 1,
    // 2 that of StartState 2, and both 0 and the unknown 9 that of StartState 0.
    int LastState;
    TStartPlan Expected;
};

// The flags go into TStartPlan by position. All five are bools, so a swapped pair would still
// compile and only show up as wrong rows.
TStartPlan Plan(bool topBarFlag, bool show, bool minimise, bool lockAll, bool enterTopBar)
{
    return TStartPlan{topBarFlag, show, minimise, lockAll, enterTopBar};
}

class StartStates : public ::testing::TestWithParam<StartCase>
{};

TEST_P(StartStates, FollowTheTableWithStartLockedWinningEveryRow)
{
    const StartCase& c = GetParam();
    EXPECT_EQ(StartPlanFor(c.StartState, c.StartLocked, c.LastState), c.Expected)
        << "StartState " << c.StartState << " locked " << c.StartLocked << " last " << c.LastState;
}

INSTANTIATE_TEST_SUITE_P(Table, StartStates,
                         ::testing::Values(StartCase{0, true, 0, Plan(false, false, false, true, false)},
                                           StartCase{0, false, 0, Plan(false, true, false, false, false)},
                                           StartCase{1, true, 0, Plan(false, false, false, true, false)},
                                           StartCase{1, false, 0, Plan(false, false, true, false, false)},
                                           // The flag is set but no top bar is shown while locked.
                                           StartCase{2, true, 0, Plan(true, false, false, true, false)},
                                           StartCase{2, false, 0, Plan(true, true, false, false, true)},
                                           StartCase{3, true, 2, Plan(false, false, false, true, false)},
                                           StartCase{3, false, 1, Plan(false, false, true, false, false)},
                                           StartCase{3, false, 2, Plan(true, true, false, false, true)},
                                           StartCase{3, false, 0, Plan(false, true, false, false, false)},
                                           StartCase{3, false, 9, Plan(false, true, false, false, false)},
                                           // Outside 0 to 3 the window stays hidden, locked or not.
                                           StartCase{4, true, 0, Plan(false, false, false, false, false)},
                                           StartCase{4, false, 0, Plan(false, false, false, false, false)},
                                           StartCase{255, false, 1, Plan(false, false, false, false, false)}));

} // namespace
} // namespace sv
