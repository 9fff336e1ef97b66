/*
 * Defines the shared cancel and ignore flags, clear at program start.
 */
#include "ui/base/LongWorkFlags.h"

namespace sv {

bool ProgressCancelled = false;
bool ProgressIgnored = false;
bool TransferCancelled = false;
bool WaitScreenCancelled = false;

} // namespace sv
