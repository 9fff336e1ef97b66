/*
 * Builds small pictures in memory with Qt's image writers, passes them to the icon loaders and
 * checks the sizes and pixels that come back. Filled makes a picture of one colour, Encoded turns
 * it into file bytes, IconFile merges single-image icon files and Load runs the stream loader on
 * the bytes. As the pictures have one colour, a sampled pixel shows which source was used even
 * after scaling. The last test compresses the encoded bytes first and draws them through
 * IconItemToBitmap.
 */
#include "services/images/IconImages.h"

#include "core/crypto/Compression.h"

#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

namespace sv {
namespace {

QImage Filled(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// An icon file with the images of the given single-image icon files, in that order.
QByteArray IconFile(const std::vector<QByteArray>& singles)
{
    // The length is given because the bytes contain nulls, at which a plain C string would end.
    QByteArray header("\0\0\1\0", 4);
    // The count is a 16-bit little-endian field: its low byte comes from the number of files, and
    // the high byte stays zero.
    header.append(char(singles.size()));
    header.append('\0');
    QByteArray directory;
    QByteArray data;
    // The picture data follows the 6-byte header and one 16-byte entry per image, so with two
    // images it starts at 6 + 32 = 38.
    const int dataStart = 6 + 16 * int(singles.size());
    for (const QByteArray& single : singles) {
        // In a file with one image the only entry lies right behind the header. Its bytes 8 to 11
        // hold the data size and bytes 12 to 15 the data offset.
        QByteArray entry = single.mid(6, 16);
        const quint32 size = quint32(qFromLittleEndian<quint32>(entry.constData() + 8));
        const quint32 offset = qFromLittleEndian<quint32>(entry.constData() + 12);
        // Taken before this image is appended: the first image lands at dataStart, the second at
        // dataStart plus the size of the first. The old offset has been read by then, so
        // overwriting it in the entry loses nothing.
        const quint32 newOffset = quint32(dataStart + data.size());
        qToLittleEndian(newOffset, entry.data() + 12);
        directory.append(entry);
        data.append(single.mid(int(offset), int(size)));
    }
    return header + directory + data;
}

struct Loaded
{
    bool ok;
    TPngImage small;
    TPngImage large;
};

// Takes the bytes by value because QBuffer needs a QByteArray it may point to and change.
Loaded Load(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Loaded result;
    result.ok = LoadIconImageFromStream(buffer, result.small, result.large);
    return result;
}

TEST(IconImages, AnIconGivesTheSmallAndTheLargeRequest)
{
    const QByteArray icon =
        IconFile({Encoded(Filled(16, 16, Qt::red), "ico"), Encoded(Filled(48, 48, Qt::blue), "ico")});
    const Loaded loaded = Load(icon);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.small.Image.size(), QSize(16, 16));
    EXPECT_EQ(loaded.small.Image.pixelColor(8, 8), QColor(Qt::red));
    // No image reaches 64: the largest is drawn at 64.
    EXPECT_EQ(loaded.large.Image.size(), QSize(64, 64));
    EXPECT_EQ(loaded.large.Image.pixelColor(32, 32), QColor(Qt::blue));
}

TEST(IconImages, APngOfSixteenIsTakenAsItIsAndLargerOnesAreStretched)
{
    const Loaded exact = Load(Encoded(Filled(16, 16, QColor(0, 255, 0, 128)), "png"));
    ASSERT_TRUE(exact.ok);
    EXPECT_EQ(exact.small.Image.size(), QSize(16, 16));
    // The half-transparent alpha must come through unchanged, which shows that a picture already
    // 16 wide is not blended onto a background.
    EXPECT_EQ(exact.small.Image.pixelColor(0, 0).alpha(), 128);

    const Loaded larger = Load(Encoded(Filled(48, 48, Qt::green), "png"));
    ASSERT_TRUE(larger.ok);
    EXPECT_EQ(larger.small.Image.size(), QSize(16, 16));
    // Unlike the icon file above, whose 48 image is drawn at 64, a PNG of 48 keeps its own size as
    // the large image.
    EXPECT_EQ(larger.large.Image.size(), QSize(48, 48));
}

TEST(IconImages, BitmapsAndJpegsKeepTheirSizeAsTheLargeImage)
{
    for (const char* format : {"bmp", "jpeg"}) {
        // The alpha channel is dropped first, as JPEG cannot store one. The sides differ (40 and
        // 30) so that swapped or squared sizes would show.
        const Loaded loaded = Load(Encoded(Filled(40, 30, Qt::white).convertToFormat(QImage::Format_RGB32), format));
        ASSERT_TRUE(loaded.ok) << format;
        EXPECT_EQ(loaded.small.Image.size(), QSize(16, 16)) << format;
        EXPECT_EQ(loaded.large.Image.size(), QSize(40, 30)) << format;
    }
}

TEST(IconImages, AGifGoesThroughTheGifBranch)
{
    // A 1 x 1 GIF89a.
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    EXPECT_EQ(DetectIconImageFormat(gif), TIconImageFormat::Gif);
    const Loaded loaded = Load(gif);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.small.Image.size(), QSize(16, 16));
    EXPECT_EQ(loaded.large.Image.size(), QSize(1, 1));
}

TEST(IconImages, OtherContentAndBrokenPicturesGiveFalseAndKeepTheImages)
{
    // Sizes 2 and 3 match nothing the loader would produce for the small image, so a write to
    // either argument on failure would be noticed.
    TPngImage small{Filled(2, 2, Qt::red)};
    TPngImage large{Filled(3, 3, Qt::red)};
    // In turn: text of no picture format, a PNG signature followed by junk, the two-letter bitmap
    // mark alone, and no bytes at all.
    for (QByteArray bytes :
         {QByteArray("just some text"), QByteArray("\x89PNG\r\n\x1a\n broken", 15), QByteArray("BM"), QByteArray()}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(LoadIconImageFromStream(buffer, small, large));
    }
    EXPECT_EQ(small.Image.size(), QSize(2, 2));
    EXPECT_EQ(large.Image.size(), QSize(3, 3));
    TPngImage a, b;
    EXPECT_FALSE(LoadIconImageFromFile(QStringLiteral("/nonexistent/icon.ico"), a, b));
}

TEST(IconImages, AFileLoadsLikeItsStream)
{
    test::TempDir dir;
    const QString file = dir.Write(QStringLiteral("i.png"), Encoded(Filled(20, 20, Qt::blue), "png"));
    TPngImage small, large;
    ASSERT_TRUE(LoadIconImageFromFile(file, small, large));
    EXPECT_EQ(large.Image.size(), QSize(20, 20));
}

// Gives the form in which IconItemToBitmap expects its item: the plain bytes run through
// CompressStream.
QByteArray Compressed(const QByteArray& plain)
{
    QByteArray in = plain;
    QBuffer source(&in);
    source.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    CompressStream(source, target);
    return out;
}

TEST(IconItemBitmaps, DrawTheStoredLargeImageAtTheSizeAsked)
{
    const std::optional<QImage> drawn = IconItemToBitmap(Compressed(Encoded(Filled(64, 64, Qt::red), "png")), 24, 24);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(drawn->size(), QSize(24, 24));
    EXPECT_EQ(drawn->pixelColor(12, 12), QColor(Qt::red));

    // An empty item is no error and gives a picture of the size asked, whereas data that cannot be
    // unpacked gives no value.
    const std::optional<QImage> blank = IconItemToBitmap(QByteArray(), 10, 12);
    ASSERT_TRUE(blank.has_value());
    EXPECT_EQ(blank->size(), QSize(10, 12));
    EXPECT_FALSE(IconItemToBitmap(QByteArray("not compressed"), 10, 10).has_value());
    // Unpacking works here, but the content is a JPEG. The stream loader takes that format, the
    // item drawing does not.
    EXPECT_FALSE(IconItemToBitmap(Compressed(Encoded(Filled(8, 8, Qt::red), "jpeg")), 10, 10).has_value());
}

} // namespace
} // namespace sv
