#pragma once

#include "core/common/SecureBytes.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

namespace sv {

// The RFC 4648 alphabet; a character's value is its position in it.
inline constexpr char kBase32Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Upper-cases a to z and drops everything outside the alphabet ("=", blanks, control characters,
// the digits 0, 1, 8, 9, ...) without error, as secrets are typed with spaces and padding.
QString NormalizeBase32(QStringView text);

// 5 bits per character, most significant first; leftover bits at the end (fewer than 8) are dropped.
SecureBytes Base32Decode(QStringView text);

// RFC 4648 without "=" padding.
QString Base32Encode(std::span<const std::uint8_t> bytes);

} // namespace sv
