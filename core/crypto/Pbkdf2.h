#pragma once

#include "core/common/SecureBytes.h"

#include <QStringView>

#include <cstdint>
#include <span>

namespace sv {

// PBKDF2 with HMAC-SHA-1 (RFC 8018); 0 iterations means 4096, fewer than 1 otherwise means 1.
SecureBytes PBKDF2HMACSHA1(std::size_t dkLen, std::span<const std::uint8_t> password,
                           std::span<const std::uint8_t> salt, std::int64_t iterations);

// The same over the UTF-8 bytes of both texts.
SecureBytes PBKDF2HMACSHA1Text(std::size_t dkLen, QStringView password, QStringView salt, std::int64_t iterations);

} // namespace sv
