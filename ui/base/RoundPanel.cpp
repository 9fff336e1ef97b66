/*
 * Paints a rounded panel in layers: background, shadow rings, body, outline and caption. The
 * setters store a value and ask for a repaint only when it changed. Each paint calls Geometry
 * afresh to work out where the body fits, so no layout is cached and resizing needs no extra step.
 * The free functions supply the shadow strength, the default outline colour and the rounded path.
 */
#include "ui/base/RoundPanel.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sv {

// With blur 8 and opacity 110, the outermost ring 8 gets 110 / 64 x 2 = 3.44, so 3, and the
// innermost ring 1 gets 27.5, so 28.
int ShadowAlpha(int blur, int ring, int opacity)
{
    if (blur <= 0)
        return 1;
    const double b = blur;
    const double alpha = (double(blur - ring + 1) * opacity) / b / b * 2;
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(alpha);
    return int(std::clamp(rounded, 1.0, 255.0));
}

// Green weighs most: pure green gives 149 and counts as light, pure red gives 76 and counts as
// dark.
QColor DefaultOutlineColor(const QColor& body)
{
    const int brightness = (299 * body.red() + 587 * body.green() + 114 * body.blue()) / 1000;
    return brightness >= 128 ? QColor(0, 0, 0, 0x28) : QColor(255, 255, 255, 0x38);
}

QPainterPath RoundedRectPath(qreal x, qreal y, qreal width, qreal height, qreal radius)
{
    QPainterPath path;
    qreal d = 2 * radius;
    if (d <= 0 || width <= 0 || height <= 0) {
        path.addRect(x, y, width, height);
        return path;
    }
    // Keeps the arcs from overlapping: a 40 x 20 rectangle with radius 15 gets a box of 20 instead
    // of 30, so its short ends become half circles.
    d = std::min({d, width, height});
    // Angles turn the other way than on a y-down canvas: start 180, 90, 0, -90, each sweeping -90.
    path.arcMoveTo(x, y, d, d, 180);
    path.arcTo(x, y, d, d, 180, -90);
    path.arcTo(x + width - d, y, d, d, 90, -90);
    path.arcTo(x + width - d, y + height - d, d, d, 0, -90);
    path.arcTo(x, y + height - d, d, d, -90, -90);
    path.closeSubpath();
    return path;
}

TRoundPanel::TRoundPanel(QWidget* parent) : QWidget(parent)
{
    // Promises Qt that every pixel is painted here, which is why paintEvent starts by filling the
    // whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

// A value that is not visible now is still stored; SetShadow and SetOutlineWidth repaint when they
// bring it into view.
void TRoundPanel::RepaintIf(bool relevant)
{
    if (relevant)
        update();
}

void TRoundPanel::SetCornerRadius(int value)
{
    value = std::max(0, value);
    if (value != FCornerRadius) {
        FCornerRadius = value;
        update();
    }
}

void TRoundPanel::SetShadow(bool value)
{
    if (value != FShadow) {
        FShadow = value;
        update();
    }
}

void TRoundPanel::SetShadowColor(const QColor& value)
{
    if (value != FShadowColor) {
        FShadowColor = value;
        RepaintIf(FShadow);
    }
}

void TRoundPanel::SetShadowBlur(int value)
{
    value = std::max(0, value);
    if (value != FShadowBlur) {
        FShadowBlur = value;
        RepaintIf(FShadow);
    }
}

void TRoundPanel::SetShadowOffsetX(int value)
{
    if (value != FShadowOffsetX) {
        FShadowOffsetX = value;
        RepaintIf(FShadow);
    }
}

void TRoundPanel::SetShadowOffsetY(int value)
{
    if (value != FShadowOffsetY) {
        FShadowOffsetY = value;
        RepaintIf(FShadow);
    }
}

void TRoundPanel::SetShadowOpacity(std::uint8_t value)
{
    if (value != FShadowOpacity) {
        FShadowOpacity = value;
        RepaintIf(FShadow);
    }
}

void TRoundPanel::SetBackgroundColor(std::optional<QColor> value)
{
    if (value != FBackgroundColor) {
        FBackgroundColor = value;
        update();
    }
}

void TRoundPanel::SetOutlineColor(std::optional<QColor> value)
{
    if (value != FOutlineColor) {
        FOutlineColor = value;
        RepaintIf(FOutlineWidth > 0);
    }
}

void TRoundPanel::SetOutlineWidth(int value)
{
    value = std::max(0, value);
    if (value != FOutlineWidth) {
        FOutlineWidth = value;
        update();
    }
}

QColor TRoundPanel::Color() const
{
    return palette().color(QPalette::Window);
}

void TRoundPanel::SetColor(const QColor& value)
{
    // Changes a copy of the palette, so the caption's WindowText colour is kept. Color reads the
    // body colour back from the same role.
    QPalette own = palette();
    own.setColor(QPalette::Window, value);
    setPalette(own);
    update();
}

void TRoundPanel::SetCaption(const QString& value)
{
    if (value != m_caption) {
        m_caption = value;
        update();
    }
}

void TRoundPanel::SetShowCaption(bool value)
{
    if (value != m_showCaption) {
        m_showCaption = value;
        update();
    }
}

QColor TRoundPanel::EffectiveBackground() const
{
    if (FBackgroundColor)
        return *FBackgroundColor;
    // The corners blend into whatever the panel stands on.
    if (const QWidget* parent = parentWidget())
        return parent->palette().color(parent->backgroundRole());
    return palette().color(QPalette::Window);
}

// With the shadow on, blur 8, offsets 0 and 3 and no outline, the margin is 8 + 3 + 1 = 12 and the
// inset 12.5. A 100 x 60 panel then has a 75 x 35 body. The larger offset is reserved on all four
// sides, which keeps the body centred whichever way the shadow falls.
TRoundPanelGeometry TRoundPanel::Geometry() const
{
    TRoundPanelGeometry geometry;
    geometry.Blur = FShadowBlur;
    geometry.OffsetX = FShadowOffsetX;
    geometry.OffsetY = FShadowOffsetY;
    geometry.Outline = FOutlineWidth > 0 ? std::max(1, FOutlineWidth) : 0;
    geometry.ShadowMargin =
        FShadow ? geometry.Blur + std::max(std::abs(geometry.OffsetX), std::abs(geometry.OffsetY)) + 1 : 0;
    geometry.Inset = geometry.ShadowMargin + geometry.Outline / 2.0 + 0.5;
    const qreal width = qreal(this->width()) - 2 * geometry.Inset;
    const qreal height = qreal(this->height()) - 2 * geometry.Inset;
    if (width <= 1 || height <= 1)
        return geometry;
    geometry.HasBody = true;
    geometry.Body = QRectF(geometry.Inset, geometry.Inset, width, height);
    // Half the shorter side is the largest radius that fits; paintEvent builds the shadow radii on
    // this limited value.
    geometry.Radius = std::min<qreal>(FCornerRadius, std::min(width, height) / 2);
    return geometry;
}

void TRoundPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), EffectiveBackground());
    const TRoundPanelGeometry geometry = Geometry();
    if (!geometry.HasBody)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF& body = geometry.Body;

    if (FShadow && geometry.Blur > 0 && FShadowOpacity > 0) {
        // Goes from the largest ring inwards. Each ring is a filled shape, so the faint layers add
        // up and the shadow darkens towards the body, which is painted over them afterwards.
        // Adding the ring number to the radius keeps the corners concentric.
        for (int ring = geometry.Blur; ring >= 1; --ring) {
            QColor color = FShadowColor;
            color.setAlpha(ShadowAlpha(geometry.Blur, ring, FShadowOpacity));
            const QRectF grown = body.adjusted(-ring, -ring, ring, ring).translated(geometry.OffsetX, geometry.OffsetY);
            painter.fillPath(
                RoundedRectPath(grown.x(), grown.y(), grown.width(), grown.height(), geometry.Radius + ring), color);
        }
    }

    const QPainterPath path = RoundedRectPath(body.x(), body.y(), body.width(), body.height(), geometry.Radius);
    const QColor bodyColor = Color();
    painter.fillPath(path, bodyColor);

    if (geometry.Outline > 0) {
        QColor outline = FOutlineColor ? *FOutlineColor : DefaultOutlineColor(bodyColor);
        // A chosen outline colour is drawn opaque whatever its alpha; only the default colours
        // stay translucent.
        if (FOutlineColor)
            outline.setAlpha(255);
        painter.strokePath(path, QPen(outline, geometry.Outline));
    }

    if (m_showCaption && !m_caption.isEmpty()) {
        const int inset = int(std::lround(geometry.Inset));
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(inset, inset, -inset, -inset), Qt::AlignCenter | Qt::TextSingleLine,
                         m_caption);
    }
}

void TRoundPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        update();
}

} // namespace sv
