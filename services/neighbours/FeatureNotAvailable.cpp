/*
 * Shows the text that EFeatureNotAvailable also carries in an information box.
 */
#include "services/neighbours/FeatureNotAvailable.h"

#include "services/globals/MessageBoxes.h"

namespace sv {

void ShowFeatureNotAvailable()
{
    MessageBoxes().ShowMessage(mtInformation, QString(), kFeatureNotAvailable);
}

} // namespace sv
