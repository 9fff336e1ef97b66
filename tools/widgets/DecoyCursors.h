#pragma once

#include <QCursor>
#include <QPixmap>
#include <QPoint>

#include <array>
#include <functional>
#include <vector>

namespace sv {

// One of the pointers that circle the real one on the key panel.
struct TDecoyCursor
{
    int Radius = 0;
    double Angle = 0.0;
};

inline constexpr int kDecoyCount = 6;
using TDecoyTable = std::array<TDecoyCursor, kDecoyCount>;
// Random(n): a number from 0 to n - 1.
using TRandomBelow = std::function<int(int)>;

// Radii in equal steps up to half the panel's diagonal, angles in steps of 30 degrees.
void InitDecoyCursors(TDecoyTable& decoys, int width, int height);

// Moves every decoy one step around the pointer (panel coordinates) and gives where each is drawn. The
// positions wrap with a signed remainder, so a decoy left of or above the panel gets a negative place.
// A panel no larger than the cursor has no decoys.
std::vector<QPoint> MoveDecoyCursors(TDecoyTable& decoys, QPoint pointer, int width, int height, int cursorSize,
                                     const TRandomBelow& random);

// The image the key panel, the keys and the decoys share, and the pointer made of it.
const QPixmap& DecoyCursorImage();
QCursor DecoyCursor();

} // namespace sv
