#include "services/datamodule/PolicyDialogs.h"

namespace sv {
namespace {

std::unique_ptr<IPolicyDialogs>& Registered()
{
    static std::unique_ptr<IPolicyDialogs> dialogs;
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
    std::unique_ptr<IPolicyDialogs> previous = std::move(Registered());
    Registered() = std::move(dialogs);
    return previous;
}

IPolicyDialogs* PolicyDialogs()
{
    return Registered().get();
}

bool ShowSealQuery(TInfo2Item& entry)
{
    IPolicyDialogs* dialogs = PolicyDialogs();
    return dialogs && dialogs->ShowSealQuery(entry);
}

void SetFileRecordOfEntry(TFileRecordOfEntry lookup)
{
    FileRecordLookup() = std::move(lookup);
}

const TCurFile* FileRecordOfEntry(const TInfo2Item& entry)
{
    return FileRecordLookup() ? FileRecordLookup()(entry) : nullptr;
}

} // namespace sv
