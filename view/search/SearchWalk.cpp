#include "view/search/SearchWalk.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"

#include <vector>

namespace sv {

void WalkSearchItems(const TInfo2Items& items, const bool& abort, const std::function<void(TInfo2Item&)>& visit)
{
    // Without recursion: a hostile nesting depth cannot exhaust the stack.
    struct TLevel
    {
        const TInfo2Items* Items;
        qsizetype Next;
        TInfo2Item* Folder;
    };
    std::vector<TLevel> pending{{&items, 0, nullptr}};
    while (!pending.empty()) {
        TLevel& level = pending.back();
        if (level.Next >= level.Items->Count()) {
            TInfo2Item* folder = level.Folder;
            pending.pop_back();
            if (folder)
                visit(*folder);
            continue;
        }
        if (abort)
            throw EAbort();
        TInfo2Item* item = (*level.Items)[level.Next++];
        if (item->IsGroup)
            pending.push_back({&item->SubItems(), 0, item});
        else
            visit(*item);
    }
}

} // namespace sv
