#pragma once

#include "mainwindow/MainViewTab.h"
#include "tests/mainwindow/MainWindowSandbox.h"

#include <QString>

#include <memory>

namespace sv {

class TCurFile;
class TFileStorageItem;
class TInfo2Item;
class TMainView;
class TPassFile;

namespace test {

inline const QString kNewDatabasePassword = QStringLiteral("Round pass 7");

// The new-database wizard filled in through its widgets: "Home" at the local location, the password above,
// and the defaults of the other cards (AES-GCM with PBKDF2).
bool FinishNewDatabaseWizard(TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem* location);

} // namespace test

// The main window with the program's database views, and the new database "Home" made through its Database
// menu, open in tab 1 with one password entry selected.
class NewDatabaseWindow : public MainWindowSandbox
{
protected:
    ~NewDatabaseWindow() override;

    TMainView& OpenHomeDatabase();
    TInfo2Item& SelectedEntry() const { return *m_entry; }

private:
    TMainWindowViewHost m_host;
    TMainView* m_view = nullptr;
    TInfo2Item* m_entry = nullptr;
};

} // namespace sv
