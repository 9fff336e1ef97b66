#include "services/neighbours/ServerItems.h"

namespace sv {

namespace {

std::unique_ptr<IServerItems>& Installed()
{
    static std::unique_ptr<IServerItems> items = std::make_unique<TOfflineServerItems>();
    return items;
}

} // namespace

IServerItems& ServerItems()
{
    return *Installed();
}

std::unique_ptr<IServerItems> SetServerItems(std::unique_ptr<IServerItems> items)
{
    if (!items)
        items = std::make_unique<TOfflineServerItems>();
    std::swap(Installed(), items);
    return items;
}

} // namespace sv
