#pragma once

#include <cmath>

namespace sv {

// Percentages of the generator's weights round half to even, as the saved templates expect.
inline int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace sv
