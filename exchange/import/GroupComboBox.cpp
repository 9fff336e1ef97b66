/*
 * Turns a flat list of folders into combo box rows and reads the current row's collection back;
 * the pointer travels as void*, so both functions must use that same type.
 */
#include "exchange/import/GroupComboBox.h"

#include "entries/EntryEditorView.h"

#include <QComboBox>

namespace sv {

void FillGroupComboBox(QComboBox& box, const std::vector<TGroupComboItem>& items, const IEntryIconList& icons)
{
    box.clear();
    // Four blanks per level: an Indent of 2 puts eight before the caption.
    for (const TGroupComboItem& item : items)
        box.addItem(icons.Icon(item.ImageIndex), QString(item.Indent * 4, u' ') + item.Caption,
                    QVariant::fromValue(static_cast<void*>(item.Data)));
}

TInfo2Items* GroupComboCollection(const QComboBox& box)
{
    if (box.currentIndex() < 0)
        return nullptr;
    return static_cast<TInfo2Items*>(box.currentData().value<void*>());
}

} // namespace sv
