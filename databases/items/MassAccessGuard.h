#pragma once

#include <QString>

#include <cstdint>

namespace sv {

class TInfo2Item;

// Using a different entry less than this long after the last one asks the user for permission first.
inline constexpr std::uint32_t MassAccessInterval = 4000;

// The entry that was copied or typed last (compared by identity only, never followed), and when.
const TInfo2Item* LastUsedItem();
std::uint32_t LastUsedTick();

// True when using item now would be a different entry within MassAccessInterval of the last one; no item
// counts as different from any entry. The tick counts are subtracted as unsigned 32-bit numbers.
bool IsMassAccess(const TInfo2Item* item);
// Asks AskAccessPermission when IsMassAccess(item); true when the use may go on.
bool CheckMassAccess(const TInfo2Item* item);
// Makes item the last used one, now; its field, when one was named, is kept beside it.
void SetLastUsedItem(const TInfo2Item* item, const QString& field = {});
// The field of the last used entry that was used (an encrypted file's record), empty when none was named.
QString LastUsedItemField();

} // namespace sv
