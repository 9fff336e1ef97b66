#pragma once

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "services/neighbours/SignInPrompts.h"

#include <QString>

namespace sv::test {

// Second-password prompts that, when one is needed, enter the password the test gives (none: the user
// cancels).
class EnteringPrompts : public ISignInPrompts
{
public:
    QString Password;
    int Asks = 0;

    bool AskSecondPasswordForFile(TPassFile& database) override
    {
        if (!NeedsSecondPasswordForFile(database))
            return true;
        ++Asks;
        return !Password.isEmpty() && database.CheckSecondKey(Password);
    }
    bool AskSecondPasswordForItem(TInfo2Item& entry) override
    {
        if (!NeedsSecondPasswordForItem(entry))
            return true;
        ++Asks;
        return !Password.isEmpty() && entry.CheckSecondKey(Password);
    }
};

} // namespace sv::test
