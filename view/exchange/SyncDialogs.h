#pragma once

#include <memory>

namespace sv {

class ISyncView;
class IViewDatabase;
class IViewHost;

// The synchronisation of two open databases and the search and replace. The program installs the real
// dialogs; without them each stand-in tells the user that the feature is not available and reports no
// change.
class ISyncDialogs
{
public:
    virtual ~ISyncDialogs() = default;
    // The other open database to synchronise with, among the host's views; none when the user chose none.
    virtual ISyncView* ExecuteSelectSync(ISyncView& view, IViewHost& host);
    // True when either database changed.
    virtual bool ExecuteSyncDatabases(ISyncView& first, ISyncView& second);
    // True when the database changed; an entry opened from the results is edited through database.
    virtual bool ShowSearchAndReplace(ISyncView& view, IViewDatabase& database);
};

ISyncDialogs& SyncDialogs();
// Installs a replacement (nullptr: the stand-ins) and returns the one it replaces.
std::unique_ptr<ISyncDialogs> SetSyncDialogs(std::unique_ptr<ISyncDialogs> dialogs);
// Installs the synchronisation dialogs and the search and replace.
void InstallSyncDialogs();

} // namespace sv
