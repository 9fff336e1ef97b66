#include "core/crypto/DerivationCost.h"

#include <algorithm>
#include <atomic>

namespace sv {

#ifdef SV_FUZZ
namespace {

std::atomic<bool> g_limited{false};

constexpr std::int64_t kLimitedIterations = 16;
constexpr std::uint32_t kLimitedMemoryKiB = 64;

} // namespace

void LimitDerivationCost()
{
    g_limited = true;
}

std::int64_t LimitedIterations(std::int64_t iterations)
{
    return g_limited ? std::min(iterations, kLimitedIterations) : iterations;
}

TArgon2Cost LimitedArgon2Cost(TArgon2Cost cost)
{
    if (!g_limited)
        return cost;
    // Too little memory for the lanes stays too little, so the error path is fuzzed as it is.
    const std::uint32_t memory = cost.MemoryKiB < 8 * cost.Parallelism
                                     ? cost.MemoryKiB
                                     : std::max(std::min(cost.MemoryKiB, kLimitedMemoryKiB), 8 * cost.Parallelism);
    return {std::min<std::uint32_t>(cost.TimeCost, 1), memory, cost.Parallelism};
}
#else
std::int64_t LimitedIterations(std::int64_t iterations)
{
    return iterations;
}

TArgon2Cost LimitedArgon2Cost(TArgon2Cost cost)
{
    return cost;
}
#endif

} // namespace sv
