#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace sv {

// What a resizable dialog's opening size is made of, all in the dialog's own pixels.
struct TDialogSizes
{
    // The size the dialog has now, from its form.
    QSize Current;
    // What the dialog's layout asks for, and the least it can show its controls in.
    QSize Hint;
    QSize Minimum;
    // The size kept from an earlier run; none the first time.
    std::optional<QSize> Stored;
    // A height the content needs beyond what the layout reports (0 for none).
    int ContentHeight = 0;
    QRect WorkArea;
};

// The opening size: a stored size as it was kept, else the current size grown to the layout's hint;
// never below the layout's minimum nor the content height, and at most 0.8 of the work area. A form
// designed narrower than its rows thus opens with every row whole.
QSize FittedDialogSize(const TDialogSizes& sizes);

// Drops what the layouts under the widget remember of their items: before a window is first shown, a
// change inside a hidden child does not reach the layouts above it.
void InvalidateLayouts(QWidget& widget);

// The sizes of the dialog's layout as they stand before it was ever shown; the rest is left empty.
TDialogSizes DialogLayoutSizes(QWidget& dialog);

} // namespace sv
