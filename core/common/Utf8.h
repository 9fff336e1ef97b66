#pragma once

#include "core/common/SecureBytes.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace sv {

// UTF-8 without BOM, straight into wiping storage.
SecureBytes ToUtf8(QStringView text);

// Nothing when the bytes are not valid UTF-8 (no silent replacement characters).
std::optional<QString> FromUtf8Strict(std::span<const std::uint8_t> bytes);

// True when the bytes are well-formed UTF-8 with no surrogate and no noncharacter: at least as
// strict as FromUtf8Strict, so text it passes decodes there too, piece by piece at any ASCII byte.
bool IsStrictUtf8(std::span<const std::uint8_t> bytes) noexcept;

} // namespace sv
