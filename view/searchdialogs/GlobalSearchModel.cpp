/*
 * Table model that holds finished result rows and only serves and reorders them. Rows come in
 * through SetRows with their texts, icons and sort keys already made, so neither painting nor
 * sorting goes back to a database. MakeSortKeys must have been called on each row before sort
 * runs, because sort reads the keys by column number without checking that they exist.
 */
#include "view/searchdialogs/GlobalSearchModel.h"

#include "services/globals/Globals.h"

#include <QCollator>
#include <QColor>
#include <QSize>

#include <algorithm>

namespace sv {

namespace {

const char* const kCaptions[TGlobalSearchModel::kColumns] = {"Description", "Type", "Username", "URL", "Path"};

// One collator serves all keys, since sort keys can be compared only when they come from collators
// with the same settings.
const QCollator& SortCollator()
{
    static const QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseSensitive);
        return made;
    }();
    return collator;
}

} // namespace

int TGlobalSearchModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this flat table and has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TGlobalSearchModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant TGlobalSearchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TNodeEntry& node = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() < kColumns ? node.Texts[std::size_t(index.column())] : QString();
    case Qt::DecorationRole:
        if (index.column() == 0 && !node.Image.isNull())
            return node.Image;
        if (index.column() == 4 && !node.DatabaseImage.isNull())
            return node.DatabaseImage;
        return {};
    case Qt::BackgroundRole:
        // Shades rows 0, 2, 4 and so on by position, so the stripes stay regular after a sort.
        if (index.row() % 2 == 0)
            return IsDarkMode() ? QColor(Qt::black) : QColor(237, 237, 255);
        return {};
    case Qt::SizeHintRole:
        return QSize(0, kRowHeight);
    default:
        return {};
    }
}

QVariant TGlobalSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    return QString::fromLatin1(kCaptions[section]);
}

void TGlobalSearchModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kColumns)
        return;
    // Views save their persistent indexes on this signal, so it must come before the rows move.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const auto key = std::size_t(column);
    std::vector<std::size_t> positions(m_rows.size());
    for (std::size_t k = 0; k < positions.size(); ++k)
        positions[k] = k;
    // Only positions are sorted, as the comparison reads m_rows. Descending order uses the
    // opposite comparison instead of reversing the result, so equal rows keep their order both
    // ways.
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        const int compared = m_rows[a].SortKeys[key].compare(m_rows[b].SortKeys[key]);
        return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    });
    std::vector<TNodeEntry> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newRow(m_rows.size());
    for (std::size_t k = 0; k < positions.size(); ++k) {
        // newRow is the inverse of positions: for rows C, A, B the positions are 1, 2, 0 and
        // newRow is 2, 0, 1, so a selection on C moves from row 0 to row 2.
        newRow[positions[k]] = int(k);
        sorted.push_back(std::move(m_rows[positions[k]]));
    }
    m_rows = std::move(sorted);
    // The selection follows its rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(this->index(newRow[std::size_t(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TGlobalSearchModel::SetRows(std::vector<TNodeEntry> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TGlobalSearchModel::MakeSortKeys(TNodeEntry& node)
{
    node.SortKeys.clear();
    node.SortKeys.reserve(kColumns);
    for (const QString& text : node.Texts)
        node.SortKeys.push_back(SortCollator().sortKey(text));
}

} // namespace sv
