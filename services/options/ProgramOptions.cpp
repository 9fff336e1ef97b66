/*
 * Defines the one program-wide options object and builds the top bar's built-in layout.
 */
#include "services/options/ProgramOptions.h"

namespace sv {

TProgramOptions ProgramOptions;

TTopBarLayout BuiltInTopBarLayout()
{
    constexpr std::array<std::int32_t, kTopBarSlots> ids = {1,  2,  3,  4,  5,  6,  24, 22, 7,  8,  11, 9, 16,
                                                            10, 25, 12, 13, 14, 15, 17, 23, 18, 19, 20, 21};
    constexpr std::array<int, 10> visibleSlots = {6, 9, 10, 11, 18, 20, 22, 23, 24, 25};
    TTopBarLayout layout;
    for (int i = 0; i < kTopBarSlots; ++i)
        layout[i].Id = ids[i];
    // Slots count from 1: slot 9 is layout[8], which has Id 7 and starts visible.
    for (const int slot : visibleSlots)
        layout[slot - 1].Visible = true;
    return layout;
}

} // namespace sv
