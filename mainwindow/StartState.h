#pragma once

namespace sv {

// What the main window does right after its creation, from "StartState", "StartLocked" and
// "LastState". The steps run in the order of the fields.
struct TStartPlan
{
    bool SetTopBarMode = false;
    bool ShowWindow = false;
    bool Minimise = false;
    bool LockAll = false;
    // Only when the active tab holds an open database.
    bool EnterTopBar = false;

    bool operator==(const TStartPlan&) const = default;
};

// A state outside 0 to 3 does nothing at all: the window stays hidden.
TStartPlan StartPlanFor(int startState, bool startLocked, int lastState);

} // namespace sv
