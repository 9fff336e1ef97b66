#pragma once

#include <cstdint>
#include <functional>

namespace sv {

// Milliseconds on a clock that wraps around at 2^32; only differences (as unsigned numbers) mean
// anything.
using TTickCountSource = std::function<std::uint32_t()>;

std::uint32_t TickCount();
// Tests put a clock of their own here; nullptr goes back to the steady clock.
void SetTickCountSource(TTickCountSource source);

} // namespace sv
