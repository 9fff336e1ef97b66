/*
 * Builds a result row from an entry and decides how two rows sort. The constructor calls Fill,
 * which copies the numbers used for sorting into members and puts the display texts and icons in
 * the columns. When the tree sorts, it calls operator<, which settles folder against entry first
 * and leaves the rest to CompareColumn. Text columns compare through collation keys cached per
 * row.
 */
#include "view/searchdialogs/SearchResultRow.h"

#include "core/model/Info2Item.h"
#include "entries/EntryEditorView.h"
#include "services/images/EntryImages.h"
#include "services/texts/EntryTexts.h"

#include <QCollator>
#include <QHeaderView>
#include <QTreeWidget>

namespace sv {
namespace {

// The values serve both as tree column numbers and as indexes into m_textKeys, so they must stay
// below kSearchResultColumns.
enum TResultColumn {
    rcImportance,
    rcDescription,
    rcModified,
    rcExpiry,
    rcUserName,
    rcURL,
    rcPath,
    rcComments,
    rcTags,
};

constexpr int kRowHeight = 32;

const QCollator& TextCollator()
{
    // Built once and shared by the rows, because sort keys are comparable only when they come from
    // the same collator settings.
    static const QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseSensitive);
        return made;
    }();
    return collator;
}

int Sign(double difference)
{
    // Keeps fractions that a cast to int would lose: a difference of 0.25 gives 1, not 0.
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

} // namespace

// The row keeps a reference to the item, so the item must outlive it.
TSearchResultRow::TSearchResultRow(TInfo2Item& item, const IEntryIconList& images, const ICustomIcons* icons)
    : m_item(item)
{
    setTextAlignment(rcImportance, Qt::AlignCenter);
    setSizeHint(rcImportance, QSize(0, kRowHeight));
    Fill(images, icons);
}

void TSearchResultRow::Fill(const IEntryIconList& images, const ICustomIcons* icons)
{
    m_isGroup = m_item.IsGroup;
    m_importance = m_item.Importance;
    m_modified = m_item.CDate();
    m_expiry = m_item.EDate;
    // Drops keys made from the previous texts; otherwise an edited row would still sort by its old
    // values.
    m_textKeys = {};
    const int importanceImage =
        m_importance == 0 ? kHighImportanceImage : (m_importance == 2 ? kLowImportanceImage : -1);
    // The empty icon also clears a picture left from an earlier fill.
    setIcon(rcImportance, importanceImage < 0 ? QIcon() : images.Icon(importanceImage));
    setText(rcDescription, m_item.ID);
    setIcon(rcDescription, images.Icon(ItemImageIndex(icons, m_item)));
    setText(rcModified, DateTimeToDisplayStr(m_modified));
    setText(rcExpiry, ExpiryDateToStr(m_item));
    setText(rcUserName, m_item.GetLogin());
    setText(rcURL, m_item.GetURL());
    setText(rcPath, LocationForDisplay(m_item.FullPath()));
    setText(rcComments, m_item.GetComment());
    setText(rcTags, m_item.Tags);
}

const QCollatorSortKey& TSearchResultRow::TextKey(int column) const
{
    // The key is made from the displayed text at the first comparison in that column, then reused.
    std::optional<QCollatorSortKey>& key = m_textKeys[static_cast<std::size_t>(column)];
    if (!key)
        key.emplace(TextCollator().sortKey(text(column)));
    return *key;
}

int TSearchResultRow::CompareColumn(const TSearchResultRow& other, int column) const
{
    switch (column) {
    case rcImportance:
        return m_importance - other.m_importance;
    case rcModified:
        return Sign(m_modified - other.m_modified);
    case rcExpiry:
        return Sign(m_expiry - other.m_expiry);
    case rcDescription:
    case rcUserName:
    case rcURL:
    case rcPath:
    case rcComments:
        return TextKey(column).compare(other.TextKey(column));
    default:
        return 0;
    }
}

bool TSearchResultRow::operator<(const QTreeWidgetItem& other) const
{
    // The cast is unchecked, so the tree may hold only TSearchResultRow items where rows are
    // compared.
    const auto& row = static_cast<const TSearchResultRow&>(other);
    const QTreeWidget* tree = treeWidget();
    const int column = tree ? tree->sortColumn() : rcDescription;
    if (m_isGroup != row.m_isGroup) {
        // The view reverses this answer for a descending sort; folders stay on top all the same.
        const bool descending = tree && tree->header()->sortIndicatorOrder() == Qt::DescendingOrder;
        return m_isGroup != descending;
    }
    return CompareColumn(row, column) < 0;
}

} // namespace sv
