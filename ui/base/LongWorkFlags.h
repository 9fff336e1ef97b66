#pragma once

namespace sv {

// Program-wide flags of the long loops that run on the user-interface thread. They are plain bytes:
// button handlers write them and the loops read them on the same thread while it processes events.

// Set by the progress window's Cancel button, by closing the progress window and by the time limit
// of its error state; loops end with a silent abort when they find it set.
extern bool ProgressCancelled;
// Set by the progress window's Ignore button; read only by the error state.
extern bool ProgressIgnored;
// Set with ProgressCancelled by the Cancel button only; the abort answer of server file transfers.
extern bool TransferCancelled;
// Set by the wait screen's Cancel button.
extern bool WaitScreenCancelled;

} // namespace sv
