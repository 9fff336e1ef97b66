#pragma once

#include <QDialog>

#include <memory>

class QTreeWidgetItem;

namespace Ui {
class TfrmSearhDuplicates;
}

namespace sv {

class IPasswordToolsView;
class TInfo2Item;
class TPassFile;
class TToolListActions;

// The entries of a database that share a user name, a password or an address, in one group per shared
// value; the list can be exported as CSV.
class TfrmSearhDuplicates : public QDialog
{
    Q_OBJECT

public:
    // view: the view that opened it, for its entry editor and its database's record; none offers no Edit.
    TfrmSearhDuplicates(QWidget* owner, TPassFile& database, IPasswordToolsView* view = nullptr);
    ~TfrmSearhDuplicates() override;

    Ui::TfrmSearhDuplicates& Form() const { return *ui; }

    void acFindExecute();
    // Writes the list, in its order and without the group headers, to the file.
    void ExportToFile(const QString& fileName) const;
    void acExportExecute();
    void UpdateActions();

    void acModifyExecute();
    void acDeleteExecute();
    void acOpenURLExecute();
    // Sorts the rows within their groups; the order is kept for the program's whole run.
    void SortByColumn(int column);

    bool FModified = false;

private:
    QTreeWidgetItem* SelectedRow() const;
    void RemoveRowsOf(const TInfo2Item& entry);

    std::unique_ptr<Ui::TfrmSearhDuplicates> ui;
    TPassFile& m_database;
    std::unique_ptr<TToolListActions> m_actions;
    bool m_exported = false;
};

// Runs the search modally on the database; true when it changed entries.
bool ShowDuplicateSearch(QWidget* owner, TPassFile& database, IPasswordToolsView* view = nullptr);

} // namespace sv
