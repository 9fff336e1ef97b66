#include "view/ViewActionStates.h"

namespace sv {

void TViewActionStates::UpdateActions() {}

} // namespace sv
