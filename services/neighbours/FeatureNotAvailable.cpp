#include "neighbours/FeatureNotAvailable.h"

#include "globals/MessageBoxes.h"

namespace sv {

void ShowFeatureNotAvailable()
{
    MessageBoxes().ShowMessage(mtInformation, QString(), kFeatureNotAvailable);
}

} // namespace sv
