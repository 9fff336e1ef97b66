#pragma once

#include "core/common/DateTimes.h"

#include <QCollatorSortKey>
#include <QTreeWidgetItem>

#include <array>
#include <optional>

namespace sv {

class ICustomIcons;
class IEntryIconList;
class TInfo2Item;

inline constexpr int kSearchResultColumns = 9;
inline constexpr int kHighImportanceImage = 120;
inline constexpr int kLowImportanceImage = 121;

// One row of the advanced search's results: its texts, pictures and sort keys are taken from the item
// once, when the row is made or the item was edited, so that sorting reads no entry again.
class TSearchResultRow : public QTreeWidgetItem
{
public:
    TSearchResultRow(TInfo2Item& item, const IEntryIconList& images, const ICustomIcons* icons);

    TInfo2Item& Entry() const noexcept { return m_item; }
    void Fill(const IEntryIconList& images, const ICustomIcons* icons);

    // Folders before entries in every column and either direction, then the column's own order.
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    int CompareColumn(const TSearchResultRow& other, int column) const;
    const QCollatorSortKey& TextKey(int column) const;

    TInfo2Item& m_item;
    bool m_isGroup = false;
    int m_importance = 1;
    TDateTime m_modified = 0;
    double m_expiry = 0;
    mutable std::array<std::optional<QCollatorSortKey>, kSearchResultColumns> m_textKeys;
};

} // namespace sv
