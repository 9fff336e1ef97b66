/*
 * Keeps a two-level tree of rows for an item view and fetches cell contents through callbacks. An
 * index carries its row's parent as internal pointer: IndexOf builds one from a row, and RowOf
 * finds the row again in the parent's list of children. Both depend on Position matching the row's
 * place in that list, so adding, removing and sorting renumber it. Changes made between
 * BeginUpdate and EndUpdate end in a single model reset, and meanwhile the finer row and layout
 * signals are held back.
 */
#include "view/lists/EntryListModel.h"

#include "core/model/Info2Item.h"

#include <algorithm>
#include <array>

namespace sv {

namespace {

// Indexed by column number, so the order here is the column order: 1 and 3 are the narrow marks
// that headerData centres, 13 is the location.
constexpr std::array<const char*, kEntryListColumns> kHeaders = {
    "",     "!",        "Description", "#",        "URL",      "Username",      "Password",
    "Type", "Modified", "Expiry date", "Category", "Comments", "Last accessed", "Location"};

} // namespace

TEntryListModel::TEntryListModel(QObject* parent) : QAbstractItemModel(parent)
{
    for (const char* header : kHeaders)
        m_captions.push_back(QString::fromLatin1(header));
}

void TEntryListModel::SetHeaderCaption(int column, const QString& caption)
{
    // The range test must come first, as the comparison already indexes m_captions. An unchanged
    // caption sends no signal.
    if (column < 0 || column >= kEntryListColumns || m_captions[static_cast<std::size_t>(column)] == caption)
        return;
    m_captions[static_cast<std::size_t>(column)] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

TEntryListModel::~TEntryListModel() = default;

TEntryListModel::TRow* TEntryListModel::TRowStore::New()
{
    // True when all blocks are full. With one block and m_used at 1024, a second block is added
    // and the row comes from block 1, slot 0. Growing m_blocks moves only the block pointers, so
    // TRow pointers handed out earlier stay valid.
    if (m_used == m_blocks.size() * kBlockRows)
        m_blocks.push_back(std::make_unique<TRow[]>(kBlockRows));
    TRow* row = &m_blocks[m_used / kBlockRows][m_used % kBlockRows];
    ++m_used;
    return row;
}

void TEntryListModel::TRowStore::Clear() noexcept
{
    // Blanks the rows in use, which frees their strings and child lists; New relies on this, as it
    // hands out a reused row without resetting it.
    for (std::size_t k = 0; k < m_used; ++k)
        m_blocks[k / kBlockRows][k % kBlockRows] = TRow{};
    m_used = 0;
}

void TEntryListModel::BeginUpdate()
{
    // Only the step from 0 to 1 announces the reset, which has to happen before the first row
    // changes.
    if (m_updateCount++ == 0)
        beginResetModel();
}

void TEntryListModel::EndUpdate()
{
    // A surplus call is ignored, so the count cannot drop below zero.
    if (m_updateCount > 0 && --m_updateCount == 0)
        endResetModel();
}

void TEntryListModel::Clear()
{
    const TEntryListUpdate update(*this);
    m_rows.clear();
    m_store.Clear();
}

// Called alone, this resets the whole model for one row; wrap a series of calls in a
// TEntryListUpdate. The parent has to be a top-level row, because index and ForEachRow reach only
// two levels deep.
TEntryListModel::TRow* TEntryListModel::AddRow(TRow* parent, TNodeEntry data)
{
    const TEntryListUpdate update(*this);
    auto& siblings = parent ? parent->Children : m_rows;
    TRow* row = m_store.New();
    row->Data = std::move(data);
    row->Parent = parent;
    // Taken before the push, so the size is the index the row is about to get.
    row->Position = static_cast<int>(siblings.size());
    siblings.push_back(row);
    return row;
}

bool TEntryListModel::RemoveEntry(const TInfo2Item* entry)
{
    TRow* row = FindEntry(entry);
    if (row == nullptr)
        return false;
    TRow* group = row->Parent;
    // The last child takes its group along: the group's row is removed in its place, and one
    // removal signal covers both.
    if (group && group->Children.size() == 1)
        row = group;
    TRow* parent = row->Parent;
    auto& siblings = parent ? parent->Children : m_rows;
    const int position = row->Position;
    // Within an update the pending reset already covers the removal. For a top-level row,
    // IndexOf(nullptr) yields the invalid index that stands for the root.
    if (!Updating())
        beginRemoveRows(IndexOf(parent), position, position);
    siblings.erase(siblings.begin() + position);
    // Close the gap in the numbering: after removing position 2 of five rows, the former 3 and 4
    // become 2 and 3. Without this IndexOf would point at the wrong rows.
    for (std::size_t k = static_cast<std::size_t>(position); k < siblings.size(); ++k)
        siblings[k]->Position = static_cast<int>(k);
    if (!Updating())
        endRemoveRows();
    return true;
}

TEntryListModel::TRow* TEntryListModel::FindGroup(const std::function<bool(const TNodeEntry&)>& match) const
{
    for (const auto& row : m_rows)
        if (row->Data.Entry == nullptr && match(row->Data))
            return row;
    return nullptr;
}

TEntryListModel::TRow* TEntryListModel::RowOf(const QModelIndex& index) const
{
    // The internal pointer means a TRow only in indexes made by this model, so foreign ones are
    // turned away before the cast.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const auto* parent = static_cast<TRow*>(index.internalPointer());
    const auto& siblings = parent ? parent->Children : m_rows;
    if (index.row() < 0 || index.row() >= static_cast<int>(siblings.size()))
        return nullptr;
    return siblings[static_cast<std::size_t>(index.row())];
}

void TEntryListModel::RowChanged(const TRow* row)
{
    if (row == nullptr || Updating())
        return;
    emit dataChanged(IndexOf(row, 0), IndexOf(row, kEntryListColumns - 1));
}

QModelIndex TEntryListModel::IndexOf(const TRow* row, int column) const
{
    if (row == nullptr)
        return {};
    return createIndex(row->Position, column, row->Parent);
}

TEntryListModel::TRow* TEntryListModel::FindEntry(const TInfo2Item* entry) const
{
    TRow* found = nullptr;
    if (entry == nullptr)
        return nullptr;
    // ForEachRow cannot be stopped early, so the first hit is kept and the remaining rows are
    // passed over.
    ForEachRow([&](TRow& row) {
        if (found == nullptr && row.Data.Entry == entry)
            found = &row;
    });
    return found;
}

void TEntryListModel::ForEachRow(const std::function<void(TRow&)>& visit) const
{
    for (TRow* row : m_rows) {
        visit(*row);
        for (TRow* child : row->Children)
            visit(*child);
    }
}

// Ranks decide first, but only if both rows have one and they differ. Two texts then settle the
// result alone, even when equal; numbers count only if at least one text is absent.
int TEntryListModel::CompareKeys(const TSortItem& a, const TSortItem& b)
{
    if (a.HasRank && b.HasRank && a.Rank != b.Rank)
        return a.Rank < b.Rank ? -1 : 1;
    if (a.Text && b.Text)
        return a.Text->compare(*b.Text);
    if (a.Number != b.Number)
        return a.Number < b.Number ? -1 : 1;
    return 0;
}

void TEntryListModel::SortRows(std::vector<TRow*>& rows, int column, Qt::SortOrder order)
{
    m_sortNodes.clear();
    for (const TRow* row : rows)
        m_sortNodes.push_back(&row->Data);
    m_sortKeyList.clear();
    if (m_sortKeys)
        m_sortKeys(m_sortNodes, column, m_sortKeyList);
    // Pads with default keys when there is no key callback or it gave too few; such keys compare
    // equal, so those rows keep their order. It must precede the loop below, which stores pointers
    // into this list.
    m_sortKeyList.resize(rows.size());
    m_sortItems.clear();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const TEntrySortKey& key = m_sortKeyList[k];
        m_sortItems.push_back(
            {key.Rank.has_value(), key.Rank.value_or(0), key.Number, key.Text ? &*key.Text : nullptr, rows[k]});
    }
    // A merge sort compares fewer times than an in-place sort, and with text keys each comparison
    // follows pointers to the collation bytes.
    const bool descending = order == Qt::DescendingOrder;
    std::stable_sort(m_sortItems.begin(), m_sortItems.end(), [descending](const TSortItem& a, const TSortItem& b) {
        const int result = CompareKeys(a, b);
        // Descending tests for greater instead of negating the ascending test, so equal rows stay
        // in their present order either way and the comparison remains strict.
        return descending ? result > 0 : result < 0;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = m_sortItems[i].Row;
        rows[i]->Position = static_cast<int>(i);
    }
    // Recurse only once the sorted rows are copied back, because each call overwrites the shared
    // m_sort buffers.
    for (TRow* row : rows)
        if (!row->Children.empty())
            SortRows(row->Children, column, order);
}

void TEntryListModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    if (Updating()) {
        SortRows(m_rows, column, order);
        return;
    }
    // Must be sent before the persistent indexes are read, since views and selection models may
    // create some in response.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<TRow*, int>> rows;
    rows.reserve(static_cast<std::size_t>(before.size()));
    // Resolve indexes to rows before sorting: if A moves from row 0 to row 3, looking up row 0
    // afterwards would find another row.
    for (const QModelIndex& index : before)
        rows.emplace_back(RowOf(index), index.column());
    SortRows(m_rows, column, order);
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [row, col] : rows)
        after.push_back(IndexOf(row, col));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndexList TEntryListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                       Qt::MatchFlags flags) const
{
    if (role != Qt::DisplayRole || (flags & Qt::MatchTypeMask) != Qt::MatchStartsWith)
        return QAbstractItemModel::match(start, role, value, hits, flags);
    std::vector<TRow*> rows;
    ForEachRow([&](TRow& row) { rows.push_back(&row); });
    const TRow* first = RowOf(start);
    const auto from = std::find(rows.begin(), rows.end(), first);
    const std::size_t begin = from == rows.end() ? 0 : static_cast<std::size_t>(from - rows.begin());
    // With ten rows and begin at 7, wrapping visits 7, 8, 9, then 0 to 6; otherwise only the three
    // from 7 on. An empty list gives 0, so the modulo below is not reached.
    const std::size_t count = flags & Qt::MatchWrap ? rows.size() : rows.size() - begin;
    const QString text = value.toString();
    QModelIndexList found;
    for (std::size_t k = 0; k < count && (hits < 0 || found.size() < hits); ++k) {
        const TRow* row = rows[(begin + k) % rows.size()];
        if (row->Data.Entry && row->Data.Entry->ID.startsWith(text, Qt::CaseInsensitive))
            found << IndexOf(row, std::max(start.column(), 0));
    }
    return found;
}

QModelIndex TEntryListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= kEntryListColumns || row < 0)
        return {};
    if (!parent.isValid())
        return row < static_cast<int>(m_rows.size()) ? createIndex(row, column, nullptr) : QModelIndex();
    TRow* group = RowOf(parent);
    // Rows inside a group have no children of their own.
    if (group == nullptr || group->Parent != nullptr || row >= static_cast<int>(group->Children.size()))
        return {};
    return createIndex(row, column, group);
}

QModelIndex TEntryListModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const auto* group = static_cast<TRow*>(child.internalPointer());
    // A parent is a top-level row, hence the null internal pointer, and by Qt's convention
    // children hang on column 0.
    return group ? createIndex(group->Position, 0, nullptr) : QModelIndex();
}

int TEntryListModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_rows.size());
    if (parent.column() != 0)
        return 0;
    const TRow* row = RowOf(parent);
    return row && row->Parent == nullptr ? static_cast<int>(row->Children.size()) : 0;
}

int TEntryListModel::columnCount(const QModelIndex&) const
{
    return kEntryListColumns;
}

QVariant TEntryListModel::data(const QModelIndex& index, int role) const
{
    const TRow* row = RowOf(index);
    if (row == nullptr || !m_display)
        return {};
    return m_display(row->Data, index.column(), role);
}

QVariant TEntryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kEntryListColumns)
        return {};
    if (role == Qt::DisplayRole)
        return m_captions[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((section == 1 || section == 3 ? Qt::AlignHCenter : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TEntryListModel::flags(const QModelIndex& index) const
{
    const TRow* row = RowOf(index);
    if (row == nullptr)
        return Qt::NoItemFlags;
    // Grouping rows are enabled but not selectable, so a selection holds entries only.
    return row->Data.Entry ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::ItemIsEnabled;
}

} // namespace sv
