#pragma once

#include "databases/core/sync/SyncActions.h"

#include <QString>

#include <array>
#include <vector>

namespace sv {

class TInfo2Item;
class TPassFile;

// One difference row: the item of each database (none when it has no counterpart there), the difference
// score of a modified pair, the action and the check box.
struct TSyncNodeData
{
    TInfo2Item* Item1 = nullptr;
    TInfo2Item* Item2 = nullptr;
    int Value = 0;
    int Action = kSyncSkip;
    bool Checked = false;
};

// The differences between two open databases by fingerprint, in the three groups moved, non-existing
// and modified, each in the order it was found.
class TSyncDifferences
{
public:
    static constexpr std::array<TSyncGroup, 3> kGroups{TSyncGroup::Moved, TSyncGroup::Missing, TSyncGroup::Modified};

    // Empties the groups and compares the databases again, with the initial actions.
    void Build(const TPassFile& first, const TPassFile& second);
    // The recommended actions: updates by the time with a second's tolerance, deletes of items whose
    // counterpart lies in the other recycle bin. Moved rows keep theirs.
    void RecommendActions(const TPassFile& first, const TPassFile& second);

    std::vector<TSyncNodeData>& Rows(TSyncGroup group) { return m_rows[Index(group)]; }
    const std::vector<TSyncNodeData>& Rows(TSyncGroup group) const { return m_rows[Index(group)]; }
    int Count() const;
    int CheckedCount() const;

private:
    static std::size_t Index(TSyncGroup group);
    std::array<std::vector<TSyncNodeData>, 3> m_rows;
};

} // namespace sv
