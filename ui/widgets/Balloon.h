#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace sv {

// Where a balloon points at a control: below it when the control lies in the upper half of the
// screen, at its top edge otherwise.
QPoint BalloonAnchor(const QPoint& controlTopLeft, int controlHeight, int screenHeight);

void ShowBallon(QWidget* control, const QString& title, const QString& text);
void HideBallon();
// The weak-password warning of the catalogue, unless the user switched it off.
void ShowWeakDizWarning(QWidget* control);

} // namespace sv
