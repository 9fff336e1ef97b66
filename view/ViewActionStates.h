#pragma once

namespace sv {

// The enabled, checked and visible states of the view's commands, set from the open database and the
// selection. The view owns it and asks it after every change of the selection.
class TViewActionStates
{
public:
    // Sets every command's state; the commands keep the states they are given until their rules land.
    void UpdateActions();
};

} // namespace sv
