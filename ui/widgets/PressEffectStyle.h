#pragma once

#include <QProxyStyle>

namespace sv {

// Wraps the application's style: while DisablePressEffect is on, tool buttons are drawn in their normal
// state, neither hot nor pressed nor down.
class TPressEffectStyle : public QProxyStyle
{
public:
    explicit TPressEffectStyle(QStyle* style = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Puts the press-effect style around the application's current style, unless it is already there.
void InstallPressEffectStyle();

} // namespace sv
