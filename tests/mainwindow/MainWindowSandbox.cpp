#include "tests/mainwindow/MainWindowSandbox.h"

#include "core/files/CurFile.h"
#include "mainwindow/MainUnit.h"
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

namespace sv {

TCurFile LocalDatabaseRecord(const QString& path)
{
    TCurFile record;
    record.DisplayFileName = path;
    record.LocalFileName = path;
    record.Location = flLocal;
    record.FileStorageUUID = kLocalStorageLocationUuid;
    return record;
}

MainWindowSandbox::MainWindowSandbox()
{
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
}

MainWindowSandbox::~MainWindowSandbox()
{
    CloseWindow();
    m_storage.reset();
    ResetProgramState();
    SetAccountIdentityReader({});
}

void MainWindowSandbox::CloseWindow()
{
    m_window.reset();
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
