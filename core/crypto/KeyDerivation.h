#pragma once

#include "core/common/Keys.h"
#include "core/crypto/Argon2.h"
#include "core/crypto/LegacyKdf.h"
#include "core/crypto/Pbkdf2.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace sv {

enum TKDFType { kdfLMD = 0, kdfPBKDF2 = 1, kdfArgon2id = 2 };

// The derivation parameters as a file header stores them.
struct TKDFParameters
{
    TKDFType KDFType = kdfLMD;
    std::int32_t KDFIterations = 4096;
    std::uint32_t KDFTimeCost = 3;
    std::uint32_t KDFMemoryCost = 65536;
    std::uint32_t KDFParallelism = 4;
};

// Upper bounds for parameters read from files: the highest values the program's own writers (the
// new-database wizard and the change of protection) can set, so that a crafted header can neither
// exhaust memory nor hold the sign-in for minutes.
constexpr std::uint32_t kMaxArgon2MemoryKiB = 1048576;
constexpr std::uint32_t kMaxArgon2TimeCost = 32;
constexpr std::uint32_t kMaxArgon2Parallelism = 16;
constexpr std::int32_t kMaxPBKDF2Iterations = 1000000;

// Every reader of a stored header calls this before deriving; raises EInvalidFileFormat.
void CheckKDFParameters(const TKDFParameters& parameters);

struct TSecondPasswordHash
{
    QString Hash; // 40 lower-case hex digits; empty for no password
    TKey128 Key;  // enciphers the entry's protected values; zero for no password
};

// Salted and slow, so that the stored hash cannot be used to find the password quickly.
// Every check or derivation of a second password goes through here.
TSecondPasswordHash HashSecondPassword(QStringView password);

TKey256 XorKeys(const TKey256& a, const TKey256& b);

// The key of databases without a master password, from the deployment settings.
TKey256 GetBuiltInKey();

} // namespace sv
