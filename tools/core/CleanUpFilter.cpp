/*
 * Finds the entries that meet the ticked clean-up filters and makes the chosen change to one
 * entry. CleanUpEntries walks the tree through WalkCleanUp, which asks MatchesCleanUp about each
 * readable entry. The changes work on a single entry in memory; asking the question and checking
 * rights are left to the caller.
 */
#include "tools/core/CleanUpFilter.h"

#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"

#include <QCoreApplication>

#include <cmath>

namespace sv {
namespace {

// False means that progress ended the walk. It is passed up through every folder level so that no
// sibling is visited afterwards, while the matches collected so far stay in out. Folders count as
// progress steps but are never matched themselves.
bool WalkCleanUp(const TInfo2Items& items, const TCleanUpFilter& filter, const TCleanUpProgress& progress,
                 std::vector<TInfo2Item*>& out)
{
    for (TInfo2Item& item : items) {
        if (progress && !progress())
            return false;
        if (item.IsGroup) {
            if (!WalkCleanUp(item.SubItems(), filter, progress, out))
                return false;
            continue;
        }
        if (item.CanRead(true) && MatchesCleanUp(item, filter))
            out.push_back(&item);
    }
    return true;
}

} // namespace

bool MatchesCleanUp(const TInfo2Item& entry, const TCleanUpFilter& filter)
{
    // Without this, AND with nothing ticked would match every entry, because all starts as true.
    if (!filter.Any())
        return false;
    bool all = true;
    bool any = false;
    // An unticked filter affects neither result. With expired holding and neverUsed failing, any
    // is true and all is false, so the entry matches under OR but not under AND.
    const auto test = [&](bool ticked, const auto& holds) {
        if (!ticked)
            return;
        const bool result = holds();
        all = all && result;
        any = any || result;
    };
    // The first condition keeps entries without an expiry date out, however late the chosen limit
    // is.
    test(filter.expired, [&] { return entry.EDate < kNoExpiry && entry.EDate <= filter.expiredBefore; });
    test(filter.neverUsed, [&] { return entry.LastAccessed < 1.0; });
    // The limit is inclusive: 10 KB means 10240 bytes or more, and 0 also accepts a total size of
    // 0.
    test(filter.attachments, [&] { return qint64(entry.Attachments().TotalSize()) >= filter.attachmentsKB * 1024; });
    test(filter.customIcon, [&] { return entry.UseCustomImage; });
    // The limit's time of day is cut off: with 45000.75, an access at 45000.0 still matches and
    // one at 45000.3 does not.
    test(filter.notUsed, [&] { return entry.LastAccessed <= std::floor(filter.notUsedAfter); });
    test(filter.withHistory, [&] { return entry.HistoryItems().Count() > 0; });
    return filter.useAnd ? all : any;
}

// The pointers lead to the items in the tree itself, so they must not be used after those items
// are removed.
std::vector<TInfo2Item*> CleanUpEntries(const TInfo2Items& root, const TCleanUpFilter& filter,
                                        const TCleanUpProgress& progress)
{
    std::vector<TInfo2Item*> found;
    WalkCleanUp(root, filter, progress, found);
    return found;
}

void ResetEntryIcon(TInfo2Item& entry)
{
    entry.UseCustomImage = false;
    entry.ImageIndex = -1;
    entry.ImageName.clear();
}

QString CleanUpChangeQuestion(TCleanUpChange change)
{
    switch (change) {
    case TCleanUpChange::Attachments:
        return QCoreApplication::translate(
            "TfrmOldPasswords", "Are you sure you want to delete all file attachments from the selected entries?");
    case TCleanUpChange::History:
        return QCoreApplication::translate(
            "TfrmOldPasswords", "Are you sure you want to delete the change history for the selected entries?");
    case TCleanUpChange::Icon:
        return QCoreApplication::translate("TfrmOldPasswords",
                                           "Are you sure you want to reset the icon for the selected entries?");
    }
    // Reached only by a value outside the enumeration, which gives an empty question.
    return {};
}

void ApplyCleanUpChange(TCleanUpChange change, TInfo2Item& entry)
{
    switch (change) {
    case TCleanUpChange::Attachments:
        entry.Attachments().Clear();
        break;
    case TCleanUpChange::History:
        entry.HistoryItems().Clear();
        break;
    case TCleanUpChange::Icon:
        ResetEntryIcon(entry);
        break;
    }
}

} // namespace sv
