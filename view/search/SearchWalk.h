#pragma once

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// Every item under items, depth first in index order, a folder after its contents. A set abort flag,
// checked before each item, ends the walk with EAbort: the searches stop between two items.
void WalkSearchItems(const TInfo2Items& items, const bool& abort, const std::function<void(TInfo2Item&)>& visit);

// The same walk taken a few items at a time, with the event loop running in between. It keeps the
// positions of the items, not their addresses, so that a tree changed between two steps only
// changes which items come next and never leaves it with a freed one.
class TSearchWalkCursor
{
public:
    // Visits up to count more items under items, the tree of every step; false once the walk is over.
    bool Step(const TInfo2Items& items, std::size_t count, const std::function<void(TInfo2Item&)>& visit);
    bool Done() const noexcept { return m_done; }

private:
    // The position of the next item at each depth.
    std::vector<qsizetype> m_next{0};
    bool m_done = false;
};

} // namespace sv
