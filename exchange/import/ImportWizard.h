#pragma once

#include "exchange/core/readers/CsvImport.h"
#include "exchange/import/BackgroundReading.h"

#include "core/model/Info2Items.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace Ui {
class TfrmImportWizard;
}

namespace sv {

class IEntryEditorView;

// "Import Wizard": a source format and file, a target folder, for CSV files the column mapping, and the
// result of the reading, which Finish inserts into the view's database. Every reading runs off the
// window's thread and adds to what the readings before it read.
class TfrmImportWizard : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmImportWizard(IEntryEditorView& view, QWidget* parent = nullptr);
    ~TfrmImportWizard() override;

    // Selects the row of the target in the folder box; none when the target is not listed.
    void SelectTarget(const TInfo2Items* target);
    TInfo2Items* SelectedTarget() const;
    // The index of the chosen format; -1 for none.
    int Format() const;

    void btnNextClick();
    void btnBackClick();
    void btnBrowseClick();
    // The pages to move forward after the current page's reading; 0 stays.
    int NextStep();
    int BackStep();
    void UpdateActions();

    // After OK: moves what was read into the selected target, which it also answers through target.
    bool InsertImportedItems(TInfo2Items*& target);
    TInfo2Items& TmpCollection() noexcept { return m_tmp; }

    // The CSV page: the first line's columns, with their targets guessed or cleared, and the reading by
    // the mapping.
    void LoadCsvColumns(bool autoAssign);
    void ImportCsv();
    void btnClearAssignClick();
    const std::vector<TCsvColumn>& CsvColumns() const noexcept { return m_columns; }

    // The editor of the mapping grid's target column: the page's one hidden list, placed over the cell.
    // Named as the grid's editor is; nested, as the synchronisation dialog has an editor of that name.
    class TSyncEditLink
    {
    public:
        explicit TSyncEditLink(TfrmImportWizard& wizard) : m_wizard(wizard) {}
        bool PrepareEdit(int row, int column);
        void SetBounds(const QRect& cell);
        void BeginEdit();
        // The row takes the chosen target.
        bool EndEdit();
        bool CancelEdit();
        bool Editing() const noexcept { return m_editing; }

    private:
        TfrmImportWizard& m_wizard;
        bool m_editing = false;
        int m_row = -1;
    };
    TSyncEditLink& EditLink() noexcept { return m_editLink; }
    // Starts editing the row's target: the posted edit message, after the click or key has ended.
    void PostEditTarget(int row);

    std::unique_ptr<Ui::TfrmImportWizard> ui;

protected:
    // FormCloseQuery: asks before a cancel, except while the main window closes every dialog; a
    // running reading is ended and waited for first.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PageControlChange();
    // Second passwords of the target are asked for before anything is read.
    void UnlockTarget();
    // Runs the reader and adds what it read to the temporary collection.
    void Read(const TBackgroundReading::TWork& work);
    void JoinReading(TInfo2Items& read);
    void FillCsvGrid();
    void ShowCsvRow(int row);
    void ConnectCsvPage();
    void ShowError(const std::exception& error);

    IEntryEditorView& m_view;
    TInfo2Items m_tmp;
    std::vector<TCsvColumn> m_columns;
    TSyncEditLink m_editLink{*this};
    TBackgroundReading m_reading{this};
};

// Opens the wizard modally on the view with the target preselected; true when what was read was
// inserted, target then naming the collection that received it.
bool RunImportWizard(IEntryEditorView& view, TInfo2Items*& target);

} // namespace sv
