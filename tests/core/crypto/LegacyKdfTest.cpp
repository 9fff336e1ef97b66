/*
 * Pins the legacy derivation, both as LegacyKeyFromPassword on text and as the byte-level
 * TLegacyDerivation and LegacyDeriveBytes. Golden keys fix the exact output; the other tests state
 * properties that hold for other inputs, such as the output cap, the prefix rule and independence
 * from how the input is split.
 */
#include "core/crypto/LegacyKdf.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::ToHex;

struct GoldenKey
{
    const char16_t* Password;
    const char* Key;
};

// Frozen: every database and second password made with the legacy derivation depends on these.
class LegacyGoldenKeys : public ::testing::TestWithParam<GoldenKey>
{};

TEST_P(LegacyGoldenKeys, NeverChange)
{
    const auto& golden = GetParam();
    EXPECT_EQ(ToHex(LegacyKeyFromPassword(32, QStringView(golden.Password))), golden.Key);
}

// The rows cover no input at all, a short text, a 64-character text and non-Latin letters. Even
// the empty password has a definite, non-zero key.
INSTANTIATE_TEST_SUITE_P(
    Passwords, LegacyGoldenKeys,
    ::testing::Values(GoldenKey{u"", "c2fe5fa69361ae8524732f9fd0785670c689fe844e390cdb7314210d0ca6337b"},
                      GoldenKey{u"abc", "f9ba77c19f0924ea437b29bfa3c746fee91878291b6283f556cadfb472f7372c"},
                      GoldenKey{u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?",
                                "710bd39b4d024154925c88a6329ff082c813cc9b81a9683f7c0401ff00d1fb76"},
                      GoldenKey{u"пароль密码", "5acb35316411f154832a7ed20b576104927e9a6c513302b241705926a0117e6e"}));

TEST(LegacyDerivation, OutputIsCappedAtTheBufferSize)
{
    // A request beyond 256 bytes is cut short without an error, so a caller must go by the
    // returned size.
    EXPECT_EQ(LegacyKeyFromPassword(300, u"abc").size(), 256u);
}

TEST(LegacyDerivation, ShorterOutputIsAPrefixOfLongerOutput)
{
    const auto key16 = LegacyKeyFromPassword(16, u"abc");
    const auto key32 = LegacyKeyFromPassword(32, u"abc");
    ASSERT_EQ(key16.size(), 16u);
    EXPECT_TRUE(std::equal(key16.begin(), key16.end(), key32.begin()));
}

// With no input to absorb, the result rests on the starting state alone, which must therefore be
// the same in each derivation.
TEST(LegacyDerivation, EmptyPasswordAlwaysGivesTheSameKey)
{
    EXPECT_EQ(LegacyKeyFromPassword(32, u""), LegacyKeyFromPassword(32, u""));
}

TEST(LegacyDerivation, NonLatinPasswordsOfEqualLengthGiveDifferentKeys)
{
    // Through a single-byte code page both would become "??????".
    EXPECT_NE(LegacyKeyFromPassword(32, u"пароль"), LegacyKeyFromPassword(32, u"ключик"));
}

// The 37 bytes are split into 8, 3 and 26. The first piece ends on an 8-byte boundary and the
// second ends inside a word, so a partly filled word has to be carried over to the next call.
TEST(LegacyDerivation, AbsorbingInPiecesEqualsAbsorbingAtOnce)
{
    const auto bytes = test::PatternBytes(37);
    TLegacyDerivation pieces;
    pieces.Absorb(std::span(bytes).first(8));
    pieces.Absorb(std::span(bytes).subspan(8, 3));
    pieces.Absorb(std::span(bytes).subspan(11));
    EXPECT_EQ(pieces.Finish(32), LegacyDeriveBytes(32, bytes));
}

TEST(LegacyDerivation, EveryInputByteCounts)
{
    // Inputs of 7, 8 and 9 bytes end the absorption at each side of a word mix.
    for (std::size_t length : {7u, 8u, 9u}) {
        auto bytes = test::PatternBytes(length);
        const auto original = LegacyDeriveBytes(32, bytes);
        for (std::size_t k = 0; k < length; ++k) {
            auto changed = bytes;
            // Flipping a single bit is the smallest possible change, so an ignored byte would
            // leave the output equal.
            changed[k] ^= 0x01;
            EXPECT_NE(LegacyDeriveBytes(32, changed), original) << "length " << length << ", byte " << k;
        }
    }
}

} // namespace
} // namespace sv
