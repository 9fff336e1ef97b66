#include "view/search/SearchWalk.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"

#include <limits>

namespace sv {
namespace {

// Without recursion: a hostile nesting depth cannot exhaust the stack.
struct TWalkLevel
{
    const TInfo2Items* Items;
    qsizetype Next;
    TInfo2Item* Folder;
};

// Walks from the levels given until no item is left (true) or stop() says so before an item (false).
template <typename Stop>
bool WalkLevels(std::vector<TWalkLevel>& pending, Stop&& stop, const std::function<void(TInfo2Item&)>& visit)
{
    while (!pending.empty()) {
        TWalkLevel& level = pending.back();
        if (level.Next >= level.Items->Count()) {
            TInfo2Item* folder = level.Folder;
            pending.pop_back();
            if (folder)
                visit(*folder);
            continue;
        }
        if (stop())
            return false;
        TInfo2Item* item = (*level.Items)[level.Next++];
        if (item->IsGroup)
            pending.push_back({&item->SubItems(), 0, item});
        else
            visit(*item);
    }
    return true;
}

} // namespace

void WalkSearchItems(const TInfo2Items& items, const bool& abort, const std::function<void(TInfo2Item&)>& visit)
{
    std::vector<TWalkLevel> pending{{&items, 0, nullptr}};
    if (!WalkLevels(
            pending, [&abort] { return abort; }, visit))
        throw EAbort();
}

bool TSearchWalkCursor::Step(const TInfo2Items& items, std::size_t count, const std::function<void(TInfo2Item&)>& visit)
{
    if (m_done)
        return false;
    // The folders down to the next item, found again by their positions.
    std::vector<TWalkLevel> pending{{&items, m_next[0], nullptr}};
    for (std::size_t depth = 1; depth < m_next.size(); ++depth) {
        const TWalkLevel& above = pending.back();
        const qsizetype at = above.Next - 1;
        if (at < 0 || at >= above.Items->Count() || !(*above.Items)[at]->IsGroup)
            break;
        TInfo2Item* folder = (*above.Items)[at];
        pending.push_back({&folder->SubItems(), m_next[depth], folder});
    }
    std::size_t left = count;
    m_done = WalkLevels(
        pending, [&left] { return left-- == 0; }, visit);
    m_next.clear();
    for (const TWalkLevel& level : pending)
        m_next.push_back(level.Next);
    if (m_next.empty())
        m_next.push_back(std::numeric_limits<qsizetype>::max());
    return !m_done;
}

} // namespace sv
