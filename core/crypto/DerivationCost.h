#pragma once

#include <cstdint>

namespace sv {

// Fuzz targets feed key-derivation parameters from their inputs; one input asking for the largest
// cost the readers accept would hold a run for minutes. Fuzz builds therefore let a target cap the
// cost of every derivation (the result then differs from a real one), and the tests built in the
// same tree, which never switch it on, keep deriving the real keys. Other builds have no switch.
#ifdef SV_FUZZ
void LimitDerivationCost();
#endif

struct TArgon2Cost
{
    std::uint32_t TimeCost;
    std::uint32_t MemoryKiB;
    std::uint32_t Parallelism;
};

// The values as given unless the cost is limited.
std::int64_t LimitedIterations(std::int64_t iterations);
TArgon2Cost LimitedArgon2Cost(TArgon2Cost cost);

} // namespace sv
