#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <limits>

namespace sv {

// All from the operating system's generator; failures raise ESecureRandom.
void SecureRandomBytes(void* buffer, qint64 count);
std::uint32_t SecureRandomUInt32();
// Uniform in 0 .. bound - 1, without modulo bias.
std::uint32_t SecureRandomBelow(std::uint32_t bound);
char SecureRandomAnsiChar(QByteArrayView alphabet);

// Uniform in 0 .. bound - 1 from a source of uniform 32-bit values: values past the last whole multiple
// of bound are drawn again, so that no remainder is favoured. Raises ESecureRandom for a bound of 0.
template <typename NextValue>
std::uint32_t UniformBelow(std::uint32_t bound, NextValue&& next);
[[noreturn]] void ThrowZeroRandomBound();

template <typename NextValue>
std::uint32_t UniformBelow(std::uint32_t bound, NextValue&& next)
{
    if (bound == 0)
        ThrowZeroRandomBound();
    if (bound == 1)
        return 0;
    constexpr std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();
    const std::uint32_t limit = largest - largest % bound;
    std::uint32_t value;
    do
        value = next();
    while (value >= limit);
    return value % bound;
}

} // namespace sv
