/*
 * Translates the start settings into a plan of steps and carries none of them out itself.
 */
#include "mainwindow/StartState.h"

namespace sv {

namespace {

// The mode is set even when locked, but then the window is neither shown nor entered.
TStartPlan TopBarStart(bool startLocked)
{
    TStartPlan plan;
    plan.SetTopBarMode = true;
    if (startLocked) {
        plan.LockAll = true;
    } else {
        plan.ShowWindow = true;
        plan.EnterTopBar = true;
    }
    return plan;
}

} // namespace

TStartPlan StartPlanFor(int startState, bool startLocked, int lastState)
{
    TStartPlan plan;
    if (startState < 0 || startState > 3)
        return plan;
    if (startState == 2)
        return TopBarStart(startLocked);
    // Locking comes before the remembered state: 3 with startLocked just locks, whatever lastState
    // says.
    if (startLocked) {
        plan.LockAll = true;
        return plan;
    }
    int effective = startState;
    // A remembered state other than 1 or 2 counts as 0, the normal window.
    if (startState == 3)
        effective = lastState == 1 ? 1 : lastState == 2 ? 2 : 0;
    if (effective == 2)
        return TopBarStart(false);
    if (effective == 1)
        plan.Minimise = true;
    else
        plan.ShowWindow = true;
    return plan;
}

} // namespace sv
