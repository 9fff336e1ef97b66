#pragma once

#include "mainwindow/commands/CommandGroups.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QObject;
class QWidget;

namespace sv {

enum class TFileTool { Encrypt, Decrypt, Erase };

// The list file of the file-tools program in the private temporary folder (0600): UTF-8, CR LF, the
// folder of the files with a trailing "/", then each file's name. Raises, writing nothing, for a name
// that holds a line break.
QString WriteFileToolList(const QStringList& files);

// What the tool commands use of the main window: the owner of their dialogs and the steps that follow
// confirmed options.
class IToolCommandsHost
{
public:
    virtual ~IToolCommandsHost() = default;
    virtual QWidget& DialogOwner() = 0;
    virtual void UpdateStyleColors(bool dark) = 0;
    // The title panel's pictures, the views' and the top bar's, drawn again for a changed theme.
    virtual void ReloadImages() = 0;
    virtual void RecreateDirectories() = 0;
    // Registers the hot keys of the options again and names those another program holds.
    virtual void ReRegisterHotKeys() = 0;
    virtual void ApplyTopBarMonitor() = 0;
    virtual void SaveLocalPolicy() = 0;
    virtual void AppException(const std::exception& error) = 0;
    // The current view shows its status and selection again.
    virtual void RefreshCurrentView() = 0;
    virtual void ApplyMode() = 0;
    virtual void StartAutoMinimizeTimer() = 0;
    virtual void RefreshLocations() = 0;
    // The display name of the current view's open database; empty without one.
    virtual QString ActiveDisplayFile() const = 0;
};

// What the tool commands use of the program around the window; tests pass fakes.
struct TToolServices
{
    // The files chosen for the file tools (for decrypt: the encrypted files' filter), empty for Cancel.
    std::function<QStringList(bool decrypt)> ExternalFilesDialog;
    // Starts a helper program of the program's folder.
    std::function<void(const QString& program, const QStringList& arguments)> StartProgram;
    // Told the name of each step of the options follow-up before it runs.
    std::function<void(const QString& step)> OptionsStepTrace;
};

// The Tools menu: options, the password generator, the file tools, the portable installation and the
// internal browser.
class TToolCommands
{
public:
    TToolCommands(IToolCommandsHost& host, TToolServices services);

    void Bind(const TCommandLookup& command, const QObject& context);

    // The options dialog and what the program does after it was confirmed.
    void acOptionsExecute();
    void acGeneratePasswordExecute();
    void RunFileTool(TFileTool tool);
    void acInstallUSBExecute();

private:
    void TraceStep(const char* step);

    IToolCommandsHost& m_host;
    TToolServices m_services;
};

} // namespace sv
