#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmOldPasswords;
}

namespace sv {

class IPasswordToolsView;
class TInfo2Item;
class TPassFile;
class TToolListActions;
enum class TCleanUpChange;

// The entries of a database that are old, unused, large or carry a custom icon, for the user to clean up.
class TfrmOldPasswords : public QDialog
{
    Q_OBJECT

public:
    // checkExpired: the expired filter is ticked when shown, otherwise the not-used one.
    // view: the view that opened it, for its entry editor and its database's record; none offers no Edit.
    TfrmOldPasswords(QWidget* owner, TPassFile& database, bool checkExpired, IPasswordToolsView* view = nullptr);
    ~TfrmOldPasswords() override;

    Ui::TfrmOldPasswords& Form() const { return *ui; }

    void applyFilter();
    // The entries of the ticked rows, in list order.
    std::vector<TInfo2Item*> TickedEntries() const;
    void acExportExecute();
    void acModifyExecute();
    void acDeleteExecute();
    void acOpenURLExecute();
    // Delete Attachments, Delete History and Reset Icon on the ticked rows.
    void ChangeTickedEntries(TCleanUpChange change);
    void UpdateActions();
    // Column 0 ticks or unticks every row as the header's box says; another column sorts by it.
    void HeaderClicked(int column);

    bool FModified = false;

private:
    void SetStatusText();
    void SortRows();

    std::unique_ptr<Ui::TfrmOldPasswords> ui;
    TPassFile& m_database;
    std::unique_ptr<TToolListActions> m_actions;
    int m_sortColumn = -1;
    int m_sortDirection = 1;
    bool m_exported = false;
};

bool ShowCleanUpPasswords(QWidget* owner, TPassFile& database, bool checkExpired, IPasswordToolsView* view = nullptr);

} // namespace sv
