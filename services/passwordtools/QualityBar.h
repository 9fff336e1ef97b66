#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace sv {

struct TQualityColors
{
    QColor From;
    QColor To;
};

// The gradient's two ends for a quality score: red over orange, yellow and green to blue.
TQualityColors GetQualityColors(int quality);

// Fills the rectangle left to right with at most `steps` bands from one colour to the other; the last
// band has exactly the end colour and pixels left over by the division take it too.
void DrawQualityGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to,
                         unsigned char steps);

// Paints the bar of the score into the painter's clip rectangle (the whole device when it has none):
// the theme's background, the filled part from the origin, and a frame around everything.
void PaintQualityBar(QPainter& painter, int quality);

} // namespace sv
