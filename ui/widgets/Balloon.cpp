/*
 * Shows short hints as tooltips beside a control and, through the same path, the weak-password
 * warning unless its entry is checked.
 */
#include "ui/widgets/Balloon.h"

#include "services/warnings/WarningStorage.h"

#include <QScreen>
#include <QToolTip>
#include <QWidget>

namespace sv {
namespace {

constexpr int kWeakPasswordWarning = 1;
constexpr int kHideAfterMs = 1000;

} // namespace

QPoint BalloonAnchor(const QPoint& controlTopLeft, int controlHeight, int screenHeight)
{
    // With a screen height of 1080 the limit is 540: a control at y 300 with height 24 gets its
    // balloon at y 324, one at y 540 at y 540.
    if (controlTopLeft.y() < screenHeight / 2)
        return controlTopLeft + QPoint(0, controlHeight);
    return controlTopLeft;
}

void ShowBallon(QWidget* control, const QString& title, const QString& text)
{
    Q_ASSERT(control);
    const QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
    const int screenHeight = control->screen() ? control->screen()->geometry().height() : 0;
    // Escaped, because the tooltip is rich text and a "<" in the title or text would otherwise
    // start a tag.
    const QString content = QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped());
    QToolTip::showText(BalloonAnchor(topLeft, control->height(), screenHeight), content, control, QRect(),
                       kHideAfterMs);
}

void HideBallon()
{
    QToolTip::hideText();
}

void ShowWeakDizWarning(QWidget* control)
{
    const TWarningEntry& warning = WarningStorage().Warnings[kWeakPasswordWarning];
    if (warning.FChecked)
        return;
    ShowBallon(control, warning.FTitle, warning.FText);
}

} // namespace sv
