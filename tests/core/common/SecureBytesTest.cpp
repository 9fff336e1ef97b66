#include "core/common/SecureBytes.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(SecureBytes, ResizeAddsZerosAndKeepsTheStart)
{
    SecureBytes bytes{1, 2, 3};
    bytes.resize(1000);
    EXPECT_EQ(bytes.size(), 1000u);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_TRUE(std::all_of(bytes.begin() + 3, bytes.end(), [](std::uint8_t b) { return b == 0; }));
    bytes.resize(2);
    bytes.resize(3);
    EXPECT_EQ(bytes[2], 0) << "bytes cut off do not come back";
}

TEST(SecureBytes, AppendGrowsAcrossReallocations)
{
    SecureBytes bytes;
    for (int k = 0; k < 5000; ++k) {
        const auto b = static_cast<std::uint8_t>(k);
        bytes.append(&b, 1);
    }
    ASSERT_EQ(bytes.size(), 5000u);
    for (int k = 0; k < 5000; ++k)
        ASSERT_EQ(bytes[k], static_cast<std::uint8_t>(k));
}

TEST(SecureBytes, CopiesAreIndependentAndMovesEmptyTheSource)
{
    SecureBytes original(16, 0xAB);
    SecureBytes copy = original;
    copy[0] = 0;
    EXPECT_EQ(original[0], 0xAB);
    EXPECT_FALSE(copy == original);

    SecureBytes moved = std::move(original);
    EXPECT_EQ(moved.size(), 16u);
    EXPECT_TRUE(original.empty());
    EXPECT_EQ(original.data(), nullptr);

    copy = moved;
    EXPECT_TRUE(copy == moved);
}

TEST(SecureBytes, ClearKeepsTheStorage)
{
    SecureBytes bytes(64, 7);
    const std::uint8_t* storage = bytes.data();
    bytes.clear();
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(bytes.capacity(), 64u);
    bytes.resize(64);
    EXPECT_EQ(bytes.data(), storage);
    EXPECT_EQ(bytes[10], 0) << "cleared bytes were wiped";
}

} // namespace
} // namespace sv
