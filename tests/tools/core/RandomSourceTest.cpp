/*
 * Samples the secure random source and checks that its values stay under the bound and reach the
 * whole range, and that an empty range throws instead of yielding a value.
 */
#include "tools/core/RandomSource.h"

#include "core/common/Exceptions.h"

#include <gtest/gtest.h>

#include <array>

namespace sv {
namespace {

TEST(SecureRandomSource, StaysWithinItsBoundsAndCoversThem)
{
    IRandomSource& random = SecureRandomSource();
    std::array<int, 7> seen{};
    // More values than one batch holds, so that it refills on the way.
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t value = random.Below(7);
        ASSERT_LT(value, 7u);
        ++seen[value];
    }
    // An even spread gives about 428 for each value; 300 lies more than six standard deviations
    // below, so chance hardly fails this.
    for (const int count : seen)
        EXPECT_GT(count, 300);
    EXPECT_EQ(random.Below(1), 0u);
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(QByteArray("xyz").contains(random.AnsiChar("xyz")));
}

TEST(SecureRandomSource, RefusesAnEmptyRange)
{
    EXPECT_THROW(SecureRandomSource().Below(0), ESecureRandom);
    EXPECT_THROW(SecureRandomSource().AnsiChar(QByteArrayView()), ESecureRandom);
}

} // namespace
} // namespace sv
