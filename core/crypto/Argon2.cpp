/*
 * Computes Argon2id hashes with libargon2, over bytes or text. The text form converts to UTF-8 and
 * calls the byte form, which calls the full hash with no secret and no associated data, so the
 * argument checks and the error mapping sit in one place. The cost values pass through
 * LimitedArgon2Cost before the library sees them.
 */
#include "core/crypto/Argon2.h"

#include "core/common/Exceptions.h"
#include "core/common/Utf8.h"
#include "core/crypto/DerivationCost.h"

#include <argon2.h>

#include <new>

namespace sv {
namespace {

// libargon2 wants pointers even for empty inputs, and never writes through them with our flags.
std::uint8_t* PointerOf(std::span<const std::uint8_t> bytes)
{
    static std::uint8_t none = 0;
    return bytes.empty() ? &none : const_cast<std::uint8_t*>(bytes.data());
}

std::uint32_t Length(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(bytes.size());
}

} // namespace

SecureBytes Argon2idHash(int tagLength, std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                         std::span<const std::uint8_t> secret, std::span<const std::uint8_t> associatedData,
                         std::uint32_t timeCost, std::uint32_t memoryKiB, std::uint32_t parallelism)
{
    if (tagLength <= 0)
        throw EArgumentException(QStringLiteral("KeySize must be positive"));
    if (timeCost == 0)
        throw EArgumentException(QStringLiteral("TimeCost must be >= 1"));
    if (parallelism == 0)
        throw EArgumentException(QStringLiteral("Parallelism must be >= 1"));
    if (salt.size() < 8)
        throw EArgumentException(QStringLiteral("Salt must be at least 8 bytes"));

    SecureBytes output(static_cast<std::size_t>(tagLength));
    // Zeroing leaves the allocation callbacks null, so the library uses its own malloc and free.
    argon2_context context{};
    context.out = output.data();
    context.outlen = static_cast<std::uint32_t>(tagLength);
    context.pwd = PointerOf(password);
    context.pwdlen = Length(password);
    context.salt = PointerOf(salt);
    context.saltlen = Length(salt);
    context.secret = PointerOf(secret);
    context.secretlen = Length(secret);
    context.ad = PointerOf(associatedData);
    context.adlen = Length(associatedData);
    // The library works with what LimitedArgon2Cost returns, not with the arguments. Time, memory
    // and lanes all enter the hash, so a different value in any of them gives a different result
    // for the same password.
    const TArgon2Cost cost = LimitedArgon2Cost({timeCost, memoryKiB, parallelism});
    context.t_cost = cost.TimeCost;
    context.m_cost = cost.MemoryKiB;
    context.lanes = cost.Parallelism;
    // The lanes may be filled side by side: the result is the same.
    context.threads = cost.Parallelism;
    context.version = ARGON2_VERSION_13;
    context.flags = ARGON2_DEFAULT_FLAGS;

    const int result = argon2_ctx(&context, Argon2_id);
    if (result == ARGON2_MEMORY_ALLOCATION_ERROR)
        throw std::bad_alloc();
    // The library wants 8 KiB for each lane: 4 lanes need at least 32 KiB.
    if (result == ARGON2_MEMORY_TOO_LITTLE)
        throw EArgumentException(QStringLiteral("MemoryCost must be >= 8 * Parallelism"));
    // Covers the library's other limits, such as a tag shorter than 4 bytes, which passes the
    // check above.
    if (result != ARGON2_OK)
        throw EArgumentException(QString::fromLatin1(argon2_error_message(result)));
    return output;
}

SecureBytes Argon2idDerive(int tagLength, std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                           std::uint32_t timeCost, std::uint32_t memoryKiB, std::uint32_t parallelism)
{
    return Argon2idHash(tagLength, password, salt, {}, {}, timeCost, memoryKiB, parallelism);
}

SecureBytes Argon2idText(int tagLength, QStringView password, QStringView salt, std::uint32_t timeCost,
                         std::uint32_t memoryKiB, std::uint32_t parallelism)
{
    // The salt minimum counts UTF-8 bytes: four letters é pass with 8 bytes, seven ASCII letters
    // do not. The converted texts are temporaries that live until the call returns.
    return Argon2idDerive(tagLength, ToUtf8(password), ToUtf8(salt), timeCost, memoryKiB, parallelism);
}

} // namespace sv
