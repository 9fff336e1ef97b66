/*
 * Checks PBKDF2 with HMAC-SHA1 against the RFC 6070 vectors, then the cases the vectors leave
 * open: zero iterations, zero length, output longer than one hash, text input and empty input.
 * Most of these compare two results or reuse a published value, so they need no new constants.
 */
#include "core/crypto/Pbkdf2.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace sv {
namespace {

using test::ToHex;

// The result is a view of the string's bytes. A literal argument makes a temporary string that
// lives only to the end of the full expression, so use the span within the same statement.
std::span<const std::uint8_t> Span(const std::string& text)
{
    return AsBytes(text.data(), text.size());
}

// Password and Salt are std::string because the last vector has zero bytes inside both; a plain C
// string would end there.
struct Rfc6070Case
{
    std::string Password;
    std::string Salt;
    int Iterations;
    std::size_t Length;
    const char* Expected;
};

class Pbkdf2Rfc6070 : public ::testing::TestWithParam<Rfc6070Case>
{};

TEST_P(Pbkdf2Rfc6070, MatchesThePublishedVector)
{
    const auto& c = GetParam();
    EXPECT_EQ(ToHex(PBKDF2HMACSHA1(c.Length, Span(c.Password), Span(c.Salt), c.Iterations)), c.Expected);
}

// SHA-1 gives 20 bytes per block, so the 25-byte vector needs a second block and the 16-byte one
// cuts the first short.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Pbkdf2Rfc6070,
    ::testing::Values(Rfc6070Case{"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
                      Rfc6070Case{"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
                      Rfc6070Case{"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
                      Rfc6070Case{"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
                                  "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
                      Rfc6070Case{std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
                                  "56fa6aa75548099dcc37d7f03425e0c3"}));

// The expected value is that of the 4096-iteration vector above.
TEST(Pbkdf2, ZeroIterationsMeans4096)
{
    EXPECT_EQ(ToHex(PBKDF2HMACSHA1(20, Span("password"), Span("salt"), 0)), "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633");
}

TEST(Pbkdf2, ZeroLengthWritesNothing)
{
    EXPECT_TRUE(PBKDF2HMACSHA1(0, Span("password"), Span("salt"), 1).empty());
}

// 32 bytes are the whole first block plus 12 bytes of the second; asking for more must not change
// the first 20.
TEST(Pbkdf2, SecondBlockContinuesTheFirst)
{
    const auto short20 = PBKDF2HMACSHA1(20, Span("password"), Span("salt"), 2);
    const auto long32 = PBKDF2HMACSHA1(32, Span("password"), Span("salt"), 2);
    ASSERT_EQ(long32.size(), 32u);
    EXPECT_TRUE(std::equal(short20.begin(), short20.end(), long32.begin()));
}

TEST(Pbkdf2, TextFormUsesUtf8OfBothTexts)
{
    const std::string password = "p\xC3\xA4ss"; // "päss"
    const std::string salt = "s\xC3\xA4lt";     // "sält"
    EXPECT_EQ(PBKDF2HMACSHA1Text(32, u"päss", u"sält", 10), PBKDF2HMACSHA1(32, Span(password), Span(salt), 10));
}

TEST(Pbkdf2, EmptyPasswordAndSaltAreAccepted)
{
    EXPECT_EQ(PBKDF2HMACSHA1(20, {}, {}, 1).size(), 20u);
}

} // namespace
} // namespace sv
