/*
 * Builds the rows of the password check's two lists and paints its quality cell. An entry row
 * takes its cells once, from the entry it refers to, while a result row stays blank until SetRow
 * stores a score, from which both its cells and its sort order then come. The quality score
 * travels as item data under kQualityRole, which the delegate reads back to size and colour its
 * bar.
 */
#include "tools/SecurityCheckLists.h"

#include "core/model/Info2Item.h"
#include "entries/EntryEditorView.h"
#include "services/globals/Globals.h"
#include "services/images/EntryImages.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/passwordtools/QualityBar.h"
#include "services/texts/EntryTexts.h"

#include <QApplication>
#include <QCollator>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QTreeWidget>

namespace sv {
namespace {

constexpr int kCheckExpiredImage = 122;
constexpr int kCheckHighImportanceImage = 120;
constexpr int kCheckLowImportanceImage = 121;
constexpr int kQualityRole = Qt::UserRole;
// Tall enough for the bar between its margins of 10 at 96 dpi.
constexpr int kResultRowHeight = 32;

const QCollator& EntryRowCollator()
{
    // One collator serves all rows, because sort keys made under differing settings do not compare
    // meaningfully. It takes the default locale at its first use.
    static const QCollator collator;
    return collator;
}

void GreyWhenExpired(QTreeWidgetItem& row, const TInfo2Item& entry, int columns)
{
    // The default brush is needed too: when a result row is filled again and its entry is no
    // longer expired, it takes the grey back.
    const QBrush brush =
        entry.IsExpired() ? QBrush(QApplication::palette().color(QPalette::Disabled, QPalette::Text)) : QBrush();
    for (int column = 0; column < columns; ++column)
        row.setForeground(column, brush);
}

void SetImportanceAndDescription(QTreeWidgetItem& row, const TInfo2Item& entry, const IEntryIconList& images,
                                 const ICustomIcons* icons)
{
    const int importance = SecurityCheckImportanceImage(entry);
    row.setIcon(0, importance < 0 ? QIcon() : images.Icon(importance));
    row.setText(1, entry.ID);
    row.setIcon(1, images.Icon(ItemImageIndex(icons, entry)));
}

// MulDiv: the scaled value rounded to the nearest integer.
int ScaledByDpi(int value, int dpi)
{
    // Adding 48, half of 96, does the rounding: 10 at 120 dpi is 12.5 and gives 1248 / 96 = 13.
    return int((qint64(value) * dpi + 48) / 96);
}

} // namespace

int SecurityCheckImportanceImage(const TInfo2Item& entry)
{
    // Expiry wins over importance, so an expired entry of high importance shows only the expired
    // picture.
    return entry.IsExpired() ? kCheckExpiredImage : EntryImportanceImage(entry);
}

int EntryImportanceImage(const TInfo2Item& entry)
{
    if (entry.Importance == 0)
        return kCheckHighImportanceImage;
    return entry.Importance == 2 ? kCheckLowImportanceImage : -1;
}

TSecurityEntryRow::TSecurityEntryRow(TInfo2Item& entry, const IEntryIconList& images, const ICustomIcons* icons)
    : m_entry(entry)
{
    SetImportanceAndDescription(*this, entry, images, icons);
    setText(2, entry.GetLogin());
    setText(3, entry.GetURL());
    setText(4, ItemTypeToStr(entry));
    setText(5, LocationForDisplay(entry.FullPath()));
    setCheckState(1, Qt::Checked);
    GreyWhenExpired(*this, entry, 6);
}

const QCollatorSortKey& TSecurityEntryRow::TextKey(int column) const
{
    // A sort compares each row many times, so a column's key is made at its first comparison and
    // kept. It is not renewed when the text changes, so the cells must be final before sorting.
    std::optional<QCollatorSortKey>& key = m_keys[std::size_t(column)];
    if (!key)
        key.emplace(EntryRowCollator().sortKey(text(column)));
    return *key;
}

bool TSecurityEntryRow::operator<(const QTreeWidgetItem& other) const
{
    const auto& row = static_cast<const TSecurityEntryRow&>(other);
    const int column = treeWidget() ? treeWidget()->sortColumn() : 1;
    // Also covers -1, a tree without a sort column. High importance is 0 and low is 2, so
    // ascending order puts high first.
    if (column <= 0)
        return m_entry.Importance < row.m_entry.Importance;
    return TextKey(column).compare(row.TextKey(column)) < 0;
}

TSecurityResultRow::TSecurityResultRow(const IEntryIconList& images, const ICustomIcons* icons)
    : m_images(images), m_icons(icons)
{
    setSizeHint(scImportance, QSize(0, kResultRowHeight));
    for (const int column : {scEntropy, scDictionary, scBreaches, scLength})
        setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

void TSecurityResultRow::SetRow(const TSecurityCheckRow& row, bool lookedUp)
{
    // Stored before the cells change, because a sorted tree can compare rows as soon as a cell is
    // set, and the comparison reads m_row.
    m_row = row;
    m_lookedUp = lookedUp;
    SetImportanceAndDescription(*this, *row.Entry, m_images, m_icons);
    setText(scEntropy, QStringLiteral("%1 bits").arg(row.Bits));
    setText(scDictionary, QLocale().toString(row.Share, 'f', 2) + QStringLiteral(" %"));
    // An empty cell keeps "not looked up" apart from a lookup that found 0.
    setText(scBreaches, lookedUp ? QString::number(row.Breaches) : QString());
    setData(scQuality, kQualityRole, row.Quality);
    setText(scStrength, PasswordStrengthToString(row.Strength ? int(*row.Strength) : -1));
    setText(scLength, QString::number(row.Length));
    GreyWhenExpired(*this, *row.Entry, scLength + 1);
}

bool TSecurityResultRow::operator<(const QTreeWidgetItem& other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : scDescription;
    // Compares the stored rows, since as cell text "100 bits" would come before "20 bits".
    return CompareSecurityCheckRows(m_row, static_cast<const TSecurityResultRow&>(other).m_row, column) < 0;
}

void TQualityCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, index);
    const int dpi = option.widget ? option.widget->logicalDpiX() : 96;
    const int sideMargin = ScaledByDpi(2, dpi);
    const int edgeMargin = ScaledByDpi(10, dpi);
    // At 96 dpi a cell of 100 by 32 leaves a frame of 96 by 12, and 94 by 10 inside its border.
    const QRect frame = option.rect.adjusted(sideMargin, edgeMargin, -sideMargin, -edgeMargin);
    // Below 3 pixels the border would leave no inside to fill.
    if (frame.width() < 3 || frame.height() < 3)
        return;
    painter->save();
    painter->setPen(QColor(51, 51, 51));
    painter->setBrush(option.palette.color(QPalette::Base));
    // A one pixel pen draws the right and bottom edges just outside the rectangle, hence the -1.
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    painter->fillRect(inside, IsDarkMode() ? QColor(51, 51, 51) : QColor(238, 238, 238));
    const int quality = index.data(kQualityRole).toInt();
    const int filled = SecurityCheckBarFill(quality, inside.width());
    if (filled > 0) {
        const TQualityColors colors = GetQualityColors(quality);
        DrawQualityGradient(*painter, QRect(inside.topLeft(), QSize(filled, inside.height())), colors.From, colors.To,
                            255);
    }
    painter->restore();
}

} // namespace sv
