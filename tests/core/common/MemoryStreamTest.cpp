/*
 * Checks a byte stream held in memory, in which reading, writing and seeking share one position,
 * together with two helpers that work on such a stream.
 */
#include "core/common/MemoryStream.h"

#include "core/common/StreamIO.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(MemoryStream, ReadsWhatWasWritten)
{
    TMemoryStream stream;
    EXPECT_EQ(stream.write("hello world", 11), 11);
    EXPECT_EQ(stream.size(), 11);
    stream.seek(6);
    // Zeroed, so the five bytes read are followed by the terminator that the string comparison
    // needs.
    char buffer[16] = {};
    EXPECT_EQ(stream.read(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(stream.read(buffer, sizeof buffer), 0);
}

TEST(MemoryStream, OverwritesInTheMiddleAndGrowsAtTheEnd)
{
    TMemoryStream stream(SecureBytes{'a', 'b', 'c', 'd'});
    stream.seek(2);
    // From position 2, X and Y replace c and d, and Z makes the stream one byte longer.
    stream.write("XYZ", 3);
    const SecureBytes expected{'a', 'b', 'X', 'Y', 'Z'};
    EXPECT_EQ(stream.Bytes(), expected);
}

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros)
{
    TMemoryStream stream;
    // Seeking past the end is allowed, unlike seeking to a negative position.
    ASSERT_TRUE(stream.seek(3));
    stream.write("x", 1);
    const SecureBytes expected{0, 0, 0, 'x'};
    EXPECT_EQ(stream.Bytes(), expected);
    EXPECT_FALSE(stream.seek(-1));
}

TEST(MemoryStream, SetSizeCutsAndMovesThePositionBack)
{
    TMemoryStream stream(SecureBytes(100, 7));
    stream.seek(80);
    // Left at 80, the position would lie 70 bytes past the new end, so it is pulled back to 10.
    stream.SetSize(10);
    EXPECT_EQ(stream.size(), 10);
    EXPECT_EQ(stream.pos(), 10);
    EXPECT_EQ(RemainingSize(stream), 0);
}

TEST(StreamIO, ReadFullyStopsAtTheEnd)
{
    TMemoryStream stream(SecureBytes(10, 1));
    std::uint8_t buffer[20];
    EXPECT_EQ(ReadFully(stream, buffer, 20), 10);
}

} // namespace
} // namespace sv
