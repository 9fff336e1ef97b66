#pragma once

#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;
class TMainView;

// Sets the folder and the list rows that the view sees as selected, until the lists land.
void SetStubSelection(const TMainView& view, TInfo2Items* folder, std::vector<TInfo2Item*> items);

} // namespace sv
