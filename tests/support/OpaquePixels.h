#pragma once

#include <QImage>

namespace sv::test {

// How many pixels of a picture are drawn at all: an icon that failed to render has none.
inline int OpaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

} // namespace sv::test
