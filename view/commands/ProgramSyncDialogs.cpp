#include "view/exchange/SyncDialogs.h"

#include "databases/sync/SelectSync.h"
#include "databases/sync/SyncFiles.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"
#include "view/commands/EditInfoItem.h"
#include "view/searchdialogs/SearchAndReplace.h"

namespace sv {

namespace {

// The dialogs below the view, reached through the views' synchronisation interface.
class TProgramSyncDialogs : public ISyncDialogs
{
public:
    TMainView* ExecuteSelectSync(TMainView& view) override
    {
        std::vector<ISyncView*> others;
        std::vector<TMainView*> views;
        for (ISearchDialogView* tab : view.Host().SearchViews())
            if (auto* other = dynamic_cast<TMainView*>(tab); other && other != &view) {
                others.push_back(other);
                views.push_back(other);
            }
        ISyncView* chosen = sv::ExecuteSelectSync(view, others);
        for (TMainView* other : views)
            if (static_cast<ISyncView*>(other) == chosen)
                return other;
        return nullptr;
    }

    bool ExecuteSyncDatabases(TMainView& first, TMainView& second) override
    {
        return sv::ExecuteSyncDatabases(first, second);
    }

    bool ShowSearchAndReplace(TMainView& view) override
    {
        return sv::ShowSearchAndReplace(
            view, [&view](QWidget* owner, TInfo2Item& item) { return EditInfoItem(owner, view.Changes(), item); });
    }
};

} // namespace

void InstallSyncDialogs()
{
    SetSyncDialogs(std::make_unique<TProgramSyncDialogs>());
}

} // namespace sv
