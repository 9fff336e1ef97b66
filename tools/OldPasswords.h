#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmOldPasswords;
}

namespace sv {

class TInfo2Item;
class TPassFile;

// The entries of a database that are old, unused, large or carry a custom icon, for the user to clean up.
class TfrmOldPasswords : public QDialog
{
    Q_OBJECT

public:
    // checkExpired: the expired filter is ticked when shown, otherwise the not-used one.
    TfrmOldPasswords(QWidget* owner, TPassFile& database, bool checkExpired);
    ~TfrmOldPasswords() override;

    Ui::TfrmOldPasswords& Form() const { return *ui; }

    void applyFilter();
    // The entries of the ticked rows, in list order.
    std::vector<TInfo2Item*> TickedEntries() const;
    void acExportExecute();

    bool FModified = false;

private:
    void SetStatusText();

    std::unique_ptr<Ui::TfrmOldPasswords> ui;
    TPassFile& m_database;
    bool m_exported = false;
};

bool ShowCleanUpPasswords(QWidget* owner, TPassFile& database, bool checkExpired);

} // namespace sv
