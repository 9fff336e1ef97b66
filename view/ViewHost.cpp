#include "view/ViewHost.h"

namespace sv {

namespace {

std::unique_ptr<IViewHost>& InstalledHost()
{
    static std::unique_ptr<IViewHost> host = std::make_unique<IViewHost>();
    return host;
}

} // namespace

IViewHost& ViewHost()
{
    return *InstalledHost();
}

std::unique_ptr<IViewHost> SetViewHost(std::unique_ptr<IViewHost> host)
{
    std::unique_ptr<IViewHost> previous = std::move(InstalledHost());
    InstalledHost() = host ? std::move(host) : std::make_unique<IViewHost>();
    return previous;
}

} // namespace sv
