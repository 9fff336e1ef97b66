#include "databases/items/MassAccessGuard.h"

#include "databases/prompts/PermissionDialog.h"
#include "ui/base/TickCount.h"

namespace sv {

namespace {

const TInfo2Item* g_lastUsedItem = nullptr;
std::uint32_t g_lastUsedTick = 0;
QString g_lastUsedField;

} // namespace

const TInfo2Item* LastUsedItem()
{
    return g_lastUsedItem;
}

std::uint32_t LastUsedTick()
{
    return g_lastUsedTick;
}

bool IsMassAccess(const TInfo2Item* item)
{
    // By identity: an empty item is no wildcard, it differs from every entry.
    const bool different = item != g_lastUsedItem;
    // Unsigned, so that the difference stays right when the tick count wraps around.
    const std::uint32_t elapsed = TickCount() - g_lastUsedTick;
    return different && elapsed < MassAccessInterval;
}

bool CheckMassAccess(const TInfo2Item* item)
{
    return !IsMassAccess(item) || AskAccessPermission();
}

QString LastUsedItemField()
{
    return g_lastUsedField;
}

void SetLastUsedItem(const TInfo2Item* item, const QString& field)
{
    g_lastUsedItem = item;
    g_lastUsedField = field;
    g_lastUsedTick = TickCount();
}

} // namespace sv
