/*
 * Paints the columns of the entry list's header itself and reports a left click on one as
 * SortClicked. The click is put together from a press and a release through m_pressedSection,
 * while the base class still handles both events for moving and resizing columns. The sort order
 * is not changed here; the arrow only follows the sort indicator that is set on the header.
 */
#include "view/lists/EntryListHeader.h"

#include "ui/base/HeaderColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace sv {

namespace {

constexpr int kGlyphMinimumWidth = 40;
constexpr int kTextIndent = 2;
constexpr int kGlyphSize = 8;

} // namespace

TEntryListHeader::TEntryListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // Clickable sections would let QHeaderView flip the sort indicator by itself on a click,
    // beside SortClicked.
    setSectionsClickable(false);
    setSectionsMovable(true);
    setHighlightSections(false);
    setFixedHeight(32);
    // The area right of the last column is drawn by the style in these colours.
    QPalette colours = palette();
    colours.setColor(QPalette::Button, HeaderColor());
    colours.setColor(QPalette::Window, HeaderColor());
    setPalette(colours);
    setAutoFillBackground(true);
}

void TEntryListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Saved so that the pen and the antialiasing do not carry over to the next section.
    painter->save();
    painter->fillRect(rect, HeaderColor());
    painter->setPen(QColor(kHeaderSeparatorColor));
    painter->drawLine(rect.right(), rect.top() + 1, rect.right(), rect.bottom() - 1);

    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const auto alignment =
        model() ? Qt::Alignment(model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).toInt())
                : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    painter->setPen(Qt::white);
    painter->drawText(rect.adjusted(kTextIndent, 0, -kTextIndent, 0), int(alignment | Qt::AlignVCenter), caption);

    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex && rect.width() > kGlyphMinimumWidth) {
        // With a right edge of 99 the arrow spans x 87 to 95, which keeps it clear of the
        // separator. It is 4 high, with the tip 2 above the centre when ascending and 2 below when
        // descending.
        const int x = rect.right() - kGlyphSize - 4;
        const int y = rect.center().y();
        QPainterPath arrow;
        if (sortIndicatorOrder() == Qt::AscendingOrder) {
            arrow.moveTo(x, y + kGlyphSize / 4);
            arrow.lineTo(x + kGlyphSize / 2, y - kGlyphSize / 4);
            arrow.lineTo(x + kGlyphSize, y + kGlyphSize / 4);
        } else {
            arrow.moveTo(x, y - kGlyphSize / 4);
            arrow.lineTo(x + kGlyphSize / 2, y + kGlyphSize / 4);
            arrow.lineTo(x + kGlyphSize, y - kGlyphSize / 4);
        }
        painter->setPen(QPen(QColor(kHeaderSeparatorColor), 1.5));
        painter->setRenderHint(QPainter::Antialiasing);
        painter->drawPath(arrow);
    }
    painter->restore();
}

void TEntryListHeader::mousePressEvent(QMouseEvent* event)
{
    // Another button stores -1, which no release can match.
    m_pressedSection = event->button() == Qt::LeftButton ? logicalIndexAt(event->position().toPoint()) : -1;
    QHeaderView::mousePressEvent(event);
}

void TEntryListHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // The split cursor is the sign of a resize; it is read before the base class handles the
    // release, as that ends the resize.
    const bool resizing = cursor().shape() == Qt::SplitHCursor;
    QHeaderView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || resizing)
        return;
    const int section = logicalIndexAt(event->position().toPoint());
    // Right of the last column logicalIndexAt gives -1 for press and release alike, so equality
    // alone would emit a click on no column.
    if (section >= 0 && section == m_pressedSection)
        emit SortClicked(section);
    m_pressedSection = -1;
}

} // namespace sv
