#pragma once

#include "mainwindow/commands/CommandGroups.h"

#include <QString>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace sv {

struct TCurFile;
class TFileStorageItem;
class IGlobalSearchHost;
class IServerSession;

// What the database commands use of the main window: its tabs and the host of the global search.
class IDatabaseCommandsHost
{
public:
    virtual ~IDatabaseCommandsHost() = default;
    virtual QWidget& DialogOwner() = 0;
    // Opens the database in a tab of its own, or shows the tab that has it; raises what opening raises.
    virtual void OpenFileObject(const TCurFile& file) = 0;
    // Runs the wizard and opens the new database in a tab of its own; raises what the wizard raises.
    virtual void CreateNewDatabase(TFileStorageItem* location) = 0;
    // Where the Open dialog starts.
    virtual QString OpenDialogFolder() const = 0;
    virtual std::unique_ptr<IGlobalSearchHost> MakeGlobalSearchHost() = 0;
};

// What the database commands use of the program around the window; tests pass fakes.
struct TDatabaseServices
{
    // The file chosen in the Open dialog (filter and initial folder given), empty for Cancel.
    std::function<QString(const QString& filter, const QString& folder)> OpenDialog;
    std::shared_ptr<IServerSession> Server;
};

// The Database menu's own commands: new and open, the server, and the search through every open database.
class TDatabaseCommands
{
public:
    TDatabaseCommands(IDatabaseCommandsHost& host, TDatabaseServices services);

    void Bind(const TCommandLookup& command, const QObject& context);

    void acOpenDatabaseExecute();
    void acNewListExecute();
    void acGlobalSearchExecute();

private:
    IDatabaseCommandsHost& m_host;
    TDatabaseServices m_services;
};

} // namespace sv
