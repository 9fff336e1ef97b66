#pragma once

#include <QAbstractTableModel>
#include <QIcon>

#include <functional>
#include <vector>

namespace sv {

class TInfo2Item;

inline constexpr int kTopBarSearchColumns = 3;

// The text of a result's column: 0 the description, 1 the user name, 2 the URL. Raises
// EArgumentException "Update vtSearchGetText" for any other column.
QString TopBarSearchCellText(const TInfo2Item& entry, int column);

// The quick search's results: one entry per row, in three columns, the first with the entry's icon;
// a click on a header sorts by that column, case-sensitively in the user's locale.
class TTopBarSearchModel : public QAbstractTableModel
{
public:
    using TImage = std::function<QIcon(const TInfo2Item& entry)>;

    explicit TTopBarSearchModel(QObject* parent = nullptr);

    void SetImage(TImage image) { m_image = std::move(image); }
    void SetEntries(std::vector<TInfo2Item*> entries);
    void Clear() { SetEntries({}); }
    const std::vector<TInfo2Item*>& Entries() const { return m_entries; }
    TInfo2Item* EntryAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<TInfo2Item*> m_entries;
    TImage m_image;
};

} // namespace sv
