#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QRect;
class QWidget;

namespace sv::test {

// What a picture of a window must show to be of use: every visible control lies inside the window, and
// the text of every visible label and button fits its control (by QFontMetrics, at the control's font).
// One line per fault, naming the control; empty when there is none. Controls inside a scrolled area may
// lie outside, since the user scrolls to them.
QStringList LayoutFaults(const QWidget& window);

// Shows the window when it is hidden, waits until it is exposed, keeps its picture in the build's
// artifacts folder as fileName (".png" added when missing), and expects LayoutFaults to find nothing.
// Returns the picture; a null image when the window never came up.
QImage KeepPicture(QWidget& window, const QString& fileName);

// The screen's area once the windows on it are drawn: grabbed, serving events, until two grabs in a row
// are alike (a window just shown or a menu just opened is still being painted). The last grab when
// the area keeps changing for seconds.
QImage GrabScreenWhenDrawn(const QRect& area);

} // namespace sv::test
