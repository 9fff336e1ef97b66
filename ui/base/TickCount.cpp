/*
 * Supplies a 32-bit millisecond counter from a replaceable source, or from the steady clock when
 * none is set.
 */
#include "ui/base/TickCount.h"

#include <chrono>

namespace sv {

namespace {
TTickCountSource& Source()
{
    static TTickCountSource source;
    return source;
}
} // namespace

std::uint32_t TickCount()
{
    if (Source())
        return Source()();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Keeps the low 32 bits, so the count wraps about every 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickCountSource(TTickCountSource source)
{
    Source() = std::move(source);
}

} // namespace sv
