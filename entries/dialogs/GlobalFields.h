#pragma once

#include "core/model/PswFields.h"

#include <QDialog>

#include <memory>

class QToolBar;
class QTreeWidgetItem;

namespace Ui {
class TfrmGlobalFields;
}

namespace sv {

class IEntryEditorView;
class TPassFile;

// The database's global custom fields, edited on a copy that OK writes back whole.
class TfrmGlobalFields : public QDialog
{
    Q_OBJECT

public:
    TfrmGlobalFields(QWidget* owner, const TPassFile* database);
    ~TfrmGlobalFields() override;

    Ui::TfrmGlobalFields& Form() const { return *ui; }
    QToolBar* FieldsToolBar() const noexcept { return m_fieldsBar; }
    QToolBar* HideToolBar() const noexcept { return m_hideBar; }

    void LoadFields(const TPswFields& fields);
    void RefreshList();
    void FillRow(QTreeWidgetItem& row);
    void btnAddFieldClick();
    void btnChangeFieldValueClick();
    void btnDeleteFieldClick();
    void acUpExecute();
    void acDownExecute();
    void acHideExecute();
    void lvFieldsChange(QTreeWidgetItem* row);
    void UpdateActions();

    bool Masked() const;
    // The working copy.
    TPswFields FFields;

private:
    TPswField* SelectedField() const;
    void MoveSelected(int step);

    std::unique_ptr<Ui::TfrmGlobalFields> ui;
    const TPassFile* m_database;
    QToolBar* m_fieldsBar;
    QToolBar* m_hideBar;
    bool m_filling = false;
};

// Edits the database's global fields; true on OK, which replaces them by the edited copy.
bool ShowGlobalFieldsDialog(QWidget* owner, IEntryEditorView& view);

} // namespace sv
