#pragma once

namespace sv {

// Date-times are day numbers since 30 December 1899.
using TDateTime = double;

// 0 when a and b lie less than a second apart, -1 when a is earlier, 1 when later.
int CompareTimes(TDateTime a, TDateTime b);

} // namespace sv
