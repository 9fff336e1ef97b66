/*
 * Paints a password score as a horizontal bar. The score decides both how much of the width is
 * filled and which pair of colours the fill runs between. The fill is drawn as a row of solid
 * bands whose colours are interpolated in integers, then a frame goes over it.
 */
#include "services/passwordtools/QualityBar.h"

#include "services/globals/Globals.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sv {
namespace {

const QColor kLightBackground(238, 238, 238);
const QColor kDarkBackground(119, 119, 119);
const QColor kFrame(102, 102, 102);

// Multiply, then divide, rounding halves away from zero.
int MulDiv(int number, int numerator, int denominator)
{
    // Widened first, so the product cannot overflow an int. Adding the denominator to the doubled
    // magnitude rounds halves up: 127 / 254 becomes 508 / 508 = 1, and -127 gives -1. The
    // denominator must be positive.
    const long long product = static_cast<long long>(number) * numerator;
    const long long magnitude = (2 * std::llabs(product) + denominator) / (2LL * denominator);
    return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

// Band 0 gives exactly from and band last exactly to. last must be above 0, which the caller's
// minimum of two bands ensures.
int Blend(int from, int to, int band, int last)
{
    return from + MulDiv(band, to - from, last);
}

QRect ClipRect(const QPainter& painter)
{
    if (painter.hasClipping())
        return painter.clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = painter.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

} // namespace

// Each range ends in the colour the next one starts with, so a changed end colour has to be
// changed in both. Scores below 0 and above 100 take the last pair.
TQualityColors GetQualityColors(int quality)
{
    if (quality >= 0 && quality <= 10)
        return {QColor(255, 0, 0), QColor(255, 128, 128)};
    if (quality >= 11 && quality <= 20)
        return {QColor(255, 128, 128), QColor(250, 176, 5)};
    if (quality >= 21 && quality <= 35)
        return {QColor(250, 176, 5), QColor(254, 241, 1)};
    if (quality >= 36 && quality <= 50)
        return {QColor(254, 241, 1), QColor(202, 254, 131)};
    if (quality >= 51 && quality <= 70)
        return {QColor(202, 254, 131), QColor(0, 153, 0)};
    if (quality >= 71 && quality <= 100)
        return {QColor(0, 153, 0), QColor(102, 102, 255)};
    return {QColor(102, 102, 255), QColor(0, 0, 102)};
}

void DrawQualityGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to,
                         unsigned char steps)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    if (steps < 2) {
        painter.fillRect(rect, from);
        return;
    }
    const int width = rect.width();
    // A width of 300 with 255 steps gives 255 bands of 1 pixel and a rest of 45. A width of 1
    // gives two bands of 0 pixels, so only the rest is painted.
    const int bands = std::max(2, std::min<int>(steps, width));
    const int bandWidth = width / bands;
    const int rest = width % bands;
    if (bandWidth > 0) {
        for (int band = 0; band < bands; ++band) {
            const QColor colour(Blend(from.red(), to.red(), band, bands - 1),
                                Blend(from.green(), to.green(), band, bands - 1),
                                Blend(from.blue(), to.blue(), band, bands - 1));
            painter.fillRect(QRect(rect.left() + band * bandWidth, rect.top(), bandWidth, rect.height()), colour);
        }
    }
    // QRect::right() is the last column inside the rectangle, hence the added 1.
    if (rest > 0)
        painter.fillRect(QRect(rect.right() + 1 - rest, rect.top(), rest, rect.height()), to);
}

void PaintQualityBar(QPainter& painter, int quality)
{
    const QRect area = ClipRect(painter);
    const int width = area.width();
    const int height = area.height();
    // Ties go to the even neighbour, as the bar always has.
    const double exact = static_cast<double>(static_cast<long long>(quality) * width) / 100.0;
    // 50 percent of 125 pixels is 62.5 and fills 62. Scores above 100 stop at the full width; a
    // negative width makes the gradient draw nothing.
    const int filled = static_cast<int>(std::min<double>(width, std::nearbyint(exact)));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, IsDarkMode() ? kDarkBackground : kLightBackground);
    const TQualityColors colours = GetQualityColors(quality);
    DrawQualityGradient(painter, QRect(0, 0, filled, height), colours.From, colours.To, 255);
    painter.setBrush(Qt::NoBrush);
    QPen pen = painter.pen();
    pen.setColor(kFrame);
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    // A stroked rectangle covers one pixel more than its size; this one stays inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace sv
