/*
 * Keeps the single host that the item operations call, in a slot that ItemHost reads and
 * SetItemHost replaces. The default browser lookup lists the installed browsers anew on each call.
 */
#include "databases/items/ItemHost.h"

#include "platform/Slot.h"
#include "services/browsers/Browsers.h"
#include "services/options/ProgramOptions.h"

#include <QStringList>

namespace sv {

namespace {

TSlot<IItemHost>& InstalledHost()
{
    // Starts with a plain IItemHost, whose methods mostly do nothing.
    static TSlot<IItemHost> host{std::in_place_type<IItemHost>};
    return host;
}

} // namespace

QString IItemHost::PrimaryBrowserCommand()
{
    QStringList browsers;
    GetInstalledBrowsers(browsers);
    return BrowserValue(browsers, ProgramOptions.PrimaryBrowser);
}

IItemHost& ItemHost()
{
    return InstalledHost().Get();
}

std::unique_ptr<IItemHost> SetItemHost(std::unique_ptr<IItemHost> host)
{
    return InstalledHost().Set(std::move(host));
}

} // namespace sv
