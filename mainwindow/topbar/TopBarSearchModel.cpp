/*
 * Presents the found entries as a flat table of three columns for the result list. The model holds
 * bare pointers and does not own the entries, so they must outlive their stay in it. Both filling
 * and sorting reset the model, which drops the view's current row. Display and sorting read their
 * text through TopBarSearchCellText, so a column sorts by what it shows.
 */
#include "mainwindow/topbar/TopBarSearchModel.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"

#include <QCollator>

#include <algorithm>

namespace sv {

// A column outside 0 to 2 raises, so callers must check the range first, as sort does.
QString TopBarSearchCellText(const TInfo2Item& entry, int column)
{
    switch (column) {
    case 0:
        return entry.ID;
    case 1:
        return entry.GetLogin();
    case 2:
        return entry.GetURL();
    default:
        throw EArgumentException(QStringLiteral("Update vtSearchGetText"));
    }
}

TTopBarSearchModel::TTopBarSearchModel(QObject* parent) : QAbstractTableModel(parent) {}

void TTopBarSearchModel::SetEntries(std::vector<TInfo2Item*> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

// Null for any row out of range, including the -1 of an invalid index, which data relies on.
TInfo2Item* TTopBarSearchModel::EntryAt(int row) const
{
    return row >= 0 && row < int(m_entries.size()) ? m_entries[std::size_t(row)] : nullptr;
}

// Rows have no children, so a valid parent has none to count.
int TTopBarSearchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int TTopBarSearchModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kTopBarSearchColumns;
}

QVariant TTopBarSearchModel::data(const QModelIndex& index, int role) const
{
    const TInfo2Item* entry = EntryAt(index.row());
    if (entry == nullptr)
        return {};
    if (role == Qt::DisplayRole)
        return TopBarSearchCellText(*entry, index.column());
    // The icon goes in the first column only, and only if an image function is set.
    if (role == Qt::DecorationRole && index.column() == 0 && m_image)
        return m_image(*entry);
    return {};
}

QVariant TTopBarSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const captions[kTopBarSearchColumns] = {"Description", "Username", "URL"};
    // The captions must keep the column order of TopBarSearchCellText.
    return section >= 0 && section < kTopBarSearchColumns ? QString::fromLatin1(captions[section]) : QVariant();
}

void TTopBarSearchModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kTopBarSearchColumns)
        return;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // Each text once: the plain values are read (and deciphered) per row, not per comparison.
    std::vector<std::pair<QCollatorSortKey, TInfo2Item*>> keyed;
    keyed.reserve(m_entries.size());
    for (TInfo2Item* entry : m_entries)
        keyed.emplace_back(collator.sortKey(TopBarSearchCellText(*entry, column)), entry);
    // Descending order uses its own strict comparison instead of reversing the result, so entries
    // with equal text keep their previous order in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [order](const auto& a, const auto& b) {
        const int result = a.first.compare(b.first);
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    });
    beginResetModel();
    for (std::size_t i = 0; i < keyed.size(); ++i)
        m_entries[i] = keyed[i].second;
    endResetModel();
}

} // namespace sv
