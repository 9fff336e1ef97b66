#pragma once

#include "core/images/GraphicToPng.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QString>

#include <optional>

namespace sv {

enum class TIconImageFormat { Unknown, Bitmap, Png, Gif, Jpeg, Icon };

inline constexpr int kSmallIconSize = 16;
inline constexpr int kLargeIconRequest = 64;

// Told by the first bytes, in the order bitmap, PNG, GIF, JPEG, icon.
TIconImageFormat DetectIconImageFormat(QByteArrayView head);

// Fills the two images of a custom icon from a bitmap, PNG, GIF, JPEG or icon: a small image of 16 x 16
// and a large one (the picture's own size; 64 x 64 for icons). False for any other content or any
// error; the images keep what was assigned before it.
bool LoadIconImageFromStream(QIODevice& stream, TPngImage& small, TPngImage& large);
// False as well when the file cannot be opened.
bool LoadIconImageFromFile(const QString& fileName, TPngImage& small, TPngImage& large);

// A custom icon's large image (compressed, as stored) drawn at w x h; a blank image for empty data and
// none when the data cannot be read.
std::optional<QImage> IconItemToBitmap(const QByteArray& largeImageData, int width, int height);
// Scales in place with a smooth filter; a size that cannot be made leaves the bitmap as it was.
void ResizeBitmap(QImage& bitmap, int width, int height);

} // namespace sv
