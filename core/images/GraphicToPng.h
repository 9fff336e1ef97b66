#pragma once

#include <QImage>

#include <variant>

namespace sv {

enum class TTransparentMode {
    tmAuto,  // the colour of the bottom-left pixel is transparent
    tmFixed, // TransparentColor is
};

// A bitmap as the icon files and resources hand it over.
struct TBitmap
{
    QImage Pixels;
    bool Transparent = false;
    TTransparentMode TransparentMode = TTransparentMode::tmAuto;
    QRgb TransparentColor = 0;
};

// An icon's two planes: the colour plane, and the mask plane whose non-black pixels are transparent.
// A colour plane with an alpha channel brings its own transparency when any of its alpha is set.
struct TIcon
{
    QImage Color;
    QImage Mask;
};

struct TPngImage
{
    QImage Image;
};

// Any other picture (JPEG, GIF, ...) is a plain QImage.
using TGraphic = std::variant<TBitmap, TIcon, TPngImage, QImage>;

// The graphic as a PNG image: 24-bit colour, with an alpha channel only when some pixel is
// transparent.
TPngImage GraphicToPng(const TGraphic& graphic);

} // namespace sv
