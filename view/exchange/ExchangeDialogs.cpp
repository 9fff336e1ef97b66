/*
 * Holds the replaceable dialog objects for exchange and synchronisation, one slot for each
 * interface. Callers go through the accessor functions, and the setters swap the object behind
 * them. The base classes are themselves the defaults, so an implementation that overrides only
 * some methods keeps the message for the rest.
 */
#include "view/exchange/ExchangeDialogs.h"
#include "view/exchange/SyncDialogs.h"

#include "platform/Slot.h"
#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {

namespace {

// The local static is built on first use, so installing dialogs does not depend on the
// initialisation order of other source files.
TSlot<IExchangeDialogs>& ExchangeSlot()
{
    static TSlot<IExchangeDialogs> slot{std::in_place_type<IExchangeDialogs>};
    return slot;
}

TSlot<ISyncDialogs>& SyncSlot()
{
    static TSlot<ISyncDialogs> slot{std::in_place_type<ISyncDialogs>};
    return slot;
}

} // namespace

// The target folder stays as passed, and false tells the caller that nothing was imported.
bool IExchangeDialogs::RunImportWizard(IEntryEditorView&, TInfo2Items*&)
{
    ShowFeatureNotAvailable();
    return false;
}

void IExchangeDialogs::RunExportWizard(IEntryEditorView&, TInfo2Items*)
{
    ShowFeatureNotAvailable();
}

void IExchangeDialogs::PrintFolderEntries(IEntryEditorView&, TInfo2Items&)
{
    ShowFeatureNotAvailable();
}

void IExchangeDialogs::PrintSelectedEntries(IEntryEditorView&, const std::vector<TInfo2Item*>&)
{
    ShowFeatureNotAvailable();
}

void IExchangeDialogs::PrintFavoriteEntries(IEntryEditorView&)
{
    ShowFeatureNotAvailable();
}

IExchangeDialogs& ExchangeDialogs()
{
    return ExchangeSlot().Get();
}

std::unique_ptr<IExchangeDialogs> SetExchangeDialogs(std::unique_ptr<IExchangeDialogs> dialogs)
{
    return ExchangeSlot().Set(std::move(dialogs));
}

// Null is also the answer when the user chooses no database, so callers need no separate case.
ISyncView* ISyncDialogs::ExecuteSelectSync(ISyncView&, IViewHost&)
{
    ShowFeatureNotAvailable();
    return nullptr;
}

bool ISyncDialogs::ExecuteSyncDatabases(ISyncView&, ISyncView&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool ISyncDialogs::ShowSearchAndReplace(ISyncView&, IViewDatabase&)
{
    ShowFeatureNotAvailable();
    return false;
}

ISyncDialogs& SyncDialogs()
{
    return SyncSlot().Get();
}

std::unique_ptr<ISyncDialogs> SetSyncDialogs(std::unique_ptr<ISyncDialogs> dialogs)
{
    return SyncSlot().Set(std::move(dialogs));
}

} // namespace sv
