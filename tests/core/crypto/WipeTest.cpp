/*
 * Checks that wiping overwrites bytes, streams, strings and keys with the wipe pattern. AllPattern
 * is the common test for the result. Streams end up empty, so their overwriting is seen through a
 * buffer that records what was written, while byte arrays and strings keep their size.
 */
#include "core/crypto/Wipe.h"

#include "core/common/MemoryStream.h"
#include "tests/support/Bytes.h"
#include "tests/support/RecordingBuffer.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Compares with the first pattern byte only, which stands for the whole pattern because that is
// one value repeated. An empty span counts as a match.
bool AllPattern(std::span<const std::uint8_t> bytes)
{
    const std::uint8_t value = WipePattern()[0];
    return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t b) { return b == value; });
}

TEST(WipePattern, IsOneByteValueRepeated)
{
    EXPECT_TRUE(AllPattern(WipePattern()));
}

TEST(WipeBytes, OverwritesEveryByteWithThePattern)
{
    // 10000 is no multiple of 4096, so overwriting in chunks of that size would also have to
    // handle a remainder of 1808 bytes.
    for (std::size_t length : {1u, 4096u, 10000u}) {
        auto bytes = test::PatternBytes(length);
        WipeBytes(bytes);
        EXPECT_TRUE(AllPattern(bytes)) << length;
    }
    QByteArray array("secret");
    WipeBytes(array);
    EXPECT_EQ(array.size(), 6);
    EXPECT_TRUE(AllPattern(std::span(reinterpret_cast<const std::uint8_t*>(array.constData()), 6)));
}

TEST(WipeStream, OverwritesFromTheStartAndEmptiesTheStream)
{
    test::RecordingBuffer stream(QByteArray(10000, 's'));
    // The wipe must go back to the start by itself; from here it would reach only the last 5000
    // bytes.
    stream.seek(5000);
    WipeStream(stream);
    EXPECT_EQ(stream.size(), 0);
    EXPECT_EQ(stream.pos(), 0);
    const QByteArray& written = stream.Written();
    ASSERT_EQ(written.size(), 10000) << "every byte overwritten, from position 0";
    EXPECT_TRUE(AllPattern(std::span(reinterpret_cast<const std::uint8_t*>(written.constData()), 10000)));
}

TEST(WipeStream, TruncatesFilesAndBuffers)
{
    test::TempDir dir;
    QFile file(dir.Write(QStringLiteral("secret"), QByteArray(5000, 's')));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    WipeStream(file);
    EXPECT_EQ(file.size(), 0);

    QByteArray bytes(100, 's');
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    WipeStream(buffer);
    EXPECT_EQ(buffer.size(), 0);

    // A stream with nothing to overwrite is accepted without an error.
    TMemoryStream empty;
    EXPECT_NO_THROW(WipeStream(empty));
}

TEST(WipeString, OverwritesOnlyItsOwnCharacters)
{
    QString secret = QStringLiteral("hunter2");
    // Qt strings share their data until one is changed. Wiping detaches secret first, so the copy
    // keeps its text and has to be wiped separately.
    const QString copy = secret;
    WipeString(secret);
    EXPECT_EQ(secret.size(), 7);
    EXPECT_NE(secret, copy);
    EXPECT_EQ(copy, QStringLiteral("hunter2"));
    const char16_t unit = secret.at(0).unicode();
    // The pattern is laid down byte by byte, so the two bytes of each UTF-16 unit must be equal.
    EXPECT_EQ(unit >> 8, unit & 0xFF) << "one byte value in both halves";
    EXPECT_TRUE(std::all_of(secret.begin(), secret.end(), [unit](QChar c) { return c.unicode() == unit; }));

    QString empty;
    WipeString(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(WipeKey, CopiesThePattern)
{
    TKey256 key(test::PatternBytes(32));
    WipeKey(key);
    EXPECT_TRUE(AllPattern(std::span<const std::uint8_t>(key)));
}

} // namespace
} // namespace sv
