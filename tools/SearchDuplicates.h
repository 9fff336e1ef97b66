#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmSearhDuplicates;
}

namespace sv {

class TPassFile;

// The entries of a database that share a user name, a password or an address, in one group per shared
// value; the list can be exported as CSV.
class TfrmSearhDuplicates : public QDialog
{
    Q_OBJECT

public:
    TfrmSearhDuplicates(QWidget* owner, TPassFile& database);
    ~TfrmSearhDuplicates() override;

    Ui::TfrmSearhDuplicates& Form() const { return *ui; }

    void acFindExecute();
    // Writes the list, in its order and without the group headers, to the file.
    void ExportToFile(const QString& fileName) const;
    void acExportExecute();
    void UpdateActions();

    bool FModified = false;

private:
    std::unique_ptr<Ui::TfrmSearhDuplicates> ui;
    TPassFile& m_database;
    bool m_exported = false;
};

// Runs the search modally on the database; true when it changed entries.
bool ShowDuplicateSearch(QWidget* owner, TPassFile& database);

} // namespace sv
