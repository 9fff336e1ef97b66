#include "ui/widgets/Styles.h"

#include "core/common/Text.h"
#include "services/globals/Theme.h"
#include "ui/widgets/PressEffectStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace sv {
namespace {

QPalette DarkPalette()
{
    QPalette palette;
    const QColor window(0x2B, 0x2B, 0x2B);
    const QColor base(0x1E, 0x1E, 0x1E);
    const QColor text(0xE6, 0xE6, 0xE6);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, QColor(0x3B, 0x8F, 0xDC));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return palette;
}

// The rows of lists and trees are selected deep in the dark theme and pale in the light one: on the
// strong blue of a progress bar or menu the themes' blue icons of a selected row all but vanish.
QPalette SelectedRowsPalette(QPalette palette, bool dark)
{
    palette.setColor(QPalette::Highlight, dark ? QColor(0x1F, 0x3D, 0x5C) : QColor(0xCC, 0xE4, 0xF7));
    palette.setColor(QPalette::HighlightedText, dark ? Qt::white : Qt::black);
    return palette;
}

bool SwitchStyle(const QString& styleName)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application)
        return false;
    const bool dark = SameText(styleName, kDarkStyleName);
    if (!dark && !SameText(styleName, kLightStyleName))
        return false;
    // The press effect stays switchable whichever style the theme chooses.
    QApplication::setStyle(new TPressEffectStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    const QPalette palette = dark ? DarkPalette() : QApplication::style()->standardPalette();
    QApplication::setPalette(palette);
    QApplication::setPalette(SelectedRowsPalette(palette, dark), "QAbstractItemView");
    return true;
}

} // namespace

void InstallStyleSwitcher()
{
    SetStyleSwitcher(SwitchStyle);
}

} // namespace sv
