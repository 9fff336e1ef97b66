/*
 * Checks the random helpers by their bounds and by what they leave untouched, as the values
 * themselves cannot be predicted. Refused arguments must raise ESecureRandom with a fixed message.
 */
#include "core/crypto/SecureRandom.h"

#include "core/common/Exceptions.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace sv {
namespace {

TEST(SecureRandomBelow, ZeroBoundIsRefused)
{
    try {
        SecureRandomBelow(0);
        FAIL() << "no exception";
    } catch (const ESecureRandom& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SecureRandomBelow: bound must be > 0"));
    }
}

TEST(SecureRandomBelow, StaysBelowTheBoundAndReachesEveryValue)
{
    EXPECT_EQ(SecureRandomBelow(1), 0u);
    std::set<std::uint32_t> seen;
    // Missing one of seven values in 2000 fair draws has a chance far below one in 10^100, so a
    // failure here means a value cannot be reached.
    for (int k = 0; k < 2000; ++k) {
        const std::uint32_t value = SecureRandomBelow(7);
        ASSERT_LT(value, 7u);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_LT(SecureRandomBelow(0xFFFFFFFFu), 0xFFFFFFFFu);
}

TEST(SecureRandomAnsiChar, PicksFromTheAlphabet)
{
    try {
        SecureRandomAnsiChar("");
        FAIL() << "no exception";
    } catch (const ESecureRandom& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SecureRandomAnsiChar: empty alphabet"));
    }
    for (int k = 0; k < 100; ++k) {
        const char c = SecureRandomAnsiChar("xyz");
        EXPECT_TRUE(c == 'x' || c == 'y' || c == 'z');
    }
}

TEST(SecureRandomBytes, FillsTheCountAndNothingMore)
{
    std::array<std::uint8_t, 64> bytes{};
    // A count of zero must leave the buffer as it is.
    SecureRandomBytes(bytes.data(), 0);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
    SecureRandomBytes(bytes.data(), 32);
    // 32 random bytes are all zero with a chance of 2^-256, so zeros here mean nothing was
    // written. The second half must stay zero, which shows that the write stopped at the count.
    EXPECT_FALSE(std::all_of(bytes.begin(), bytes.begin() + 32, [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(bytes.begin() + 32, bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

} // namespace
} // namespace sv
