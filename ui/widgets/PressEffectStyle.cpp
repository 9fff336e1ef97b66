/*
 * Draws tool buttons without their hot, pressed and checked looks while DisablePressEffect holds,
 * and passes all other drawing on to the wrapped style unchanged. The three draw overrides give
 * the base class a changed copy of the option, since the caller's option is const. The setting is
 * read at each tool button draw, so a change shows at the next repaint without a new style.
 */
#include "ui/widgets/PressEffectStyle.h"

#include "services/globals/PressEffect.h"

#include <QApplication>
#include <QStyleOption>

namespace sv {
namespace {

// State_On is in the mask too, so a checked button looks like an unchecked one.
constexpr QStyle::State kPressedLook = QStyle::State_Sunken | QStyle::State_On | QStyle::State_MouseOver;

// Copies by the concrete type, so a tool button option keeps its icon, text and sub-controls in
// the copy.
template <class Option>
Option Released(const Option& option)
{
    Option released(option);
    released.state &= ~kPressedLook;
    // A tool button that is neither checked nor down is drawn raised.
    released.state |= QStyle::State_Raised;
    return released;
}

} // namespace

TPressEffectStyle::TPressEffectStyle(QStyle* style) : QProxyStyle(style) {}

void TPressEffectStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                           const QWidget* widget) const
{
    if (control == CC_ToolButton && DisablePressEffect()) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            QStyleOptionToolButton released = Released(*button);
            // Without an active sub-control neither the button nor its menu arrow is drawn as the
            // part being used.
            released.activeSubControls = SC_None;
            QProxyStyle::drawComplexControl(control, &released, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void TPressEffectStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element == CE_ToolButtonLabel && DisablePressEffect()) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            const QStyleOptionToolButton released = Released(*button);
            QProxyStyle::drawControl(element, &released, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TPressEffectStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    if ((element == PE_PanelButtonTool || element == PE_FrameButtonTool) && DisablePressEffect() && option) {
        const QStyleOption released = Released(*option);
        QProxyStyle::drawPrimitive(element, &released, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void InstallPressEffectStyle()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // A second call leaves the style alone, so proxies do not nest.
    if (dynamic_cast<TPressEffectStyle*>(QApplication::style()))
        return;
    // The proxy takes the current style over; the application then owns the proxy.
    QApplication::setStyle(new TPressEffectStyle(QApplication::style()));
}

} // namespace sv
