#pragma once

#include "core/common/DateTimes.h"
#include "services/settings/StorageLocationIds.h"

#include <QString>

namespace sv {

class TMRUItems;
class TMRUItem;
struct TCurFile;

inline constexpr int kMaxRecentDatabases = 20;

// Puts the database first in the recent list, keyed by its display path in portable form, and keeps
// the list at 20 entries. Files of the backup location are never added. Returns the entry, or none.
TMRUItem* AddToRecentList(TMRUItems& items, const TCurFile& file, TDateTime now);

// Removes the entry of that display path; false when there was none.
bool DeleteFromRecentList(TMRUItems& items, const QString& displayPath);

} // namespace sv
