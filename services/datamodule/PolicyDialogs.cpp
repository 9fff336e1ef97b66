/*
 * Holds the registered policy dialogs and the file record lookup in function-local statics, so
 * they are ready whenever the first caller registers or asks.
 */
#include "services/datamodule/PolicyDialogs.h"

#include "platform/Slot.h"

namespace sv {
namespace {

TSlot<IPolicyDialogs>& Registered()
{
    static TSlot<IPolicyDialogs> dialogs;
    return dialogs;
}

TFileRecordOfEntry& FileRecordLookup()
{
    static TFileRecordOfEntry lookup;
    return lookup;
}

} // namespace

std::unique_ptr<IPolicyDialogs> SetPolicyDialogs(std::unique_ptr<IPolicyDialogs> dialogs)
{
    return Registered().Set(std::move(dialogs));
}

IPolicyDialogs* PolicyDialogs()
{
    return Registered().Find();
}

bool ShowSealQuery(TInfo2Item& entry)
{
    IPolicyDialogs* dialogs = PolicyDialogs();
    // False without dialogs, so CheckItemPolicy treats the seal as unbroken and aborts.
    return dialogs && dialogs->ShowSealQuery(entry);
}

void SetFileRecordOfEntry(TFileRecordOfEntry lookup)
{
    FileRecordLookup() = std::move(lookup);
}

const TCurFile* FileRecordOfEntry(const TInfo2Item& entry)
{
    // Tested first because calling an empty std::function throws std::bad_function_call.
    return FileRecordLookup() ? FileRecordLookup()(entry) : nullptr;
}

} // namespace sv
