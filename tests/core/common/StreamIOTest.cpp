/*
 * Copies patterned bytes between memory streams to pin what a count means to the secure copy, and
 * checks the exact bytes of written UTF-8 text.
 */
#include "core/common/StreamIO.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "tests/support/Bytes.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::PatternBytes;
using test::StreamBytes;

TEST(SecureCopyFrom, CopiesTheCountFromThePosition)
{
    const test::Bytes source = PatternBytes(3 << 20);
    TMemoryStream from(source);
    from.seek(10);
    TMemoryStream to;
    // The count is 2097157 of 3145728 source bytes, so data remains and the copy must stop at the
    // count.
    EXPECT_EQ(SecureCopyFrom(to, from, (2 << 20) + 5), (2 << 20) + 5);
    EXPECT_EQ(StreamBytes(to), test::Bytes(source.begin() + 10, source.begin() + 10 + (2 << 20) + 5));
}

TEST(SecureCopyFrom, ZeroCopiesTheWholeSourceEvenFromItsEnd)
{
    const test::Bytes source = PatternBytes(1000);
    TMemoryStream from(source);
    // Nothing is left to read here, so a zero count must go back to the start of the source.
    from.seek(from.size());
    TMemoryStream to;
    EXPECT_EQ(SecureCopyFrom(to, from, 0), 1000);
    EXPECT_EQ(StreamBytes(to), source);
}

TEST(SecureCopyFrom, AShortSourceRaisesAReadError)
{
    TMemoryStream from(PatternBytes(100));
    TMemoryStream to;
    EXPECT_THROW(SecureCopyFrom(to, from, 101), EReadError);
}

TEST(WriteUtf8Text, WritesTheBytesWithoutMarkOrTerminator)
{
    TMemoryStream to;
    WriteUtf8Text(to, u"a\u00E9");
    EXPECT_EQ(test::StreamByteArray(to), "a\xC3\xA9");
}

} // namespace
} // namespace sv
