/*
 * Pins the hash and key made from a second password, the XOR of two 256-bit keys, the source of
 * the built-in key and the limits on key derivation costs. The golden values and the cost limits
 * are tables run through parameterized tests, so a new case is one more row. The two small
 * builders fill the fields a derivation does not use with ordinary values, so that a refusal can
 * only come from the fields under test.
 */
#include "core/crypto/KeyDerivation.h"

#include "core/common/Deployment.h"
#include "core/common/Exceptions.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::ToHex;

// Hash is 40 hex digits, compared as the text the function returns; Key is the 16-byte key, turned
// into 32 hex digits for the comparison.
struct GoldenSecondPassword
{
    const char16_t* Password;
    const char* Hash;
    const char* Key;
};

// Frozen: entries store the hash, and their protected values are enciphered with the key.
class SecondPasswordGolden : public ::testing::TestWithParam<GoldenSecondPassword>
{};

TEST_P(SecondPasswordGolden, NeverChanges)
{
    const auto& golden = GetParam();
    const auto result = HashSecondPassword(QStringView(golden.Password));
    EXPECT_EQ(result.Hash.toStdString(), golden.Hash);
    EXPECT_EQ(ToHex(result.Key), golden.Key);
}

// One Latin and one non-Latin password are pinned, so a change in how characters become bytes
// fails here too.
INSTANTIATE_TEST_SUITE_P(Passwords, SecondPasswordGolden,
                         ::testing::Values(GoldenSecondPassword{u"abc", "2513d144aba240dfcee09515ac89e7ca2dd31ccd",
                                                                "904be6a58211206081b4cfc48bcafa54"},
                                           GoldenSecondPassword{u"пароль密码",
                                                                "6573703de1354014818a854d0b3f781d1fc56217",
                                                                "8198c2aa06f9928abd8b83f9f91e48cf"}));

// An empty password is a case of its own: the hash text is empty rather than the digest of
// nothing, and the key is all zero.
TEST(SecondPassword, EmptyPasswordGivesNoHashAndAZeroKey)
{
    const auto result = HashSecondPassword(u"");
    EXPECT_TRUE(result.Hash.isEmpty());
    EXPECT_TRUE(result.Key.IsZero());
}

TEST(SecondPassword, HashIsNotThePlainSha1)
{
    // The unsalted SHA-1 of "abc" would let anyone with the file test guesses at full speed.
    EXPECT_NE(HashSecondPassword(u"abc").Hash, QStringLiteral("a9d6c8324dd7c13bf798e82164c14c0bfe27f39f"));
}

// The second key is chosen so that each position cancels to the same value: for k = 3, b holds
// 0x59, and 0x03 ^ 0x59 is 0x5A.
TEST(XorKeys, CombinesEveryByte)
{
    TKey256 a, b;
    for (std::size_t k = 0; k < 32; ++k) {
        a[k] = static_cast<std::uint8_t>(k);
        b[k] = static_cast<std::uint8_t>(k ^ 0x5A);
    }
    const TKey256 mixed = XorKeys(a, b);
    for (std::size_t k = 0; k < 32; ++k)
        EXPECT_EQ(mixed[k], 0x5A) << k;
    // XOR with the same key again undoes the mix, so either part can be recovered from the mix and
    // the other part.
    EXPECT_EQ(XorKeys(mixed, b), a);
}

TEST(BuiltInKey, ComesFromTheDeploymentFile)
{
    const TKey256 key = GetBuiltInKey();
    // A zero key would also compare equal if the settings held no key, so it is ruled out before
    // the comparison.
    EXPECT_FALSE(key.IsZero());
    EXPECT_EQ(key, LoadDeploymentSettings(DeploymentFileName()).BuiltInKey);
}

struct ParameterCase
{
    const char* Name;
    TKDFParameters Parameters;
    bool Accepted;
};

// Runs one header's parameters through CheckKDFParameters, which reports a refusal by throwing
// EInvalidFileFormat and acceptance by returning normally.
class KdfParameterCheck : public ::testing::TestWithParam<ParameterCase>
{};

TEST_P(KdfParameterCheck, RefusesCostsBeyondTheCaps)
{
    const auto& c = GetParam();
    if (c.Accepted)
        EXPECT_NO_THROW(CheckKDFParameters(c.Parameters));
    else
        EXPECT_THROW(CheckKDFParameters(c.Parameters), EInvalidFileFormat);
}

// Memory is in KiB, so 65536 is 64 MiB and 1048576 is 1 GiB. The 4096 fills the PBKDF2 iteration
// field, which plays no part here.
constexpr TKDFParameters Argon2(std::uint32_t memory, std::uint32_t time, std::uint32_t lanes)
{
    return {kdfArgon2id, 4096, time, memory, lanes};
}

// Only the iteration count varies; the trailing 3, 65536 and 4 are acceptable Argon2 costs.
constexpr TKDFParameters Pbkdf2(std::int32_t iterations)
{
    return {kdfPBKDF2, iterations, 3, 65536, 4};
}

// The rows sit on both sides of each limit. For Argon2, 1048576 KiB, 32 passes and 16 lanes are
// the last accepted values, while 33 passes or 17 lanes are refused. Memory must cover 8 blocks
// per lane: 4 lanes pass with 32 KiB and fail with 16. With 0x80000000 lanes, 8 * lanes wraps to 0
// in 32 bits, so that product alone would not catch the row. For PBKDF2, 0 is accepted as the
// default and 1000000 is the last accepted count. The legacy kind passes whatever the other fields
// hold.
INSTANTIATE_TEST_SUITE_P(Headers, KdfParameterCheck,
                         ::testing::Values(ParameterCase{"Argon2Defaults", Argon2(65536, 3, 4), true},
                                           ParameterCase{"Argon2AtTheWritersMaxima", Argon2(1048576, 32, 16), true},
                                           ParameterCase{"Argon2TimeCostAboveTheWriters", Argon2(65536, 33, 4), false},
                                           ParameterCase{"Argon2LanesAboveTheWriters", Argon2(65536, 3, 17), false},
                                           ParameterCase{"Argon2GiBHundredPasses", Argon2(1048576, 100, 4), false},
                                           ParameterCase{"Argon2SixtyFourLanes", Argon2(1048576, 3, 64), false},
                                           ParameterCase{"Argon2EightBlocksPerLane", Argon2(32, 1, 4), true},
                                           ParameterCase{"Argon2TwoGiB", Argon2(2097152, 3, 4), false},
                                           ParameterCase{"Argon2ThousandPasses", Argon2(65536, 1000, 4), false},
                                           ParameterCase{"Argon2NoPass", Argon2(65536, 0, 4), false},
                                           ParameterCase{"Argon2NoLane", Argon2(65536, 3, 0), false},
                                           ParameterCase{"Argon2TwoHundredLanes", Argon2(65536, 3, 200), false},
                                           ParameterCase{"Argon2HugeLaneCount", Argon2(65536, 3, 0x80000000u), false},
                                           ParameterCase{"Argon2SixteenKiBFourLanes", Argon2(16, 3, 4), false},
                                           ParameterCase{"Pbkdf2Default", Pbkdf2(0), true},
                                           ParameterCase{"Pbkdf2AtTheWritersMaximum", Pbkdf2(1000000), true},
                                           ParameterCase{"Pbkdf2AboveTheWriters", Pbkdf2(1000001), false},
                                           ParameterCase{"Pbkdf2HundredMillion", Pbkdf2(100000000), false},
                                           ParameterCase{"Pbkdf2Largest", Pbkdf2(2147483647), false},
                                           ParameterCase{"Pbkdf2Negative", Pbkdf2(-1), false},
                                           ParameterCase{"LegacyIgnoresTheOtherFields",
                                                         TKDFParameters{kdfLMD, -1, 0, 0xFFFFFFFFu, 0}, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
