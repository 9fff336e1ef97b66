/*
 * Reads OpenSSL's error queue and words a failure; reading empties the queue, so the code must be
 * fetched once and kept.
 */
#include "core/crypto/OpenSslError.h"

#include <openssl/err.h>

namespace sv {

std::uint32_t LastOpenSslError()
{
    const auto code = static_cast<std::uint32_t>(ERR_peek_last_error());
    ERR_clear_error();
    return code;
}

QString FormatPlatformError(const QString& operation, std::uint32_t status)
{
    // Status 10 becomes 0000000A.
    const QString hex = QString::number(status, 16).rightJustified(8, QLatin1Char('0')).toUpper();
    return QStringLiteral("%1 failed (NTSTATUS $%2)").arg(operation, hex);
}

} // namespace sv
