#pragma once

#include <memory>

namespace sv {

class TInfo2Item;
class TPassFile;

// The second-password prompts of the sign-in windows, which live above the services. The windows register
// the real prompts; tests register fakes.
class ISignInPrompts
{
public:
    virtual ~ISignInPrompts() = default;
    // True without asking when the database has no second password or its key is already unlocked;
    // otherwise the prompt: true after OK, false after Cancel.
    virtual bool AskSecondPasswordForFile(TPassFile& database) = 0;
    // The same for an entry; a link asks for the entry it points to.
    virtual bool AskSecondPasswordForItem(TInfo2Item& entry) = 0;
};

// The registered prompts (nullptr: none) and the one they replace. Without prompts, a second password that
// would have to be asked for counts as cancelled, so nothing protected is handed out unasked.
std::unique_ptr<ISignInPrompts> SetSignInPrompts(std::unique_ptr<ISignInPrompts> prompts);

bool AskSecondPasswordForFile(TPassFile& database);
bool AskSecondPasswordForItem(TInfo2Item& entry);

// Whether the prompt would have to be shown: a second password whose key is not unlocked in this run.
bool NeedsSecondPasswordForFile(const TPassFile& database);
bool NeedsSecondPasswordForItem(const TInfo2Item& entry);

} // namespace sv
