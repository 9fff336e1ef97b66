/*
 * Fills buffers with RAND_bytes and builds the smaller draws on that: four bytes make an integer,
 * integers make a uniform value below a bound, and that value picks a character. A failure throws
 * at the lowest step, so the steps above never use unfilled bytes.
 */
#include "core/crypto/SecureRandom.h"

#include "core/common/Exceptions.h"
#include "core/crypto/OpenSslError.h"

#include <openssl/rand.h>

#include <algorithm>
#include <limits>

namespace sv {

void SecureRandomBytes(void* buffer, qint64 count)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    // RAND_bytes takes an int, so a larger count is served in pieces; a count of zero or less
    // writes nothing.
    while (count > 0) {
        const int n = static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max()));
        if (RAND_bytes(bytes, n) != 1)
            throw ESecureRandom(FormatPlatformError(QStringLiteral("BCryptGenRandom"), LastOpenSslError()));
        bytes += n;
        count -= n;
    }
}

std::uint32_t SecureRandomUInt32()
{
    unsigned char bytes[4];
    SecureRandomBytes(bytes, sizeof bytes);
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void ThrowZeroRandomBound()
{
    throw ESecureRandom(QStringLiteral("SecureRandomBelow: bound must be > 0"));
}

std::uint32_t SecureRandomBelow(std::uint32_t bound)
{
    return UniformBelow(bound, SecureRandomUInt32);
}

char SecureRandomAnsiChar(QByteArrayView alphabet)
{
    if (alphabet.isEmpty())
        throw ESecureRandom(QStringLiteral("SecureRandomAnsiChar: empty alphabet"));
    // A character listed twice in the alphabet comes up twice as often.
    return alphabet[SecureRandomBelow(static_cast<std::uint32_t>(alphabet.size()))];
}

} // namespace sv
