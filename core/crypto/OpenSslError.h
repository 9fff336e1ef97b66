#pragma once

#include <QString>

#include <cstdint>

namespace sv {

// The code of the most recent OpenSSL error of this thread (0 when none), cleared afterwards.
std::uint32_t LastOpenSslError();

// "<operation> failed (NTSTATUS $XXXXXXXX)": the form every platform failure of the cipher layer takes.
QString FormatPlatformError(const QString& operation, std::uint32_t status);

} // namespace sv
