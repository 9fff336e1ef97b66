/*
 * Checks Argon2id against a published vector, its text form against its byte form, and the
 * arguments it must refuse. Bad arguments run through one parameterised test whose table breaks a
 * single argument per row, so the expected message shows which check fired.
 */
#include "core/crypto/Argon2.h"

#include "core/common/Exceptions.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::Bytes;
using test::ToHex;

TEST(Argon2id, MatchesRfc9106Vector)
{
    // Memory 32 with 4 lanes is the smallest allowed, 8 blocks for each lane.
    const Bytes password(32, 0x01), salt(16, 0x02), secret(8, 0x03), associated(12, 0x04);
    EXPECT_EQ(ToHex(Argon2idHash(32, password, salt, secret, associated, 3, 32, 4)),
              "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

TEST(Argon2id, TextFormEqualsTheByteForm)
{
    const std::string salt = "0123456789abcdef";
    EXPECT_EQ(Argon2idText(32, u"abc", u"0123456789abcdef", 1, 64, 2),
              Argon2idDerive(32, AsBytes("abc", 3), AsBytes(salt.data(), salt.size()), 1, 64, 2));
}

struct ArgumentCase
{
    int TagLength;
    std::size_t SaltLength;
    std::uint32_t TimeCost;
    std::uint32_t Parallelism;
    const char* Message;
};

class Argon2idArguments : public ::testing::TestWithParam<ArgumentCase>
{};

TEST_P(Argon2idArguments, AreRefusedBeforeAnyWork)
{
    const auto& c = GetParam();
    const Bytes salt(c.SaltLength, 0x02);
    try {
        Argon2idDerive(c.TagLength, AsBytes("pw", 2), salt, c.TimeCost, 64, c.Parallelism);
        // FAIL returns from the test without throwing, so the handler below does not see it. An
        // exception of another type escapes the handler and is reported as a failure.
        FAIL() << "no exception";
    } catch (const EArgumentException& e) {
        EXPECT_EQ(e.Message().toStdString(), c.Message);
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, Argon2idArguments,
                         ::testing::Values(ArgumentCase{0, 16, 1, 1, "KeySize must be positive"},
                                           ArgumentCase{-4, 16, 1, 1, "KeySize must be positive"},
                                           ArgumentCase{32, 16, 0, 1, "TimeCost must be >= 1"},
                                           ArgumentCase{32, 16, 1, 0, "Parallelism must be >= 1"},
                                           ArgumentCase{32, 7, 1, 1, "Salt must be at least 8 bytes"}));

TEST(Argon2id, MemoryBelowEightBlocksPerLaneIsRefused)
{
    const Bytes salt(16, 0x02);
    // Four lanes need 4 * 8 = 32 blocks, so 16 is too few while the other arguments are valid.
    EXPECT_THROW(Argon2idDerive(32, AsBytes("pw", 2), salt, 1, 16, 4), EArgumentException);
}

} // namespace
} // namespace sv
