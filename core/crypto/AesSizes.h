#pragma once

#include <cstddef>

namespace sv {

// The sizes of the AES forms our streams and strings are sealed in.
inline constexpr std::size_t kAesBlockSize = 16;
inline constexpr std::size_t kGcmNonceSize = 12;
inline constexpr std::size_t kGcmTagSize = 16;

} // namespace sv
