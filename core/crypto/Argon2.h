#pragma once

#include "core/common/SecureBytes.h"

#include <QStringView>

#include <cstdint>
#include <span>

namespace sv {

// Argon2id version 1.3 (RFC 9106). Invalid arguments raise EArgumentException; a memory request
// that cannot be met raises std::bad_alloc.
SecureBytes Argon2idHash(int tagLength, std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                         std::span<const std::uint8_t> secret, std::span<const std::uint8_t> associatedData,
                         std::uint32_t timeCost, std::uint32_t memoryKiB, std::uint32_t parallelism);

SecureBytes Argon2idDerive(int tagLength, std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                           std::uint32_t timeCost, std::uint32_t memoryKiB, std::uint32_t parallelism);

// Over the UTF-8 bytes of both texts.
SecureBytes Argon2idText(int tagLength, QStringView password, QStringView salt, std::uint32_t timeCost,
                         std::uint32_t memoryKiB, std::uint32_t parallelism);

} // namespace sv
