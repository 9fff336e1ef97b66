/*
 * Code above the view dialogs is handed to the views through an interface, so that they can open
 * the synchronisation and replace dialogs without including them. InstallSyncDialogs registers the
 * one implementation, whose methods forward to free functions of the same names.
 */
#include "view/exchange/SyncDialogs.h"

#include "databases/sync/SelectSync.h"
#include "databases/sync/SyncFiles.h"
#include "databases/sync/SyncView.h"
#include "view/ViewHost.h"
#include "view/commands/EditInfoItem.h"
#include "view/searchdialogs/SearchAndReplace.h"
#include "view/searchdialogs/SearchDialogView.h"

namespace sv {

namespace {

// The dialogs below the view, reached through the views' synchronisation interface.
class TProgramSyncDialogs : public ISyncDialogs
{
public:
    ISyncView* ExecuteSelectSync(ISyncView& view, IViewHost& host) override
    {
        std::vector<ISyncView*> others;
        // The cross-cast passes over tabs that offer no synchronisation, and the view itself is
        // left out as its own partner.
        for (ISearchDialogView* tab : host.SearchViews())
            if (auto* other = dynamic_cast<ISyncView*>(tab); other && other != &view)
                others.push_back(other);
        return sv::ExecuteSelectSync(view, others);
    }

    bool ExecuteSyncDatabases(ISyncView& first, ISyncView& second) override
    {
        // The sv:: prefix is needed: without it the method would call itself without end.
        return sv::ExecuteSyncDatabases(first, second);
    }

    bool ShowSearchAndReplace(ISyncView& view, IViewDatabase& database) override
    {
        // The callback holds the database by reference, so it must not outlive it.
        return sv::ShowSearchAndReplace(
            view, [&database](QWidget* owner, TInfo2Item& item) { return EditInfoItem(owner, database, item); });
    }
};

} // namespace

void InstallSyncDialogs()
{
    SetSyncDialogs(std::make_unique<TProgramSyncDialogs>());
}

} // namespace sv
