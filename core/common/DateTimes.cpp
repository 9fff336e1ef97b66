#include "common/DateTimes.h"

#include <cmath>

namespace sv {

int CompareTimes(TDateTime a, TDateTime b)
{
    constexpr double oneSecond = 1.0 / 86400.0;
    if (std::fabs(a - b) < oneSecond)
        return 0;
    return a < b ? -1 : 1;
}

} // namespace sv
