#pragma once

#include "platform/x11/X11Display.h"

#include <cstdint>
#include <optional>

namespace sv::x11 {

// Milliseconds since the last input the X server saw, from its screen-saver extension; none without a
// connection or without the extension.
std::optional<std::uint32_t> X11IdleMilliseconds(const TX11Display& display);

} // namespace sv::x11
