/*
 * Checks derivation parameters read from a header, turns a second password into a stored hash and
 * a key, and supplies or combines 256-bit keys. The check changes nothing: it returns or throws,
 * so it only helps when it runs before the derivation.
 */
#include "core/crypto/KeyDerivation.h"

#include "core/common/Deployment.h"
#include "core/common/Exceptions.h"

namespace sv {
namespace {

constexpr int kSecondPasswordIterations = 100000;
constexpr std::size_t kSecondPasswordHashBytes = 20;

bool Argon2ParametersAcceptable(const TKDFParameters& p)
{
    // Parallelism is bounded before the last test, so 8 * KDFParallelism cannot wrap; 4 lanes need
    // a memory cost of at least 32.
    return p.KDFTimeCost >= 1 && p.KDFTimeCost <= kMaxArgon2TimeCost && p.KDFParallelism >= 1 &&
           p.KDFParallelism <= kMaxArgon2Parallelism && p.KDFMemoryCost <= kMaxArgon2MemoryKiB &&
           p.KDFMemoryCost >= 8 * p.KDFParallelism;
}

} // namespace

void CheckKDFParameters(const TKDFParameters& parameters)
{
    switch (parameters.KDFType) {
    case kdfPBKDF2:
        // Zero passes, because PBKDF2HMACSHA1 reads it as 4096.
        if (parameters.KDFIterations < 0 || parameters.KDFIterations > kMaxPBKDF2Iterations)
            throw EInvalidFileFormat();
        break;
    case kdfArgon2id:
        if (!Argon2ParametersAcceptable(parameters))
            throw EInvalidFileFormat();
        break;
    case kdfLMD:
        break;
    }
}

TSecondPasswordHash HashSecondPassword(QStringView password)
{
    TSecondPasswordHash result;
    if (password.isEmpty())
        return result;
    // One derivation serves both results: the first 20 bytes become the hash, the rest the key. A
    // changed salt or count would no longer match stored hashes.
    const SecureBytes derived = PBKDF2HMACSHA1Text(kSecondPasswordHashBytes + TKey128::size(), password,
                                                   u"SentrovaVault.SecondPassword", kSecondPasswordIterations);
    const auto bytes = std::span(derived);
    result.Hash =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), kSecondPasswordHashBytes).toHex());
    result.Key = TKey128(bytes.subspan(kSecondPasswordHashBytes));
    return result;
}

TKey256 XorKeys(const TKey256& a, const TKey256& b)
{
    TKey256 output;
    for (std::size_t k = 0; k < TKey256::size(); ++k)
        output[k] = a[k] ^ b[k];
    return output;
}

TKey256 GetBuiltInKey()
{
    return Deployment().BuiltInKey;
}

} // namespace sv
