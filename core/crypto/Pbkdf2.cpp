/*
 * Derives bytes from a password and a salt with OpenSSL's PBKDF2, after bringing the iteration
 * count into a range it accepts. The text form converts both texts to UTF-8 and passes them on.
 */
#include "core/crypto/Pbkdf2.h"

#include "core/common/Utf8.h"
#include "core/crypto/AesProvider.h"
#include "core/crypto/DerivationCost.h"

#include <openssl/evp.h>

#include <algorithm>
#include <limits>

namespace sv {

SecureBytes PBKDF2HMACSHA1(std::size_t dkLen, std::span<const std::uint8_t> password,
                           std::span<const std::uint8_t> salt, std::int64_t iterations)
{
    // Zero must be replaced before the clamp, which would turn it into 1.
    if (iterations == 0)
        iterations = 4096;
    // The clamp is outermost, so whatever LimitedIterations returns, the cast to int below cannot
    // overflow.
    iterations = std::clamp<std::int64_t>(LimitedIterations(iterations), 1, std::numeric_limits<int>::max());
    SecureBytes output(dkLen);
    // Nothing to derive, so OpenSSL is not asked for zero bytes.
    if (dkLen == 0)
        return output;
    // OpenSSL wants pointers even for empty inputs.
    const auto* passwordBytes = password.empty() ? "" : reinterpret_cast<const char*>(password.data());
    const auto* saltBytes = salt.empty() ? reinterpret_cast<const unsigned char*>("") : salt.data();
    if (PKCS5_PBKDF2_HMAC(passwordBytes, static_cast<int>(password.size()), saltBytes, static_cast<int>(salt.size()),
                          static_cast<int>(iterations), EVP_sha1(), static_cast<int>(dkLen), output.data()) != 1)
        RaiseCipherError(QStringLiteral("PBKDF2"));
    return output;
}

SecureBytes PBKDF2HMACSHA1Text(std::size_t dkLen, QStringView password, QStringView salt, std::int64_t iterations)
{
    return PBKDF2HMACSHA1(dkLen, ToUtf8(password), ToUtf8(salt), iterations);
}

} // namespace sv
