#pragma once

#include <QAbstractItemModel>
#include <QCollatorSortKey>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

class TInfo2Item;

// One row of the entry list: an entry or folder, or a grouping row without one.
struct TNodeEntry
{
    TInfo2Item* Entry = nullptr; // not owned
    qint32 GroupID = 0;
    QString GroupCaption;
};

// What one row sorts by in one column; taken once per row and sort.
struct TEntrySortKey
{
    // Compared before everything else when both rows carry one: folders 0, entries 1.
    std::optional<int> Rank;
    std::optional<QCollatorSortKey> Text;
    double Number = 0;
};

inline constexpr int kEntryListColumns = 14;

// The rows hold only their node records; texts, images and sort keys come from the owner for the
// rows asked for. Grouping rows are top-level rows whose children are the rows of the group.
class TEntryListModel : public QAbstractItemModel
{
public:
    using TDisplay = std::function<QVariant(const TNodeEntry& node, int column, int role)>;
    // Appends the keys of a whole sibling list, in the order given, so that what they share (an
    // entry's position in its collection) is worked out once per sort instead of once per row.
    using TSortKeys =
        std::function<void(const std::vector<const TNodeEntry*>& nodes, int column, std::vector<TEntrySortKey>& keys)>;

    struct TRow
    {
        TNodeEntry Data;
        TRow* Parent = nullptr;
        int Position = 0;
        std::vector<TRow*> Children;
    };

    explicit TEntryListModel(QObject* parent = nullptr);
    ~TEntryListModel() override;

    void SetDisplay(TDisplay display) { m_display = std::move(display); }
    void SetSortKeys(TSortKeys keys) { m_sortKeys = std::move(keys); }
    void SetHeaderCaption(int column, const QString& caption);

    // Nested updates reset the model once, at the outermost end.
    void BeginUpdate();
    void EndUpdate();

    void Clear();
    // Parent null: a top-level row.
    TRow* AddRow(TRow* parent, TNodeEntry data);
    // Takes the entry's row out (and its grouping row when that is left empty); false when not listed.
    bool RemoveEntry(const TInfo2Item* entry);
    // The first top-level grouping row that satisfies match.
    TRow* FindGroup(const std::function<bool(const TNodeEntry&)>& match) const;

    int RootCount() const noexcept { return static_cast<int>(m_rows.size()); }
    TRow* RootRow(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    TRow* RowOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TRow* row, int column = 0) const;
    TRow* FindEntry(const TInfo2Item* entry) const;
    // Every row, grouping rows before their children, in list order.
    void ForEachRow(const std::function<void(TRow&)>& visit) const;
    // Repaints the one row, every column of it; nothing while an update runs (its reset repaints all).
    void RowChanged(const TRow* row);
    bool IsUpdating() const noexcept { return Updating(); }

    // Stable; descending reverses the whole order. Persistent indexes follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int SortColumn() const noexcept { return m_sortColumn; }
    Qt::SortOrder SortOrder() const noexcept { return m_sortOrder; }

    // A prefix search (the list's incremental search) matches rows whose description begins with the
    // text, ignoring case; grouping rows never match. It runs over all rows in list order from start.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Owns every row until the next Clear, a removed one too, in blocks that later lists reuse, so
    // that a list of many rows costs no allocation per row and its rows lie close together.
    class TRowStore
    {
    public:
        TRow* New();
        void Clear() noexcept;

    private:
        static constexpr std::size_t kBlockRows = 1024;
        std::vector<std::unique_ptr<TRow[]>> m_blocks;
        std::size_t m_used = 0;
    };

    // A row's sort key laid out flat, so that sorting moves small values and compares ranks and
    // numbers without following a pointer; only text keys are reached through one.
    struct TSortItem
    {
        bool HasRank = false;
        int Rank = 0;
        double Number = 0;
        const QCollatorSortKey* Text = nullptr;
        TRow* Row = nullptr;
    };

    static int CompareKeys(const TSortItem& a, const TSortItem& b);
    void SortRows(std::vector<TRow*>& rows, int column, Qt::SortOrder order);
    bool Updating() const noexcept { return m_updateCount > 0; }

    TRowStore m_store;
    std::vector<TRow*> m_rows;
    std::vector<QString> m_captions;
    TDisplay m_display;
    TSortKeys m_sortKeys;
    int m_updateCount = 0;
    int m_sortColumn = 1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Kept between sorts, so that sorting a long list again does not fault in fresh memory.
    std::vector<const TNodeEntry*> m_sortNodes;
    std::vector<TEntrySortKey> m_sortKeyList;
    std::vector<TSortItem> m_sortItems;
};

class TEntryListUpdate
{
public:
    explicit TEntryListUpdate(TEntryListModel& list) : m_list(list) { m_list.BeginUpdate(); }
    TEntryListUpdate(const TEntryListUpdate&) = delete;
    TEntryListUpdate& operator=(const TEntryListUpdate&) = delete;
    ~TEntryListUpdate() { m_list.EndUpdate(); }

private:
    TEntryListModel& m_list;
};

} // namespace sv
