/*
 * Prepares and takes down the surroundings in which a test can build the real main window. The
 * constructor installs a fixed account, creates the sandboxed data module, empties the
 * program-wide state and points the folder options into the sandbox, all before a window exists.
 * It builds no window itself: the derived fixture fills m_window. The destructor goes the other
 * way, window first, because the window uses the data module and the settings.
 */
#include "tests/mainwindow/MainWindowSandbox.h"

#include "core/files/CurFile.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/commands/DeploymentAddresses.h"
#include "services/account/Account.h"
#include "services/folders/DataFolder.h"
#include "services/instance/CommandLine.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/settings/SettingsContainer.h"
#include "services/settings/StorageLocationIds.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace sv {

TCurFile LocalDatabaseRecord(const QString& path)
{
    // Both names hold the same path, and the location is given as a kind and as a UUID, since the
    // window looks the location up by the UUID.
    TCurFile record;
    record.DisplayFileName = path;
    record.LocalFileName = path;
    record.Location = flLocal;
    record.FileStorageUUID = kLocalStorageLocationUuid;
    return record;
}

MainWindowSandbox::MainWindowSandbox()
{
    // Qt reads this variable while the application object is made, so it must be set before the
    // next call. A value that is already there is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    test::EnsureWidgetsApplication();
    SetAccountIdentityReader([] {
        return std::optional(TAccountIdentity{1000, QStringLiteral("alice"), QStringLiteral("pc1")});
    });
    m_storage.emplace(m_sandbox);
    ResetProgramState();
    m_databases = m_sandbox.Path(QStringLiteral("databases"));
    QDir().mkpath(m_databases);
    ProgramOptions.Passwords = m_databases;
    ProgramOptions.Backups = m_sandbox.Path(QStringLiteral("backups"));
    ProgramOptions.UseLastFileAtStart = false;
    // No test reaches a service the deployment names; a test that wants one writes its own file.
    const QString addresses = m_sandbox.Path(QStringLiteral("addresses.ini"));
    QFile file(addresses);
    if (file.open(QIODevice::WriteOnly))
        file.write("[Addresses]\n");
    m_savedAddressFile = SetDeploymentAddressFile(addresses);
}

MainWindowSandbox::~MainWindowSandbox()
{
    CloseWindow();
    m_storage.reset();
    // The state is program-wide, so it is emptied here as well as at the start: what one test
    // leaves in the lists would otherwise reach the next.
    ResetProgramState();
    SetAccountIdentityReader({});
    SetDeploymentAddressFile(m_savedAddressFile);
}

void MainWindowSandbox::CloseWindow()
{
    m_window.reset();
    // Objects given to deleteLater go only when an event loop handles them, and a test may never
    // return to one. The null receiver covers the objects of all windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowSandbox::ResetProgramState()
{
    TSettingsContainer& settings = SettingsContainer();
    settings.MRUItems.Clear();
    settings.StorageLocations.Clear();
    settings.BackupLocations.Clear();
    TPolicyContainer& policy = ProgramPolicy();
    policy.State = TPolicyState::NoFile;
    policy.AllowedLocations = TAllowedLocations();
    StartEntryId.clear();
    StartInnerPath.clear();
    StartStorageUuid.clear();
    StartFileName.clear();
    SetTopBarMode(false);
    PortableMode = false;
}

} // namespace sv
