#pragma once

#include "ui/base/DialogTemplate.h"

#include <memory>
#include <vector>

class QTreeWidgetItem;

namespace Ui {
class TfrmSelectSync;
}

namespace sv {

class ISyncView;

// "Synchronize databases": the calling view as the first database and every other open one to choose
// as the second.
class TfrmSelectSync : public TfrmDialogTemplate
{
public:
    explicit TfrmSelectSync(QWidget* owner = nullptr);
    ~TfrmSelectSync() override;

    // The first group holds the caller, the second every other view with an open database, in order;
    // the last one added is selected.
    void Fill(ISyncView& caller, const std::vector<ISyncView*>& others);
    // The view of the selected row of the second group, when it has an open database.
    ISyncView* SelectedView() const;

    std::unique_ptr<Ui::TfrmSelectSync> ui;

private:
    QTreeWidgetItem* AddGroup(const QString& caption);
    QTreeWidgetItem* AddView(QTreeWidgetItem& group, ISyncView& view);
    void UpdateActions();
    std::vector<ISyncView*> m_views;
};

// Inside the modal counter; none when the user chose none.
ISyncView* ExecuteSelectSync(ISyncView& caller, const std::vector<ISyncView*>& others);

} // namespace sv
