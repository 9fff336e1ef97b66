#pragma once

#include <QAbstractTableModel>
#include <QCollatorSortKey>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <array>
#include <vector>

namespace sv {

class ISearchDialogView;

// The rows of the global search. Each keeps its own copy of what it shows, computed once when it is
// made, and reaches its view and entry only weakly: a tab can be locked or closed while the dialog is
// open, so the entry is found again by fingerprint when a row is chosen.
class TGlobalSearchModel : public QAbstractTableModel
{
public:
    static constexpr int kColumns = 5;
    static constexpr int kRowHeight = 32;

    struct TNodeEntry
    {
        QPointer<QWidget> Frame;
        QString EntryFinger;
        int ImageIndex = -1;
        int DatabaseIndex = -1;
        QIcon Image;
        QIcon DatabaseImage;
        // Description, Type_, Username, URL and Path.
        std::array<QString, kColumns> Texts;
        std::vector<QCollatorSortKey> SortKeys;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // By the locale-aware, case-sensitive order of the column's texts; equal rows keep their order.
    void sort(int column, Qt::SortOrder order) override;

    // Replaces every row at once.
    void SetRows(std::vector<TNodeEntry> rows);
    void Clear() { SetRows({}); }
    const TNodeEntry& Row(int row) const { return m_rows.at(std::size_t(row)); }

    // The sort keys of a row's texts, with the collator the order uses.
    static void MakeSortKeys(TNodeEntry& node);

private:
    std::vector<TNodeEntry> m_rows;
};

} // namespace sv
