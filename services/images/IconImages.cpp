/*
 * Turns pictures into the two PNG images of a custom icon, and stored icon data back into a bitmap
 * to draw. LoadIconImageFromFile opens a file and hands it to LoadIconImageFromStream, which peeks
 * at the first bytes, tells the format from them and sends the stream to the matching branch.
 * Decoding runs under a side limit and a memory limit, and a picture that cannot be decoded ends
 * as false or an empty optional instead of an exception.
 */
#include "services/images/IconImages.h"

#include "core/model/IconItems.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace sv {
namespace {

// Larger pictures are no icons; the limit keeps a hostile file from allocating without bound.
constexpr int kMaxSide = 4096;
// At 4 bytes per pixel a picture of 4096 x 4096 takes exactly 64 MB, so both limits meet there;
// deeper pixels reach this one at a smaller side.
constexpr int kMaxImageMegabytes = 64;

std::optional<QImage> ReadImage(QIODevice& stream, const char* format)
{
    // Decoding starts at the beginning wherever an earlier read left the stream, so the stream
    // must be seekable.
    if (!stream.seek(0))
        return std::nullopt;
    QImageReader reader(&stream, format);
    reader.setAllocationLimit(kMaxImageMegabytes);
    const QSize size = reader.size();
    // The size comes from the header, so a picture that is too large is turned away before its
    // pixels are decoded. A side of exactly 4096 passes; when the header tells no size, the
    // allocation limit alone guards the read.
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The aspect ratio is not kept: 64 x 32 made 16 x 16 shrinks the width by four and the height by
// two. A picture that already has the size is returned without resampling.
QImage Stretched(const QImage& image, int width, int height)
{
    if (image.size() == QSize(width, height))
        return image;
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TPngImage AsPng(const QImage& image)
{
    return GraphicToPng(TGraphic(image.hasAlphaChannel() ? TGraphic(TPngImage{image}) : TGraphic(image)));
}

// Of the images in an icon file, the one an icon object asked for that size would pick: the
// smallest at least that large, else the largest; drawn at exactly that size.
std::optional<QImage> ReadIconAtSize(QIODevice& stream, int side)
{
    // LoadIconImageFromStream calls this twice on one stream, so each pass has to rewind first.
    if (!stream.seek(0))
        return std::nullopt;
    QImageReader reader(&stream, "ico");
    reader.setAllocationLimit(kMaxImageMegabytes);
    std::optional<QImage> best;
    // The header's count is the file's word: no more entries than the directory can hold (6 bytes
    // of header, 16 per entry), or a tiny file makes the reader try tens of thousands of images.
    const qint64 directoryRoom = std::max<qint64>(1, (stream.size() - 6) / 16);
    // A file of 70 bytes has room for (70 - 6) / 16 = 4 entries, so 4 is the most tried whatever
    // the header says. Both lower bounds of 1 make sure that the first image is tried at least
    // once.
    const int count = static_cast<int>(std::min<qint64>(std::max(1, reader.imageCount()), directoryRoom));
    for (int i = 0; i < count; ++i) {
        // A new reader already stands at image 0, so only later images need the jump.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage candidate = reader.read();
        // One unreadable entry does not spoil the file; another can still be chosen.
        if (candidate.isNull())
            continue;
        const int candidateSide = std::max(candidate.width(), candidate.height());
        if (candidateSide > kMaxSide)
            continue;
        if (!best) {
            best = candidate;
            continue;
        }
        const int bestSide = std::max(best->width(), best->height());
        const bool candidateFits = candidateSide >= side;
        const bool bestFits = bestSide >= side;
        // For side 64 and entries of 16, 32, 128 and 256: 32 replaces 16 as the larger of two that
        // are too small, 128 replaces 32 as the first that fits, and 256 loses because it is
        // larger than needed. Of equal sizes the earlier one stays.
        if ((candidateFits && (!bestFits || candidateSide < bestSide)) ||
            (!candidateFits && !bestFits && candidateSide > bestSide))
            best = candidate;
    }
    if (!best)
        return std::nullopt;
    // The conversion gives every icon an alpha channel, so AsPng takes its transparent branch even
    // for an entry stored without one.
    return Stretched(best->convertToFormat(QImage::Format_ARGB32), side, side);
}

// Both outputs are assigned only after the decode succeeded. A single image is read, so an
// animated GIF gives its first frame.
bool LoadRaster(QIODevice& stream, const char* format, TPngImage& small, TPngImage& large)
{
    const std::optional<QImage> image = ReadImage(stream, format);
    if (!image)
        return false;
    small = AsPng(Stretched(*image, kSmallIconSize, kSmallIconSize));
    large = AsPng(*image);
    return true;
}

} // namespace

TIconImageFormat DetectIconImageFormat(QByteArrayView head)
{
    if (head.startsWith("BM"))
        return TIconImageFormat::Bitmap;
    if (head.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)))
        return TIconImageFormat::Png;
    if (head.startsWith("GIF"))
        return TIconImageFormat::Gif;
    if (head.startsWith(QByteArrayView("\xFF\xD8", 2)))
        return TIconImageFormat::Jpeg;
    // The length is spelled out because the signature starts with a zero byte: read as a C string
    // it would be empty, and an empty prefix matches every head.
    if (head.startsWith(QByteArrayView("\x00\x00\x01\x00", 4)))
        return TIconImageFormat::Icon;
    return TIconImageFormat::Unknown;
}

// The stream must stand at its start: the format is told from the bytes at the current position,
// while the decoders rewind to 0.
bool LoadIconImageFromStream(QIODevice& stream, TPngImage& small, TPngImage& large)
{
    try {
        // Eight bytes cover the longest signature, that of PNG; a shorter stream just gives a
        // shorter head.
        const QByteArray head = stream.peek(8);
        switch (DetectIconImageFormat(head)) {
        case TIconImageFormat::Bitmap: {
            std::optional<QImage> bitmap = ReadImage(stream, "bmp");
            if (!bitmap)
                return false;
            // The large image has to be made first, since ResizeBitmap below shrinks the same
            // bitmap in place.
            large = GraphicToPng(TBitmap{*bitmap});
            ResizeBitmap(*bitmap, kSmallIconSize, kSmallIconSize);
            small = GraphicToPng(TBitmap{*bitmap});
            return true;
        }
        case TIconImageFormat::Png: {
            const std::optional<QImage> png = ReadImage(stream, "png");
            if (!png)
                return false;
            small = png->size() == QSize(kSmallIconSize, kSmallIconSize)
                        ? TPngImage{*png}
                        : AsPng(Stretched(*png, kSmallIconSize, kSmallIconSize));
            large = TPngImage{*png};
            return true;
        }
        case TIconImageFormat::Gif:
            return LoadRaster(stream, "gif", small, large);
        case TIconImageFormat::Jpeg:
            return LoadRaster(stream, "jpeg", small, large);
        case TIconImageFormat::Icon: {
            const std::optional<QImage> smallIcon = ReadIconAtSize(stream, kSmallIconSize);
            if (!smallIcon)
                return false;
            small = AsPng(*smallIcon);
            // The entries are searched again because each size may pick another one, such as a 16
            // pixel entry for the small image and a 128 pixel one for the large.
            const std::optional<QImage> largeIcon = ReadIconAtSize(stream, kLargeIconRequest);
            if (!largeIcon)
                return false;
            large = AsPng(*largeIcon);
            return true;
        }
        case TIconImageFormat::Unknown:
            return false;
        }
    } catch (...) {
        // An image that cannot be read is no icon: the answer is false.
    }
    return false;
}

bool LoadIconImageFromFile(const QString& fileName, TPngImage& small, TPngImage& large)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadIconImageFromStream(file, small, large);
}

std::optional<QImage> IconItemToBitmap(const QByteArray& largeImageData, int width, int height)
{
    // The size is checked before the data, so a bad size gives none even for empty data.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    try {
        if (largeImageData.isEmpty()) {
            QImage blank(width, height, QImage::Format_ARGB32);
            blank.fill(Qt::transparent);
            return blank;
        }
        QByteArray plain = InflateIconPicture(largeImageData);
        // The buffer reads from plain without owning it, so plain must outlive it.
        QBuffer target(&plain);
        target.open(QIODevice::ReadOnly);
        const TIconImageFormat format = DetectIconImageFormat(plain.left(8));
        // Anything but a PNG is read as a bitmap, which fails for other formats.
        std::optional<QImage> image = ReadImage(target, format == TIconImageFormat::Png ? "png" : "bmp");
        if (!image)
            return std::nullopt;
        QImage bitmap = image->convertToFormat(QImage::Format_ARGB32);
        ResizeBitmap(bitmap, width, height);
        return bitmap;
    } catch (...) {
        // A damaged icon is drawn as none.
        return std::nullopt;
    }
}

void ResizeBitmap(QImage& bitmap, int width, int height)
{
    if (bitmap.isNull() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return;
    QImage scaled = bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A failed scaling gives a null image, which is dropped so that the caller keeps its picture.
    if (!scaled.isNull())
        bitmap = std::move(scaled);
}

} // namespace sv
