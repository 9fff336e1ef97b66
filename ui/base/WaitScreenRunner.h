#pragma once

#include "services/work/BackgroundWork.h"

#include <memory>

namespace sv {

// The program's runner of background work: the work runs on a worker thread while the event loop goes
// on, the wait screen shows when asked for and the work takes longer than a moment, and with a cancel
// flag the screen's Cancel sets it. Without an application object the work runs in place.
std::unique_ptr<IBackgroundRunner> CreateWaitScreenRunner();

} // namespace sv
