#pragma once

#include "core/common/DateTimes.h"

#include <QString>

#include <functional>
#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// The clean-up's filters with their values, and how the ticked ones combine.
struct TCleanUpFilter
{
    bool expired = false;
    TDateTime expiredBefore = 0;
    bool neverUsed = false;
    bool attachments = false;
    qint64 attachmentsKB = 10;
    bool notUsed = false;
    TDateTime notUsedAfter = 0;
    bool customIcon = false;
    bool withHistory = false;
    bool useAnd = false;

    bool Any() const noexcept { return expired || neverUsed || attachments || notUsed || customIcon || withHistory; }
};

// Whether the entry meets the ticked filters: AND needs every ticked one, OR any; none ticked matches nothing.
bool MatchesCleanUp(const TInfo2Item& entry, const TCleanUpFilter& filter);

// Called before each item of the walk; false ends it quietly with what was found.
using TCleanUpProgress = std::function<bool()>;

// The readable entries that match, walked through the folders in tree order.
std::vector<TInfo2Item*> CleanUpEntries(const TInfo2Items& root, const TCleanUpFilter& filter,
                                        const TCleanUpProgress& progress = {});

// The entry's custom icon given up for its type's own.
void ResetEntryIcon(TInfo2Item& entry);

// The changes the clean-up makes to every ticked entry, and the question asked before.
enum class TCleanUpChange { Attachments, History, Icon };
QString CleanUpChangeQuestion(TCleanUpChange change);
// Removes all attachments or all history versions, or resets the custom icon.
void ApplyCleanUpChange(TCleanUpChange change, TInfo2Item& entry);

} // namespace sv
