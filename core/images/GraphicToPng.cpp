/*
 * Turns the graphic kinds into one PNG form. A visitor picks the conversion: a PNG passes through
 * unchanged, and the others go through a TCanvas, which splits the picture into opaque colour and
 * a mask with one byte per pixel. Bitmaps and icons clear or overwrite mask entries, then ToPng
 * joins the two halves again if alpha was flagged.
 */
#include "core/images/GraphicToPng.h"

#include <vector>

namespace sv {
namespace {

constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kClear = 0;

// The working form: colour without alpha, and a separate mask that starts opaque.
struct TCanvas
{
    explicit TCanvas(const QImage& source)
        : Color(source.convertToFormat(QImage::Format_RGB888)),
          Mask(std::size_t(source.width()) * std::size_t(source.height()), kOpaque)
    {
    }

    // Rows lie one after another without padding: at width 16, pixel (3, 2) is entry 2 * 16 + 3 =
    // 35. Nothing checks the range, so callers keep x and y inside Color.
    std::uint8_t& MaskAt(int x, int y) { return Mask[std::size_t(y) * std::size_t(Color.width()) + std::size_t(x)]; }

    TPngImage ToPng() const
    {
        if (!HasAlpha)
            return {Color};
        QImage png = Color.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < png.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(png.scanLine(y));
            for (int x = 0; x < png.width(); ++x)
                row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]),
                               Mask[std::size_t(y) * std::size_t(png.width()) + std::size_t(x)]);
        }
        return {png};
    }

    QImage Color;
    std::vector<std::uint8_t> Mask;
    // Set this along with any change to Mask, since ToPng ignores the mask while it is false.
    bool HasAlpha = false;
};

// Compares without the alpha byte: RGB32 pixels read back as 0xffRRGGBB, so a TransparentColor of
// 0 still matches black, 0xff000000.
bool SameColour(QRgb a, QRgb b)
{
    return (a & RGB_MASK) == (b & RGB_MASK);
}

TPngImage FromBitmap(const TBitmap& bitmap)
{
    TCanvas canvas(bitmap.Pixels);
    // A null bitmap must leave here, as it has no bottom-left pixel to read below.
    if (!bitmap.Transparent || bitmap.Pixels.isNull())
        return canvas.ToPng();
    const QImage source = bitmap.Pixels.convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = bitmap.TransparentMode == TTransparentMode::tmFixed ? bitmap.TransparentColor
                                                                                 : source.pixel(0, source.height() - 1);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (SameColour(source.pixel(x, y), transparent)) {
                canvas.MaskAt(x, y) = kClear;
                canvas.HasAlpha = true;
            }
    return canvas.ToPng();
}

TPngImage FromIcon(const TIcon& icon)
{
    TCanvas canvas(icon.Color);
    const QImage mask = icon.Mask.convertToFormat(QImage::Format_RGB32);
    // The planes may differ in size, so only their overlap is visited; colour pixels beyond the
    // mask stay opaque.
    for (int y = 0; y < std::min(mask.height(), icon.Color.height()); ++y)
        for (int x = 0; x < std::min(mask.width(), icon.Color.width()); ++x)
            if ((mask.pixel(x, y) & RGB_MASK) != 0) {
                canvas.MaskAt(x, y) = kClear;
                canvas.HasAlpha = true;
            }

    if (icon.Color.hasAlphaChannel()) {
        canvas.HasAlpha = true;
        const QImage color = icon.Color.convertToFormat(QImage::Format_ARGB32);
        bool anyAlpha = false;
        for (int y = 0; y < color.height() && !anyAlpha; ++y)
            for (int x = 0; x < color.width() && !anyAlpha; ++x)
                anyAlpha = qAlpha(color.pixel(x, y)) != 0;
        // One non-zero alpha is enough for the alpha channel to replace the whole mask, so a pixel
        // cleared above with alpha 128 ends at 128. With all alpha zero, the mask plane's result
        // stands.
        if (anyAlpha)
            for (int y = 0; y < color.height(); ++y)
                for (int x = 0; x < color.width(); ++x)
                    canvas.MaskAt(x, y) = std::uint8_t(qAlpha(color.pixel(x, y)));
    }
    return canvas.ToPng();
}

} // namespace

TPngImage GraphicToPng(const TGraphic& graphic)
{
    struct TConvert
    {
        TPngImage operator()(const TBitmap& bitmap) const { return FromBitmap(bitmap); }
        TPngImage operator()(const TIcon& icon) const { return FromIcon(icon); }
        TPngImage operator()(const TPngImage& png) const { return png; }
        TPngImage operator()(const QImage& picture) const { return TCanvas(picture).ToPng(); }
    };
    return std::visit(TConvert{}, graphic);
}

} // namespace sv
