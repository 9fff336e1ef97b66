#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace sv {

// The alpha of shadow ring r (B down to 1) of a shadow blurred by B: ((B - r + 1) x opacity) / B / B x 2,
// rounded half to even, limited to 1..255.
int ShadowAlpha(int blur, int ring, int opacity);
// The outline without a colour of its own: faint black on a light body, faint white on a dark one,
// light meaning (299 R + 587 G + 114 B) / 1000 >= 128.
QColor DefaultOutlineColor(const QColor& body);
// A rectangle with quarter arcs of a 2r box at its corners, from the top left clockwise; the plain
// rectangle when there is nothing to round.
QPainterPath RoundedRectPath(qreal x, qreal y, qreal width, qreal height, qreal radius);

// Where the panel paints: the inset E leaves room for the shadow and half the outline.
struct TRoundPanelGeometry
{
    int Blur = 0;
    int OffsetX = 0;
    int OffsetY = 0;
    int Outline = 0;
    int ShadowMargin = 0;
    qreal Inset = 0;
    // False when the panel is too small: only the background is painted.
    bool HasBody = false;
    QRectF Body;
    qreal Radius = 0;
};

// A panel with rounded corners, an optional soft drop shadow and an optional outline.
class TRoundPanel : public QWidget
{
public:
    explicit TRoundPanel(QWidget* parent = nullptr);

    int CornerRadius() const { return FCornerRadius; }
    void SetCornerRadius(int value);
    bool Shadow() const { return FShadow; }
    void SetShadow(bool value);
    QColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(const QColor& value);
    int ShadowBlur() const { return FShadowBlur; }
    void SetShadowBlur(int value);
    int ShadowOffsetX() const { return FShadowOffsetX; }
    void SetShadowOffsetX(int value);
    int ShadowOffsetY() const { return FShadowOffsetY; }
    void SetShadowOffsetY(int value);
    std::uint8_t ShadowOpacity() const { return FShadowOpacity; }
    void SetShadowOpacity(std::uint8_t value);
    // None: the colour of what the panel stands on.
    std::optional<QColor> BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(std::optional<QColor> value);
    // None: the default outline colour for the body.
    std::optional<QColor> OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(std::optional<QColor> value);
    int OutlineWidth() const { return FOutlineWidth; }
    void SetOutlineWidth(int value);

    // The body's colour.
    QColor Color() const;
    void SetColor(const QColor& value);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool value);

    TRoundPanelGeometry Geometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor EffectiveBackground() const;
    void RepaintIf(bool relevant);

    int FCornerRadius = 12;
    bool FShadow = false;
    QColor FShadowColor = Qt::black;
    int FShadowBlur = 8;
    int FShadowOffsetX = 0;
    int FShadowOffsetY = 3;
    std::uint8_t FShadowOpacity = 110;
    std::optional<QColor> FBackgroundColor;
    std::optional<QColor> FOutlineColor;
    int FOutlineWidth = 0;
    QString m_caption;
    bool m_showCaption = true;
};

} // namespace sv
