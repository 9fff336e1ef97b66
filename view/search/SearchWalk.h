#pragma once

#include <functional>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// Every item under items, depth first in index order, a folder after its contents. A set abort flag,
// checked before each item, ends the walk with EAbort: the searches stop between two items.
void WalkSearchItems(const TInfo2Items& items, const bool& abort, const std::function<void(TInfo2Item&)>& visit);

} // namespace sv
