/*
 * Joins the four command groups to the main window by implementing the host interfaces through
 * which three of them call back. The groups are members, so they live exactly as long as their
 * host. Bind has to run before the commands of the table reach a group.
 */
#pragma once

#include "mainwindow/MainWindowAssembly.h"
#include "mainwindow/commands/CommandGroups.h"
#include "mainwindow/commands/DatabaseCommands.h"
#include "mainwindow/commands/HelpCommands.h"
#include "mainwindow/commands/ToolCommands.h"
#include "mainwindow/commands/WindowCommands.h"

namespace sv {

class TfrmMain;
class TMainWindowHotKeys;
class TMainWindowIdle;
class TMainWindowMenu;
struct TMainWindowServices;

// The main window's command groups, and what each of them sees of the window: its public members, the
// parts the groups work through and the state the window shares with its parts.
class TMainWindowCommands final : public IToolCommandsHost, public IDatabaseCommandsHost, public IWindowCommandsHost
{
public:
    TMainWindowCommands(TfrmMain& window, const TMainWindowServices& services, TMainWindowMenu& menu,
                        TMainWindowIdle& idle, TMainWindowHotKeys& hotKeys, TMainWindowState state);

    // Binds every group to the rows of the window's command table.
    void Bind(const TCommandLookup& command);

    // The groups are handed out by reference for direct calls. The menu's browser callback, for
    // example, goes through Window() to aclBrowsersExecute without a row of the command table.
    TToolCommands& Tools() { return m_tools; }
    THelpCommands& Help() { return m_help; }
    TDatabaseCommands& Databases() { return m_databases; }
    TWindowCommands& Window() { return m_window; }

private:
    // The overrides are private, so they can be reached only through the host interfaces and not
    // on this class itself.
    QWidget& DialogOwner() override;
    void UpdateStyleColors(bool dark) override;
    void ReloadImages() override;
    void RecreateDirectories() override;
    void ReRegisterHotKeys() override;
    void ApplyTopBarMonitor() override;
    void SaveLocalPolicy() override;
    void AppException(const std::exception& error) override;
    void RefreshCurrentView() override;
    void ApplyMode() override;
    void StartAutoMinimizeTimer() override;
    void RefreshLocations() override;
    QString ActiveDisplayFile() const override;

    void OpenFileObject(const TCurFile& file) override;
    void CreateNewDatabase(TFileStorageItem* location) override;
    QString OpenDialogFolder() const override;
    std::unique_ptr<IGlobalSearchHost> MakeGlobalSearchHost() override;

    void LockAll() override;
    void CloseByExitCommand() override;
    void Restore() override;
    void Minimise() override;
    TInfo2Item* ActiveEntry() override;
    void UseItem(TInfo2Item* entry) override;
    const std::vector<QAction*>& BrowserActions() const override;

    // The window and the parts are borrowed, not owned, and must outlive every command that can
    // still run.
    TfrmMain& m_frm;
    TMainWindowMenu& m_menu;
    TMainWindowIdle& m_idle;
    TMainWindowHotKeys& m_hotKeys;
    // Copying the state copies references, so a write to Tag here changes the window's own field.
    TMainWindowState m_state;
    // The groups stay below the members above, because members are initialised in the order of
    // declaration and the groups are built with this object as host.
    TToolCommands m_tools;
    THelpCommands m_help;
    TDatabaseCommands m_databases;
    TWindowCommands m_window;
};

} // namespace sv
