/*
 * Works out how large a dialog opens. DialogLayoutSizes measures the dialog after polishing it and
 * dropping cached layout sizes; the caller can then add the stored size, the content height and
 * the work area. FittedDialogSize combines them.
 */
#include "ui/base/DialogSize.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace sv {

QSize FittedDialogSize(const TDialogSizes& sizes)
{
    QSize size = sizes.Stored.value_or(sizes.Current.expandedTo(sizes.Hint));
    size = size.expandedTo(sizes.Minimum);
    size.setHeight(std::max(size.height(), sizes.ContentHeight));
    // The cap comes last and so wins over the minimum and the content height: in a work area 1000
    // high, a content height of 900 still gives 800.
    if (sizes.WorkArea.isValid()) {
        size.setWidth(std::min(size.width(), int(std::lround(0.8 * sizes.WorkArea.width()))));
        size.setHeight(std::min(size.height(), int(std::lround(0.8 * sizes.WorkArea.height()))));
    }
    return size;
}

void InvalidateLayouts(QWidget& widget)
{
    for (QLayout* layout : widget.findChildren<QLayout*>())
        layout->invalidate();
    if (QLayout* layout = widget.layout())
        layout->invalidate();
}

TDialogSizes DialogLayoutSizes(QWidget& dialog)
{
    // The style's sizes of the controls hold only once they are polished, which showing does later.
    dialog.ensurePolished();
    InvalidateLayouts(dialog);
    TDialogSizes sizes;
    sizes.Current = dialog.size();
    sizes.Hint = dialog.sizeHint().expandedTo(dialog.minimumSize());
    sizes.Minimum = dialog.minimumSizeHint().expandedTo(dialog.minimumSize());
    return sizes;
}

} // namespace sv
