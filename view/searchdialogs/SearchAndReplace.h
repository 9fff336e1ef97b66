#pragma once

#include "view/search/TextReplace.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QTreeWidgetItem;

namespace Ui {
class TfrmSearchAndReplace;
}

namespace sv {

class ISyncView;
class TInfo2Item;

// "Search and Replace": finds the entries of one view whose chosen fields contain a text and replaces
// it in the checked ones.
class TfrmSearchAndReplace : public QDialog
{
    Q_OBJECT

public:
    // The entry editor of the view (Properties); true when it changed the entry.
    using TEditItem = std::function<bool(QWidget* owner, TInfo2Item& item)>;

    // The rows of "Search in:".
    enum TFieldRow {
        frDescription,
        frUserName,
        frPassword,
        frCustomFields,
        frURL,
        frComments,
    };

    TfrmSearchAndReplace(ISyncView& view, TEditItem editItem, QWidget* owner = nullptr);
    ~TfrmSearchAndReplace() override;

    void btnSearchClick();
    // Asks first; false when the user said no.
    void acReplaceExecute();
    void SetAllChecks(int mode); // 0 uncheck, 1 check, 2 invert
    void acPropertiesExecute();
    void acOpenURLExecute();
    void btnClearClick();
    void UpdateActions();

    TReplaceOptions Options() const;
    TInfo2Item* RowItem(const QTreeWidgetItem* row) const;
    int CheckedCount() const;

    bool FModified = false;
    bool FAbortSearch = false;
    std::unique_ptr<Ui::TfrmSearchAndReplace> ui;

private:
    void AddRow(TInfo2Item& item);
    void UpdateStatus();

    ISyncView& FCurrentFrame;
    TEditItem m_editItem;
    QLabel* m_checkedPanel;
    QLabel* m_countPanel;
    std::vector<TInfo2Item*> m_items;
    bool m_filling = false;
};

// Inside the modal state; true when the dialog changed the database.
bool ShowSearchAndReplace(ISyncView& view, TfrmSearchAndReplace::TEditItem editItem);

} // namespace sv
