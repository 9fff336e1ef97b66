#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QTreeWidgetItem;

namespace Ui {
class TfrmSecurityCheck;
}

namespace sv {

class IPasswordToolsView;
class TInfo2Item;
class TInfo2Items;
class TSecurityResultRow;

// The two-page wizard that scores the passwords of a chosen set of entries of the view's database, with
// an optional breach lookup for each, and lists them so that weak ones can be found and edited.
class TfrmSecurityCheck : public QDialog
{
    Q_OBJECT

public:
    TfrmSecurityCheck(QWidget* owner, IPasswordToolsView& view);
    ~TfrmSecurityCheck() override;

    Ui::TfrmSecurityCheck& Form() const { return *ui; }

    // The pause after each breach lookup; tests set 0.
    int FPauseMs = 3000;

    // Fills the first page for the view's folder.
    void SetupCheck();
    // True once "Edit entry" changed an entry.
    bool EntriesEdited() const { return m_edited; }
    // The result row of a list item, none for other items.
    static TSecurityResultRow* ResultOf(QTreeWidgetItem* item);
    // Closing is refused while the analysis runs; only the progress window's Cancel acts then.
    void reject() override;

private:
    void cbGroupChange();
    void UpdateScope();
    void UpdateWizardButtons();
    void btnNextClick();
    void btnBackClick();
    void CollectEntries();
    void AnalyzeEntries();
    // False when the analysis is to end: the user cancelled during the lookup or the pause.
    bool AnalyzeEntryPassword(TSecurityResultRow& row, TInfo2Item& entry);
    void chkShowWeakClick();
    void acEditExecute();
    void SetAllChecks(int mode);

    std::unique_ptr<Ui::TfrmSecurityCheck> ui;
    IPasswordToolsView& FCurrentFrame;
    TInfo2Items* FCollection = nullptr;
    // The entries of the two narrower scopes, the database's own.
    std::vector<TInfo2Item*> m_working;
    bool m_busy = false;
    bool m_edited = false;
    // Lookups stay on until the user gives them up for an unreachable service.
    bool m_lookups = true;
    bool m_askedOffline = false;
};

// Runs the check modally for the view's database; true when an entry was edited.
bool RunSecurityCheck(QWidget* owner, IPasswordToolsView& view);

} // namespace sv
