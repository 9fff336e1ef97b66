/*
 * Compares two databases by fingerprint and sorts the differences into moved, missing and modified
 * rows. Build leaves the work to a TBuilder, which indexes the second tree when constructed, then
 * walks the first tree against that index and the second against the index made on the way. The
 * walks cannot change places, since the second needs the complete index of the first.
 * RecommendActions works on finished rows and replaces the actions of the modified and missing
 * ones.
 */
#include "databases/core/sync/SyncDifferences.h"

#include "databases/core/sync/FingerprintIndex.h"

#include "core/common/DateTimes.h"
#include "core/compare/ItemComparison.h"
#include "core/model/PassFile.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace sv {

namespace {

QStringView ParentFingerprint(const TInfo2Item& item)
{
    const TInfo2Item* parent = item.ParentItem();
    // An item at the top level gives an empty view, so two top-level items count as lying in the
    // same place.
    return parent ? QStringView(parent->FingerPrint) : QStringView();
}

using TPairKey = std::pair<const TInfo2Item*, const TInfo2Item*>;

// Two walks: the first tree, against the index of the second, indexing the first on the way; then the
// second against that index. Large databases do not fit the processor's caches, so every further pass
// over the items would cost as much again.
class TBuilder
{
public:
    TBuilder(TSyncDifferences& rows, const TPassFile& first, const TPassFile& second) : m_rows(rows)
    {
        m_first.Reserve(first.EntriesCount());
        m_second.Reserve(second.EntriesCount());
        m_second.AddTree(second.Passwords(), true);
    }

    void Run(const TPassFile& first, const TPassFile& second)
    {
        WalkFirst(first.Passwords(), false);
        WalkSecond(second.Passwords());
    }

private:
    void AddRow(TSyncGroup group, TSyncNodeData row)
    {
        std::vector<TSyncNodeData>& rows = m_rows.Rows(group);
        if (group == TSyncGroup::Moved && !m_movedPairs.insert({row.Item1, row.Item2}).second)
            return;
        // The size before the push is the index the new row will get: with two rows listed, the
        // third is noted as 2.
        if (group == TSyncGroup::Modified && !m_modifiedRows.try_emplace({row.Item1, row.Item2}, rows.size()).second)
            return;
        rows.push_back(row);
    }

    // The items of the first tree that take part: a moved row unless a folder around it moved, a missing
    // or a modified one.
    void WalkFirst(const TInfo2Items& level, bool insideMoved)
    {
        for (TInfo2Item& item : level) {
            if (!TFingerprintIndex::TakesPart(item)) {
                // Indexed with all its contents although it gets no row; otherwise WalkSecond
                // would take the counterparts for missing and offer to add them again.
                m_first.Add(item, false);
                if (item.IsGroup)
                    m_first.AddTree(item.SubItems(), false);
                continue;
            }
            m_first.Add(item, true);
            const TFingerprintIndex::TEntry match = m_second.Find(item.FingerPrint);
            bool moved = false;
            // Folders are compared by fingerprint, not by title, so renaming a folder moves
            // nothing.
            if (!insideMoved && match.TakesPart &&
                ParentFingerprint(item).compare(ParentFingerprint(*match.Item), Qt::CaseInsensitive) != 0) {
                // The side with the older item follows the newer one: changed at 10:00 here and at
                // 12:00 in the second database, the first one moves. Equal times move the second.
                AddRow(TSyncGroup::Moved,
                       {&item, match.Item, 0, match.Item->CDate() > item.CDate() ? kSyncMoveFirst : kSyncMoveSecond,
                        false});
                moved = true;
            }
            // No entry at all means missing. An entry that does not take part gives no row, as the
            // item exists but must be left alone.
            if (match.Item == nullptr) {
                AddRow(TSyncGroup::Missing, {&item, nullptr, 0, kSyncAddToSecond, true});
            } else if (match.TakesPart) {
                // Independent of the test for a move, so one pair can have both a moved and a
                // modified row.
                const int score = CountDifferences(item, *match.Item);
                if (score > 0)
                    AddRow(TSyncGroup::Modified,
                           {&item, match.Item, score,
                            item.CDate() > match.Item->CDate() ? kSyncUpdateSecond : kSyncUpdateFirst, false});
            }
            if (item.IsGroup)
                WalkFirst(item.SubItems(), insideMoved || moved);
        }
    }

    void WalkSecond(const TInfo2Items& level)
    {
        for (TInfo2Item& item : level) {
            // The contents can be skipped as well, because nothing inside an excluded folder takes
            // part.
            if (!TFingerprintIndex::TakesPart(item))
                continue;
            const TFingerprintIndex::TEntry match = m_first.Find(item.FingerPrint);
            if (match.Item == nullptr) {
                AddRow(TSyncGroup::Missing, {nullptr, &item, 0, kSyncAddToFirst, true});
            } else if (match.TakesPart) {
                std::vector<TSyncNodeData>& modified = m_rows.Rows(TSyncGroup::Modified);
                if (m_second.IsFirstWithItsFingerprint(item)) {
                    // Compared from the first side already: a listed pair keeps its action and is
                    // unchecked again.
                    if (const auto known = m_modifiedRows.find(TPairKey{match.Item, &item});
                        known != m_modifiedRows.end())
                        modified[known->second].Checked = false;
                } else {
                    // A later item with a repeated fingerprint is never returned by m_second.Find,
                    // so WalkFirst did not compare it. If the second tree holds X twice, the first
                    // X was paired there and the other is compared here.
                    const int score = CountDifferences(*match.Item, item);
                    if (score > 0)
                        AddRow(TSyncGroup::Modified,
                               {match.Item, &item, score,
                                match.Item->CDate() > item.CDate() ? kSyncUpdateSecond : kSyncUpdateFirst, false});
                }
            }
            if (item.IsGroup)
                WalkSecond(item.SubItems());
        }
    }

    TSyncDifferences& m_rows;
    TFingerprintIndex m_first;
    TFingerprintIndex m_second;
    // The pairs already listed, the modified ones with their row.
    std::set<TPairKey> m_movedPairs;
    // Holds indexes rather than pointers, as the rows may move in memory when their vector grows.
    std::map<TPairKey, std::size_t> m_modifiedRows;
};

} // namespace

std::size_t TSyncDifferences::Index(TSyncGroup group)
{
    // The group values are negative and in display order neither rising nor falling, so they are
    // mapped to places 0 to 2 by hand.
    switch (group) {
    case TSyncGroup::Moved:
        return 0;
    case TSyncGroup::Missing:
        return 1;
    case TSyncGroup::Modified:
        break;
    }
    return 2;
}

void TSyncDifferences::Build(const TPassFile& first, const TPassFile& second)
{
    for (std::vector<TSyncNodeData>& rows : m_rows)
        rows.clear();
    // The rows keep pointers to the items of both trees, so they can be used only as long as those
    // items exist.
    TBuilder(*this, first, second).Run(first, second);
}

void TSyncDifferences::RecommendActions(const TPassFile& first, const TPassFile& second)
{
    for (TSyncNodeData& row : Rows(TSyncGroup::Modified)) {
        // A negative order makes the second item the source, a positive one the first. Equal times
        // give no direction, so the row is skipped and unchecked, whereas Build proposes updating
        // the first.
        const int order = CompareTimes(row.Item1->CDate(), row.Item2->CDate());
        row.Action = order < 0 ? kSyncUpdateFirst : order > 0 ? kSyncUpdateSecond : kSyncSkip;
        row.Checked = order != 0;
    }
    // Without missing rows the recycle bins need not be indexed.
    if (Rows(TSyncGroup::Missing).empty())
        return;
    const TFingerprintIndex firstBin(first.TrashCan());
    const TFingerprintIndex secondBin(second.TrashCan());
    for (TSyncNodeData& row : Rows(TSyncGroup::Missing)) {
        // An item found in the other side's bin was deleted there, so it is deleted here too; one
        // that is not there is taken for new and added. An item only in the first database is
        // looked up in the second bin, and the reverse.
        if (row.Item1 != nullptr)
            row.Action = secondBin.Contains(row.Item1->FingerPrint) ? kSyncDelete : kSyncAddToSecond;
        else
            row.Action = firstBin.Contains(row.Item2->FingerPrint) ? kSyncDelete : kSyncAddToFirst;
        row.Checked = true;
    }
}

int TSyncDifferences::Count() const
{
    int count = 0;
    for (const std::vector<TSyncNodeData>& rows : m_rows)
        count += static_cast<int>(rows.size());
    return count;
}

int TSyncDifferences::CheckedCount() const
{
    int count = 0;
    for (const std::vector<TSyncNodeData>& rows : m_rows)
        count +=
            static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const TSyncNodeData& r) { return r.Checked; }));
    return count;
}

} // namespace sv
