/*
 * Takes a start from the application object to its exit code and decides which role it plays.
 * Registration switches are served before the lock is touched, so they work while an instance
 * runs. After that the lock decides: whoever gets it builds the data modules, window and servers,
 * and whoever finds it held passes its arguments on and ends. The lock object lives in
 * RunProgramBody and so outlasts all that RunFirstInstance creates.
 */
#include "services/instance/ProgramBody.h"

#include "services/automation/AutomationServer.h"
#include "services/instance/InstanceClient.h"
#include "services/instance/InstanceLock.h"
#include "services/instance/InstanceName.h"
#include "services/instance/InstanceServer.h"
#include "services/instance/StartDelay.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPointer>

#include <cstdio>
#include <exception>

namespace sv {
namespace {

int RunFirstInstance(QApplication& application, const QStringList& arguments, const TProgramParts& parts)
{
    if (parts.ApplicationStarted)
        parts.ApplicationStarted();
    // The lock is already held here, so another start during the wait becomes a second start.
    WaitStartDelay(StartDelaySeconds(arguments));
    std::shared_ptr<void> dataModules = parts.CreateDataModules ? parts.CreateDataModules() : nullptr;
    std::unique_ptr<QWidget> mainWindow = parts.CreateMainWindow();
    if (!mainWindow)
        return 1;
    // Becomes null when the window is destroyed, whoever destroys it; the server then gets no
    // receiver and refuses the frame.
    QPointer<QWidget> window(mainWindow.get());
    TInstanceServer server([window, &parts]() -> IInstanceReceiver* {
        return window && parts.ReceiverOf ? parts.ReceiverOf(window) : nullptr;
    });
    // Without the server the program still runs; second starts then find no instance and end.
    server.Listen(InstanceServerName());
    // The file-tools program's requests; without a session bus the program runs without them.
    TAutomationServer automation(QDBusConnection::sessionBus());
    automation.Start();
    const int exitCode = application.exec();
    // Order matters: no new hand-over may arrive while the window goes, and the window may use the
    // data modules up to its destructor.
    server.Close();
    mainWindow.reset();
    dataModules.reset();
    return exitCode;
}

int RunSecondStart(const QStringList& arguments)
{
    if (IsDelayedStart(arguments))
        return 0;
    // Refused, unanswered or without an instance: the second start ends quietly all the same.
    SendCommandLineToInstance(InstanceServerName(), arguments);
    return 0;
}

} // namespace

int RunProgramBody(int argc, char** argv, const TProgramParts& parts)
{
    QApplication application(argc, argv);
    // Without the program name, index 0 is the first real argument, where IsDelayedStart looks.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    switch (RegistrationSwitchOf(arguments)) {
    case TRegistrationSwitch::Register:
        try {
            RegisterAutomationServer(QCoreApplication::applicationFilePath());
            return 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    case TRegistrationSwitch::Unregister:
        UnregisterAutomationServer();
        return 0;
    case TRegistrationSwitch::None:
        break;
    }
    TInstanceLock lock(InstanceLockFileName());
    switch (lock.TryAcquire()) {
    case TInstanceLock::TResult::Acquired:
        return RunFirstInstance(application, arguments, parts);
    case TInstanceLock::TResult::HeldByOther:
        return RunSecondStart(arguments);
    case TInstanceLock::TResult::Failed:
        break;
    }
    // Without a lock it is unknown whether an instance runs, so neither role is taken.
    return 1;
}

} // namespace sv
