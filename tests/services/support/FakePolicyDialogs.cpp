/*
 * Notes a seal question under the item's fingerprint and returns the preset answer.
 */
#include "tests/services/support/FakePolicyDialogs.h"

#include "core/model/Info2Item.h"

namespace sv::test {

bool FakePolicyDialogs::ShowSealQuery(TInfo2Item& entry)
{
    Asked.append(QStringLiteral("seal:") + entry.FingerPrint);
    return SealAnswer;
}

} // namespace sv::test
