#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace sv {

// All from the operating system's generator; failures raise ESecureRandom.
void SecureRandomBytes(void* buffer, qint64 count);
std::uint32_t SecureRandomUInt32();
// Uniform in 0 .. bound - 1, without modulo bias.
std::uint32_t SecureRandomBelow(std::uint32_t bound);
char SecureRandomAnsiChar(QByteArrayView alphabet);

} // namespace sv
