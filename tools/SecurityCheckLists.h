#pragma once

#include "tools/core/SecurityCheckRows.h"

#include <QCollatorSortKey>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

#include <array>
#include <optional>

namespace sv {

class ICustomIcons;
class IEntryIconList;

// The columns of the results, by index; the length is shown third.
enum TSecurityResultColumn {
    scImportance,
    scDescription,
    scEntropy,
    scDictionary,
    scBreaches,
    scQuality,
    scStrength,
    scLength,
};

// The importance picture of an entry: expired, high or low importance, none (-1) otherwise.
int SecurityCheckImportanceImage(const TInfo2Item& entry);
// Only that of high or low importance, none (-1) otherwise.
int EntryImportanceImage(const TInfo2Item& entry);

// A row of the first page's entry list, checked when made: importance, description, user name, URL,
// type and folder. Sorts the importance as a number and the texts in the user's locale order.
class TSecurityEntryRow : public QTreeWidgetItem
{
public:
    TSecurityEntryRow(TInfo2Item& entry, const IEntryIconList& images, const ICustomIcons* icons);

    TInfo2Item& Entry() const noexcept { return m_entry; }
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    const QCollatorSortKey& TextKey(int column) const;

    TInfo2Item& m_entry;
    mutable std::array<std::optional<QCollatorSortKey>, 6> m_keys;
};

// A row of the results: the scored password and its cells. Without a lookup the breach cell is empty.
class TSecurityResultRow : public QTreeWidgetItem
{
public:
    TSecurityResultRow(const IEntryIconList& images, const ICustomIcons* icons);

    const TSecurityCheckRow& Row() const noexcept { return m_row; }
    bool LookedUp() const noexcept { return m_lookedUp; }
    // Takes the score and fills the cells.
    void SetRow(const TSecurityCheckRow& row, bool lookedUp);
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    const IEntryIconList& m_images;
    const ICustomIcons* m_icons;
    TSecurityCheckRow m_row;
    bool m_lookedUp = false;
};

// Draws the quality column as a framed bar whose filled part carries the score's gradient.
class TQualityCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace sv
