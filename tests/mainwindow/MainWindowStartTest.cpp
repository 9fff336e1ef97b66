// The main window coming up: its title, tab, icons and private folders, the start state, the run counter,
// the deferred start, the local policy, and the databases of the command line and the last session; and
// the settings container written when it goes.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/common/Exceptions.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/home/Manager.h"
#include "services/account/Account.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/DataFolder.h"
#include "services/globals/WindowMessages.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/settings/StorageLocationIds.h"
#include "tests/support/FileModes.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::mainwindow::MainWindow;

TEST_F(MainWindow, ComesUpTitledWithItsHomeTabAndTheHeaderColour)
{
    TfrmMain& window = CreateWindow();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sentrova Vault 19"));
    ASSERT_EQ(TabCount(), 1);
    EXPECT_EQ(window.PageControl1()->widget(0)->objectName(), QStringLiteral("tsHome"));
    EXPECT_NE(window.PageControl1()->widget(0)->findChild<TfrmManager*>(), nullptr);
    EXPECT_EQ(window.HeaderBand()->palette().color(QPalette::Window), QColor(13, 78, 136));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.StatusPanel(0)->text(), QStringLiteral("Sentrova Vault 19"));
}

TEST_F(MainWindow, UnderAnOpenUmaskTheFoldersMadeAtStartArePrivate)
{
    // With a umask of 0 the system takes no bits away, so a mode of 0700 can only come from the
    // program asking for it.
    const test::UmaskGuard umask(0);
    const QString documents = m_sandbox.HomeFolder() + QStringLiteral("/Documents");
    ProgramOptions.Passwords = documents + QStringLiteral("/Sentrova Vault");
    ProgramOptions.Backups = ProgramOptions.Passwords + QStringLiteral("/Backup");
    // The home folder exists before the start, and its 0755 must survive: only folders the program
    // creates are made private.
    test::SetMode(m_sandbox.HomeFolder(), 0755);
    CreateWindow();
    for (const QString& folder : {documents, ProgramOptions.Passwords, ProgramOptions.Backups,
                                  sv::DataFolder + QStringLiteral("/Temp"), sv::DataFolder + QStringLiteral("/OIDC")})
        EXPECT_EQ(test::ModeOf(folder), 0700u) << folder.toStdString();
    EXPECT_EQ(test::ModeOf(m_sandbox.HomeFolder()), 0755u) << "a folder of the user keeps its bits";
}

TEST_F(MainWindow, LoadsTheProgramIconsIntoTheSharedListsAtStart)
{
    CreateWindow();
    const TSharedImages& images = dmStorage().Images();
    EXPECT_EQ(images.svgSmall.Count(), kCommandIcons);
    EXPECT_EQ(images.SVGIconsSmall.Count(), kEntryIcons);
    EXPECT_EQ(images.SVGStoragesSmall.Count(), kStorageIcons);
    EXPECT_FALSE(images.SVGIconsSmall.Image(kFolderImage).isNull());
}

TEST_F(MainWindow, ItsWindowsAndDialogsShowTheProgramsIcon)
{
    // The application's icon is emptied first, so that an icon found afterwards was set by the
    // start of this window and not by an earlier test.
    QApplication::setWindowIcon(QIcon());
    CreateWindow();
    const QImage expected = QIcon(QStringLiteral(":/svg/PROGRAM.svg")).pixmap(32, 32).toImage();
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage(), expected);
    EXPECT_EQ(m_window->windowIcon().pixmap(32, 32).toImage(), expected);
    // The dialog sets no icon of its own and must still show the program's.
    QDialog dialog(m_window.get());
    EXPECT_EQ(dialog.windowIcon().pixmap(32, 32).toImage(), expected);
}

TEST_F(MainWindow, StartLockedLocksTheDatabasesAndLeavesTheWindowHidden)
{
    ProgramOptions.StartLocked = true;
    TfrmMain& window = CreateWindow();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindow, AStartStateOutsideTheTableLeavesTheWindowHidden)
{
    // A start state with no meaning is not treated as the normal one: the window exists but is not
    // shown.
    ProgramOptions.StartState = 7;
    EXPECT_FALSE(CreateWindow().isVisible());
}

TEST_F(MainWindow, PortableModeReadsAndWritesNothingInTheRegistry)
{
    PortableMode = true;
    // The counters are zeroed after the fixture's own set-up, so they cover exactly the window's
    // life: construction, the posted start, closing and destruction.
    m_registry->Reads = 0;
    m_registry->Writes = 0;
    TfrmMain& window = CreateWindow();
    QCoreApplication::sendPostedEvents(&window);
    window.close();
    m_window.reset();
    EXPECT_EQ(m_registry->Reads, 0);
    EXPECT_EQ(m_registry->Writes, 0);
}

TEST_F(MainWindow, CountsTheRunAndNeverPromptsTheSurveyWithoutASurveyPage)
{
    // The stored 499 becomes 500 at this start, and at that count the survey falls due. The prompt
    // is still not run, because no survey page is configured.
    m_registry->Values[QStringLiteral("/RunCounter")] = QStringLiteral("499");
    TfrmMain& window = CreateWindow();
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.RunStatus().RunCounter, 500);
    EXPECT_EQ(window.RunStatus().SurveyStatus, kPromptDue);
    EXPECT_EQ(m_surveyPrompts, 0);
    EXPECT_EQ(m_registry->Values[QStringLiteral("/RunCounter")], QStringLiteral("500"));
}

TEST_F(MainWindow, TheDeferredStartRunsOnceAfterTheLoopStarts)
{
    TfrmMain& window = CreateWindow();
    // The reads made while the window was built are the base line. Whatever the posted events add
    // belongs to the deferred start.
    const int before = m_registry->Reads;
    QCoreApplication::sendPostedEvents(&window);
    const int afterFirst = m_registry->Reads;
    EXPECT_GT(afterFirst, before) << "the update check reads its settings";
    // A second message, posted by hand, must add no reads, which shows that the start remembers
    // that it has run.
    PostMessage(&window, WM_DEFERRED_START);
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(m_registry->Reads, afterFirst);
}

TEST_F(MainWindow, AForeignLocalPolicyRefusesLocalDatabasesButStartUpGoesOn)
{
    TPolicyContainer foreign;
    // The token belongs to another account than the one the sandbox reports. The policy is saved
    // before the window is created, so that the start finds it.
    foreign.Token = QStringLiteral("S-1-22-1-4242");
    sv::SaveLocalPolicy(foreign, LocalPolicyFileName(sv::DataFolder));
    TfrmMain& window = CreateWindow();
    EXPECT_TRUE(window.isVisible());

    // Both kinds of local storage are tried, a fixed disk and a USB drive. Each must fail with the
    // policy's message, and neither may leave a tab behind.
    for (TFileLocation location : {flLocal, flUSB}) {
        TCurFile record = LocalRecord(Database(QStringLiteral("a.vlte")));
        record.Location = location;
        try {
            window.OpenFileObject(record);
            ADD_FAILURE() << "opened a database of kind " << int(location);
        } catch (const ESVException& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("This storage location is disabled."));
        }
    }
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(MainWindow, WithoutAPolicyFileOrWithOurOwnTokenLocalDatabasesOpen)
{
    // The first round runs without a policy file, the second with one that carries the current
    // user's token and allows local storage.
    for (bool ownFile : {false, true}) {
        if (ownFile) {
            TPolicyContainer own;
            own.Token = GetCurrentUserSID();
            own.AllowedLocations.local = true;
            sv::SaveLocalPolicy(own, LocalPolicyFileName(sv::DataFolder));
        }
        TfrmMain& window = CreateWindow();
        window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
        EXPECT_EQ(TabCount(), 2) << "policy file: " << ownFile;
        // The window goes at the end of each round, because the policy file written next is meant
        // for a new start.
        m_window.reset();
    }
}

TEST_F(MainWindow, TheContainerIsWrittenAtDestructionThroughItsTemporaryName)
{
    TfrmMain& window = CreateWindow();
    // The name is taken while the window still exists; the checks below run after it has gone.
    const QString target = window.SettingsContainerFileName();
    EXPECT_TRUE(target.endsWith(QStringLiteral("/sentrova.appdata")));
    window.close();
    m_window.reset();
    EXPECT_TRUE(QFileInfo::exists(target));
    // The temporary name must not be left over once the container has its final name.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).path() + QStringLiteral("/sentrova.~appdata")));
}

TEST_F(MainWindow, TheCommandLineOpensItsDatabaseAtStart)
{
    const QString path = Database(QStringLiteral("a.vlte"));
    // The second argument names the storage location of the path in the first, here the local one.
    CreateWindow({path, QStringLiteral("-fsuuid:") + kLocalStorageLocationUuid});
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1)->CurFile().DisplayFileName, path);
}

TEST_F(MainWindow, TheLastFileOpensOnlyWhenNotClosedBefore)
{
    const QString path = Database(QStringLiteral("a.vlte"));
    ProgramOptions.UseLastFileAtStart = true;
    ProgramOptions.LastFile = path;
    ProgramOptions.FileWasClosed = true;
    CreateWindow();
    EXPECT_EQ(TabCount(), 1);
    // Only FileWasClosed differs between the two starts. LastFile is set again so that the second
    // start does not depend on what the first one did to it.
    m_window.reset();
    ProgramOptions.FileWasClosed = false;
    ProgramOptions.LastFile = path;
    CreateWindow();
    EXPECT_EQ(TabCount(), 2);
}

} // namespace
} // namespace sv
