#pragma once

#include "mainwindow/MainWindow.h"
#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/SandboxedDataModule.h"

#include <QString>

#include <memory>
#include <optional>

namespace sv {

struct TCurFile;

// The record that opens the database at that path of the local location.
TCurFile LocalDatabaseRecord(const QString& path);

// The main window's program around it on a fresh data folder: a known account, the shared data
// module, empty recent and location lists, and a databases folder of its own.
class MainWindowSandbox : public test::OptionsTest
{
protected:
    MainWindowSandbox();
    ~MainWindowSandbox() override;

    static void ResetProgramState();
    // Destroys the window and whatever it left for deletion.
    void CloseWindow();

    std::optional<test::TSandboxedDataModule> m_storage;
    std::unique_ptr<TfrmMain> m_window;
    QString m_databases;

private:
    QString m_savedAddressFile;
};

} // namespace sv
