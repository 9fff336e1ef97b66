#pragma once

#include <cstdint>

namespace sv {

// The program-wide modal counter: above zero while a modal dialog is open. Every modal dialog is
// bracketed by EnterModalState and LeaveModalState (best through TModalStateGuard).
void EnterModalState();
// Never goes below 0.
void LeaveModalState();
std::int32_t ModalStateCount();
bool IsInModalState();

class TModalStateGuard
{
public:
    TModalStateGuard() { EnterModalState(); }
    TModalStateGuard(const TModalStateGuard&) = delete;
    TModalStateGuard& operator=(const TModalStateGuard&) = delete;
    ~TModalStateGuard() { LeaveModalState(); }
};

} // namespace sv
