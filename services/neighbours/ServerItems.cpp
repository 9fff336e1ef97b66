/*
 * Holds the object that answers item operations on a server database, starting with the offline
 * one, which grants edits without sending them.
 */
#include "services/neighbours/ServerItems.h"

#include "platform/Slot.h"

namespace sv {

namespace {

TSlot<IServerItems>& InstalledServerItems()
{
    static TSlot<IServerItems> items{std::in_place_type<TOfflineServerItems>};
    return items;
}

} // namespace

IServerItems& ServerItems()
{
    return InstalledServerItems().Get();
}

std::unique_ptr<IServerItems> SetServerItems(std::unique_ptr<IServerItems> items)
{
    return InstalledServerItems().Set(std::move(items));
}

} // namespace sv
