/*
 * Decides whether a second password still has to be asked for and passes the asking to the
 * registered prompts. Registered prompts decide alone, even when the key is already unlocked. With
 * none registered, the Ask functions return the opposite of the matching Needs function.
 */
#include "services/neighbours/SignInPrompts.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "platform/Slot.h"

namespace sv {
namespace {

TSlot<ISignInPrompts>& Registered()
{
    static TSlot<ISignInPrompts> prompts;
    return prompts;
}

} // namespace

std::unique_ptr<ISignInPrompts> SetSignInPrompts(std::unique_ptr<ISignInPrompts> prompts)
{
    return Registered().Set(std::move(prompts));
}

bool NeedsSecondPasswordForFile(const TPassFile& database)
{
    return !database.Hash.isEmpty() && !UnlockedKeys().Contains(database.Hash);
}

bool NeedsSecondPasswordForItem(const TInfo2Item& entry)
{
    const TInfo2Item* target = entry.IsLink ? entry.GetMasterItem() : &entry;
    if (!target)
        return false;
    // Either a stored hash or SecondEye marks the entry as protected; with neither, the unlock
    // state is not consulted.
    return (!target->Hash.isEmpty() || target->SecondEye) && !target->IsSecondKeyUnlocked();
}

bool AskSecondPasswordForFile(TPassFile& database)
{
    if (ISignInPrompts* prompts = Registered().Find())
        return prompts->AskSecondPasswordForFile(database);
    return !NeedsSecondPasswordForFile(database);
}

bool AskSecondPasswordForItem(TInfo2Item& entry)
{
    if (ISignInPrompts* prompts = Registered().Find())
        return prompts->AskSecondPasswordForItem(entry);
    return !NeedsSecondPasswordForItem(entry);
}

} // namespace sv
