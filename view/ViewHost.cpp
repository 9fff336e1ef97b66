#include "view/ViewHost.h"

#include "platform/Slot.h"

namespace sv {

namespace {

TSlot<IViewHost>& InstalledHost()
{
    static TSlot<IViewHost> host{std::in_place_type<IViewHost>};
    return host;
}

} // namespace

IViewHost& ViewHost()
{
    return InstalledHost().Get();
}

std::unique_ptr<IViewHost> SetViewHost(std::unique_ptr<IViewHost> host)
{
    return InstalledHost().Set(std::move(host));
}

} // namespace sv
