/*
 * Fills a combo box with a prompt and one swatch entry per standard colour, keeping the colour
 * number in the item's data.
 */
#include "ui/widgets/ColorBox.h"

#include "services/passwordtools/DisplayTexts.h"

#include <QColor>
#include <QComboBox>
#include <QPixmap>
#include <QSignalBlocker>

namespace sv {
namespace {

QColor FromBgr(std::uint32_t value)
{
    // Red comes from the low byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QPixmap Swatch(const QColor& color)
{
    QPixmap swatch(16, 16);
    swatch.fill(color);
    return swatch;
}

} // namespace

void PopulateColorBox(QComboBox& box)
{
    // Keeps the box from reporting index changes to its listeners while the items are rebuilt.
    const QSignalBlocker blocker(box);
    if (box.count() == 0)
        box.addItem(QString());
    while (box.count() > 1)
        box.removeItem(box.count() - 1);
    box.setItemText(0, ColorBoxPromptText());
    for (const TColorBoxItem& item : ColorBoxItems()) {
        box.addItem(QIcon(Swatch(FromBgr(item.Color))), item.Text);
        box.setItemData(box.count() - 1, QVariant::fromValue(item.Color), kColorRole);
    }
}

} // namespace sv
