#pragma once

#include "databases/core/sync/SyncDifferences.h"

#include <QDialog>

#include <memory>

class QTreeWidgetItem;

namespace Ui {
class TfrmSyncFiles;
}

namespace sv {

class ISyncView;
class TSyncEditLink;

// "Synchronize entries": the differences of two open databases in three groups with an action per row,
// applied to either database on Synchronize with a log.
class TfrmSyncFiles : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSyncFiles(QWidget* owner = nullptr);
    ~TfrmSyncFiles() override;

    // Raises when a database's access policy withholds the synchronize right.
    void SetDatabases(ISyncView& first, ISyncView& second);
    void BuildDifferences();
    void acAutomaticActionsExecute();
    void CheckAll(Qt::CheckState state);
    void InvertChecks();
    void acViewDiffsExecute();
    // Applies the checked rows, then builds the differences again when any was applied.
    void ApplyActions();
    // The rows applied successfully since the dialog was made.
    int AppliedCount() const noexcept { return m_applied; }
    // Starts editing the action of the current row (the posted edit message).
    void EditAction();

    const TSyncDifferences& Differences() const noexcept { return m_diffs; }
    TSyncDifferences& Differences() noexcept { return m_diffs; }
    // The difference row an item of the tree stands for; none for a group row.
    TSyncNodeData* RowOf(QTreeWidgetItem* item);

    std::unique_ptr<Ui::TfrmSyncFiles> ui;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TSyncEditLink;
    void FillTree();
    void ShowRow(QTreeWidgetItem& item, const TSyncNodeData& row);
    void ColourRow(QTreeWidgetItem& item, const TSyncNodeData& row);
    void UpdateActions();
    void ShareColumnWidths();
    void PostEditAction();
    ISyncView& View(int side) const { return side == 1 ? *m_first : *m_second; }

    ISyncView* m_first = nullptr;
    ISyncView* m_second = nullptr;
    TSyncDifferences m_diffs;
    std::unique_ptr<TSyncEditLink> m_editLink;
    int m_applied = 0;
    bool m_filling = false;
};

// The action editor of the tree's action column: the dialog's one hidden combo box, filled with the
// actions that fit the row's group and placed over the cell while it edits.
class TSyncEditLink
{
public:
    TSyncEditLink(TfrmSyncFiles& dialog);

    bool PrepareEdit(QTreeWidgetItem* item, int column);
    void BeginEdit();
    // Stores the chosen action on the row.
    void EndEdit();
    void CancelEdit();
    bool Editing() const noexcept { return m_item != nullptr; }

private:
    TfrmSyncFiles& m_dialog;
    QTreeWidgetItem* m_item = nullptr;
};

// Inside the modal counter, placed on the main window: true when at least one row was applied. The
// synchronize right is checked before the dialog shows.
bool ExecuteSyncDatabases(ISyncView& first, ISyncView& second);

} // namespace sv
