#pragma once

namespace sv::test {

// Waits (10 s at most) until the window manager has handled everything sent to it before the call: it
// handles its events in order, so its answer to a frame-extents request for a window it never manages
// comes after them. False without a manager that answers such requests, or when it did not in time.
bool WaitForWindowManager();

} // namespace sv::test
