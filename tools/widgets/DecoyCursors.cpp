/*
 * Places six decoy pointers on ellipses around the real one and supplies their image.
 * InitDecoyCursors spreads the table first; each MoveDecoyCursors call then advances it in place.
 */
#include "tools/widgets/DecoyCursors.h"

#include <cmath>
#include <numbers>

namespace sv {

void InitDecoyCursors(TDecoyTable& decoys, int width, int height)
{
    // A panel of 300 x 400 has a diagonal of 500, so the step is 250 / 6, cut to 41, and the radii
    // run from 41 to 246.
    const int step = static_cast<int>(std::sqrt(double(height) * height + double(width) * width) * 0.5 / 6);
    for (int k = 1; k <= kDecoyCount; ++k) {
        decoys[static_cast<std::size_t>(k - 1)].Radius = k * step;
        decoys[static_cast<std::size_t>(k - 1)].Angle = k * std::numbers::pi / 6;
    }
}

std::vector<QPoint> MoveDecoyCursors(TDecoyTable& decoys, QPoint pointer, int width, int height, int cursorSize,
                                     const TRandomBelow& random)
{
    std::vector<QPoint> positions;
    // This also keeps both divisors of the remainders below above 0.
    if (width - cursorSize <= 0 || height - cursorSize <= 0)
        return positions;
    // Stretches the circle to the panel's shape: at 400 x 100 the ratio is 2, doubling dx and
    // halving dy.
    const double ratio = std::sqrt(double(width) / height);
    for (TDecoyCursor& decoy : decoys) {
        // The radius drifts by -1, 0 or +1 but never below the cursor size.
        decoy.Radius = std::max(decoy.Radius + random(3) - 1, cursorSize);
        decoy.Angle += std::numbers::pi / 360;
        const int dx = static_cast<int>(std::nearbyint(ratio * decoy.Radius * std::sin(decoy.Angle)));
        const int dy = static_cast<int>(std::nearbyint(decoy.Radius * std::cos(decoy.Angle) / ratio));
        // C++'s % truncates like the remainder the decoys are placed with.
        positions.emplace_back((width + pointer.x() - cursorSize - dx) % (width - cursorSize),
                               (height + pointer.y() - cursorSize - dy) % (height - cursorSize));
    }
    return positions;
}

const QPixmap& DecoyCursorImage()
{
    static const QPixmap image(QStringLiteral(":/virtualkeyboard/DecoyCursor.xpm"));
    return image;
}

QCursor DecoyCursor()
{
    const QPixmap& image = DecoyCursorImage();
    return image.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(image, 0, 0);
}

} // namespace sv
