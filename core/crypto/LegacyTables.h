#pragma once

#include <array>
#include <cstdint>

namespace sv::legacy {

// The fixed values of the legacy derivation: stored keys depend on them, so they never change.
extern const std::array<std::uint8_t, 256> kSeedTable;
constexpr std::uint32_t kInitialWord = 0x56F0CBFF;
constexpr std::uint32_t kRoundConstant0 = 0x4CAF626F;
constexpr std::uint32_t kRoundConstant1 = 0x06C11EDC;

} // namespace sv::legacy
