#include "mainwindow/MainWindow.h"

#include "core/common/Exceptions.h"
#include "core/model/PassFile.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/home/Manager.h"
#include "services/account/Account.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/WindowMessages.h"
#include "services/images/EntryImages.h"
#include "services/instance/CommandLine.h"
#include "services/neighbours/ServerSession.h"
#include "services/options/IniFile.h"
#include "services/policy/PolicyContainer.h"
#include "services/settings/SettingsContainer.h"
#include "services/urls/DatabaseAddress.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/FileModes.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"
#include "ui/base/OwnerDrawnTabs.h"

#include "tests/mainwindow/MainWindowSandbox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

class RecordingWidget : public QWidget
{
public:
    using QWidget::QWidget;
    std::vector<int> Messages;

protected:
    bool event(QEvent* event) override
    {
        if (const int message = MessageOf(event))
            Messages.push_back(message);
        return QWidget::event(event);
    }
};

struct ViewLog
{
    int Prompts = 0;
    int Locks = 0;
    int Closes = 0;
    int CloseQuestions = 0;
    int TakeOvers = 0;
    QString ShellEntry;
    QString ShellPath;
};

class FakeView : public IDatabaseView
{
public:
    FakeView(const TCurFile& file, QWidget* parent) : m_widget(new RecordingWidget(parent)), m_file(file) {}
    QWidget* Widget() override { return m_widget; }
    const TCurFile& CurFile() const override { return m_file; }
    const TCurFile& LockedFile() const override { return m_locked; }
    bool IsLocked() const override { return Locked; }
    bool HasWorkingFile() const override { return Open; }
    bool InitializationRequired() const override { return m_initializationRequired; }
    void SetInitializationRequired(bool required) override { m_initializationRequired = required; }
    void SetFileStorageItem(TFileStorageItem* location) override { Location = location; }
    void PasswordPrompt(const TCurFile& file) override
    {
        ++Log.Prompts;
        m_file = file;
        m_initializationRequired = false;
        Open = true;
    }
    void LoadWorkingFile(const TCurFile& file, std::unique_ptr<TPassFile>& database) override
    {
        ++Log.TakeOvers;
        if (RefuseTakeOver) {
            database.reset();
            throw ESVException(QStringLiteral("refused"));
        }
        m_file = file;
        Database = std::move(database);
        Open = true;
    }
    bool CanContinueOnSave() override
    {
        ++Log.CloseQuestions;
        return AllowClose;
    }
    void DeleteLocalFile() override {}
    void ClosePasswordFile() override { ++Log.Closes; }
    void LockView() override
    {
        ++Log.Locks;
        Locked = true;
    }
    void SetShellEntry(const QString& entry) override { Log.ShellEntry = entry; }
    void SetShellPath(const QString& path) override { Log.ShellPath = path; }
    QAction* Action(const QString& name) const override
    {
        const auto it = Actions.find(name);
        return it == Actions.end() ? nullptr : it->second;
    }

    RecordingWidget* m_widget;
    TCurFile m_file;
    TCurFile m_locked;
    bool m_initializationRequired = false;
    bool Locked = false;
    bool Open = false;
    bool AllowClose = true;
    bool RefuseTakeOver = false;
    std::unique_ptr<TPassFile> Database;
    TFileStorageItem* Location = nullptr;
    std::map<QString, QAction*> Actions;
    ViewLog Log;
};

class FakeServer : public IServerSession
{
public:
    bool IsConnected = false;
    QString FilledHost;
    int FilledPort = 0;
    int SignInPresses = 0;
    QStringList PendingLinks;
    QStringList Actions;
    bool Connected() const override { return IsConnected; }
    bool Offline() const override { return false; }
    void FillSignIn(const QString& host, int port) override
    {
        FilledHost = host;
        FilledPort = port;
    }
    void PressSignIn() override { ++SignInPresses; }
    void AddLinkToOpen(const QString& link) override
    {
        if (!PendingLinks.contains(link))
            PendingLinks << link;
    }
    void RemoveLinkToOpen(const QString& link) override { PendingLinks.removeAll(link); }
    void RunSharedLinkAction(const QString& action, const QString& identifier) override
    {
        Actions << action + QLatin1Char('/') + identifier;
    }
};

class MainWindow : public MainWindowSandbox
{
protected:
    MainWindow() { m_server = std::make_shared<FakeServer>(); }

    ~MainWindow() override { CloseWindow(); }

    TfrmMain& CreateWindow(const QStringList& arguments = {})
    {
        TMainWindowServices services;
        services.Server = m_server;
        services.Arguments = arguments;
        services.ViewFactory = [this](const TCurFile& file, QWidget* parent) {
            auto view = std::make_unique<FakeView>(file, parent);
            view->RefuseTakeOver = std::exchange(m_refuseNextTakeOver, false);
            m_views.push_back(view.get());
            return view;
        };
        services.LocalCopyQuestion = [this](const QString&, const QString&) {
            ++m_localCopyQuestions;
            return m_localCopyAnswer;
        };
        services.SurveyPrompt = [this] {
            ++m_surveyPrompts;
            return kDoNotAskAgain;
        };
        services.NewDatabaseWizard = [this](TCurFile& file, std::unique_ptr<TPassFile>& database,
                                            TFileStorageItem* location) {
            ++m_wizardRuns;
            m_wizardLocation = location;
            return m_wizard ? m_wizard(file, database) : false;
        };
        m_window = std::make_unique<TfrmMain>(std::move(services));
        return *m_window;
    }

    QString Database(const QString& name) const
    {
        const QString path = m_databases + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    static TCurFile LocalRecord(const QString& path)
    {
        TCurFile record;
        record.DisplayFileName = path;
        record.LocalFileName = path;
        record.Location = flLocal;
        record.FileStorageUUID = kLocalStorageLocationUuid;
        return record;
    }

    void AddRecent(const QString& path, const QString& locationUuid = kLocalStorageLocationUuid)
    {
        TMRUItem* item = SettingsContainer().MRUItems.Add();
        item->Path = StoredFilePath(path);
        item->FileName = QFileInfo(path).fileName();
        item->FileStorageUUID = locationUuid;
    }

    int TabCount() const { return m_window->PageControl1()->count(); }
    FakeView* View(int tab) const { return static_cast<FakeView*>(m_window->ViewOfTab(tab)); }

    std::shared_ptr<FakeServer> m_server;
    std::vector<FakeView*> m_views;
    test::TRecordingMessageBoxes m_boxes;
    int m_localCopyQuestions = 0;
    int m_localCopyAnswer = kOpenAnyway;
    int m_surveyPrompts = 0;
    int m_wizardRuns = 0;
    bool m_refuseNextTakeOver = false;
    TFileStorageItem* m_wizardLocation = nullptr;
    std::function<bool(TCurFile&, std::unique_ptr<TPassFile>&)> m_wizard;
};

// Records the private messages that reach an object, handled or not.
class MessageWatch : public QObject
{
public:
    explicit MessageWatch(QObject* watched) { watched->installEventFilter(this); }
    std::vector<int> Messages;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (const int message = MessageOf(event))
            Messages.push_back(message);
        return false;
    }
};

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
    const test::UmaskGuard umask(0);
    const QString documents = m_sandbox.HomeFolder() + QStringLiteral("/Documents");
    ProgramOptions.Passwords = documents + QStringLiteral("/Sentrova Vault");
    ProgramOptions.Backups = ProgramOptions.Passwords + QStringLiteral("/Backup");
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

TEST_F(MainWindow, StartLockedLocksTheDatabasesAndLeavesTheWindowHidden)
{
    ProgramOptions.StartLocked = true;
    TfrmMain& window = CreateWindow();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindow, AStartStateOutsideTheTableLeavesTheWindowHidden)
{
    ProgramOptions.StartState = 7;
    EXPECT_FALSE(CreateWindow().isVisible());
}

TEST_F(MainWindow, PortableModeReadsAndWritesNothingInTheRegistry)
{
    PortableMode = true;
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
    const int before = m_registry->Reads;
    QCoreApplication::sendPostedEvents(&window);
    const int afterFirst = m_registry->Reads;
    EXPECT_GT(afterFirst, before) << "the update check reads its settings";
    PostMessage(&window, WM_DEFERRED_START);
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(m_registry->Reads, afterFirst);
}

TEST_F(MainWindow, AForeignLocalPolicyRefusesLocalDatabasesButStartUpGoesOn)
{
    TPolicyContainer foreign;
    foreign.Token = QStringLiteral("S-1-22-1-4242");
    sv::SaveLocalPolicy(foreign, LocalPolicyFileName(sv::DataFolder));
    TfrmMain& window = CreateWindow();
    EXPECT_TRUE(window.isVisible());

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
        m_window.reset();
    }
}

TEST_F(MainWindow, RestoredTabsAskForTheirPasswordOnlyWhenFirstActivated)
{
    ProgramOptions.StoreSession = true;
    const QString a = Database(QStringLiteral("a.vlte"));
    const QString b = Database(QStringLiteral("b.vlte"));
    AddRecent(a);
    AddRecent(b);
    AddRecent(Database(QStringLiteral("gone-location.vlte")), QStringLiteral("11111111-2222-3333-4444-555555555555"));
    TSVIniFile& file = m_storage->Module().SettingsFile();
    file.WriteString(QStringLiteral("Session"), QStringLiteral("tab_1"), a);
    file.WriteString(QStringLiteral("Session"), QStringLiteral("tab_2"),
                     m_databases + QStringLiteral("/not-recent.vlte"));
    file.WriteString(QStringLiteral("Session"), QStringLiteral("tab_3"),
                     m_databases + QStringLiteral("/gone-location.vlte"));
    file.WriteString(QStringLiteral("Session"), QStringLiteral("tab_4"), b);

    TfrmMain& window = CreateWindow();
    ASSERT_EQ(TabCount(), 3);
    EXPECT_EQ(window.PageControl1()->currentIndex(), 0);
    EXPECT_EQ(window.CurrentView(), nullptr);
    EXPECT_EQ(View(1)->CurFile().DisplayFileName, a);
    EXPECT_EQ(View(2)->CurFile().DisplayFileName, b);
    EXPECT_EQ(View(1)->Log.Prompts + View(2)->Log.Prompts, 0);
    EXPECT_TRUE(View(1)->InitializationRequired());
    EXPECT_NE(View(1)->Location, nullptr);

    window.PageControl1()->setCurrentIndex(2);
    EXPECT_EQ(View(2)->Log.Prompts, 1);
    EXPECT_EQ(View(1)->Log.Prompts, 0);
    window.PageControl1()->setCurrentIndex(0);
    window.PageControl1()->setCurrentIndex(2);
    EXPECT_EQ(View(2)->Log.Prompts, 1);
}

TEST_F(MainWindow, TheCloseQuerySavesTheOpenTabsFromIndexOne)
{
    ProgramOptions.StoreSession = true;
    TfrmMain& window = CreateWindow();
    const QString a = Database(QStringLiteral("a.vlte"));
    const QString b = Database(QStringLiteral("b.vlte"));
    window.OpenFileObject(LocalRecord(a));
    window.OpenFileObject(LocalRecord(b));
    m_storage->Module().SettingsFile().WriteString(QStringLiteral("Session"), QStringLiteral("stale"), QStringLiteral("x"));

    ASSERT_TRUE(window.FormCloseQuery());
    const TSVIniFile& file = m_storage->Module().SettingsFile();
    EXPECT_EQ(file.ReadSection(QStringLiteral("Session")),
              QStringList({QStringLiteral("tab_1"), QStringLiteral("tab_2")}));
    EXPECT_EQ(file.ReadString(QStringLiteral("Session"), QStringLiteral("tab_1"), QString()), a);
    EXPECT_EQ(file.ReadString(QStringLiteral("Session"), QStringLiteral("tab_2"), QString()), b);
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(MainWindow, ARefusingTabStopsTheCloseAndTheTabsAfterItStayClosed)
{
    TfrmMain& window = CreateWindow();
    for (const char* name : {"a.vlte", "b.vlte", "c.vlte"})
        window.OpenFileObject(LocalRecord(Database(QString::fromLatin1(name))));
    FakeView* middle = View(2);
    middle->AllowClose = false;
    FakeView* first = View(1);

    EXPECT_FALSE(window.FormCloseQuery());
    ASSERT_EQ(TabCount(), 3);
    EXPECT_EQ(View(2), middle);
    EXPECT_EQ(first->Log.CloseQuestions, 0) << "the second tab is asked last";
}

TEST_F(MainWindow, TheContainerIsWrittenAtDestructionThroughItsTemporaryName)
{
    TfrmMain& window = CreateWindow();
    const QString target = window.SettingsContainerFileName();
    EXPECT_TRUE(target.endsWith(QStringLiteral("/sentrova.appdata")));
    window.close();
    m_window.reset();
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).path() + QStringLiteral("/sentrova.~appdata")));
}

TEST_F(MainWindow, OpeningADatabaseWhoseTabExistsActivatesThatTab)
{
    TfrmMain& window = CreateWindow();
    const QString path = Database(QStringLiteral("a.vlte"));
    ASSERT_TRUE(QFile::link(path, m_sandbox.Path(QStringLiteral("link.vlte"))));
    window.OpenFileObject(LocalRecord(path));
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    ASSERT_EQ(TabCount(), 3);

    const QString relative = QDir(ProgramFolder()).relativeFilePath(path);
    for (const QString& alias : {relative, m_sandbox.Path(QStringLiteral("link.vlte")), path}) {
        window.PageControl1()->setCurrentIndex(2);
        window.OpenFileObject(LocalRecord(alias));
        EXPECT_EQ(TabCount(), 3) << alias.toStdString();
        EXPECT_EQ(window.PageControl1()->currentIndex(), 1) << alias.toStdString();
    }
    EXPECT_EQ(View(1)->Log.Prompts, 1);
}

TEST_F(MainWindow, TheLockedRecordAlsoFindsTheTab)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    View(1)->m_locked.DisplayFileName = Database(QStringLiteral("locked.vlte"));
    EXPECT_EQ(window.FindTabByDisplayName(m_databases + QStringLiteral("/locked.vlte")),
              window.PageControl1()->widget(1));
    EXPECT_EQ(window.FindTabByDisplayName(m_databases + QStringLiteral("/A.vlte")), nullptr);
}

TEST_F(MainWindow, OpeningReportsAMissingLocationOrFile)
{
    TfrmMain& window = CreateWindow();
    TCurFile record = LocalRecord(m_databases + QStringLiteral("/missing.vlte"));
    try {
        window.OpenFileObject(record);
        ADD_FAILURE();
    } catch (const ESVException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Could not open the file \"%1\"").arg(record.DisplayFileName));
    }
    record.FileStorageUUID = QStringLiteral("no-such-location");
    try {
        window.OpenFileObject(record);
        ADD_FAILURE();
    } catch (const ESVException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Could not find the file storage \"no-such-location\""));
    }
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(MainWindow, AFileInTheServersWorkingFolderAsksFirst)
{
    TfrmMain& window = CreateWindow();
    QDir().mkpath(WorkingFolders.Network);
    const QString path = WorkingFolders.Network + QStringLiteral("/copy.vlte");
    QFile(path).open(QIODevice::WriteOnly);

    m_localCopyAnswer = 2;
    window.OpenFileObject(LocalRecord(path));
    EXPECT_EQ(TabCount(), 1);
    m_localCopyAnswer = kOpenAnyway;
    window.OpenFileObject(LocalRecord(path));
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(m_localCopyQuestions, 2);
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("elsewhere.vlte"))));
    EXPECT_EQ(m_localCopyQuestions, 2);
}

TEST_F(MainWindow, ClosingByMessageFollowsTheCurrentTabAndForgetsTheLastFile)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    ProgramOptions.LastFile = QStringLiteral("b.vlte");

    window.PageControl1()->setCurrentIndex(0);
    SendMessage(&window, WM_CLOSE_TAB, 0);
    EXPECT_EQ(TabCount(), 3) << "nothing on the Home tab";
    EXPECT_EQ(ProgramOptions.LastFile, QStringLiteral("b.vlte"));

    window.PageControl1()->setCurrentIndex(2);
    View(2)->AllowClose = false;
    SendMessage(&window, WM_CLOSE_TAB, 0);
    EXPECT_EQ(TabCount(), 3) << "the view refused";

    View(2)->AllowClose = true;
    FakeView* closing = View(2);
    SendMessage(&window, WM_CLOSE_TAB, 0);
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(closing->Log.Closes, 1);
    EXPECT_TRUE(ProgramOptions.LastFile.isEmpty());
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);

    SendMessage(&window, WM_CLOSE_TAB, 1);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(window.CurrentView(), nullptr);
    EXPECT_EQ(window.StatusPanel(0)->text(), QStringLiteral("Sentrova Vault 19"));
}

TEST_F(MainWindow, AViewNamedByTheCloseMessageClosesItsOwnTabOnly)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    FakeView* first = View(1);
    FakeView* second = View(2);
    window.PageControl1()->setCurrentIndex(1);

    // A widget that is no tab's view (or one already gone) closes nothing, not the current tab.
    QWidget stranger;
    SendMessage(&window, WM_CLOSE_TAB, 0, reinterpret_cast<std::uintptr_t>(&stranger));
    EXPECT_EQ(TabCount(), 3);
    EXPECT_EQ(first->Log.CloseQuestions + second->Log.CloseQuestions, 0);

    SendMessage(&window, WM_CLOSE_TAB, 0, reinterpret_cast<std::uintptr_t>(second->Widget()));
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1), first);
    EXPECT_EQ(first->Log.CloseQuestions, 0);
    EXPECT_EQ(first->Log.Closes, 0);
}

TEST_F(MainWindow, TabCaptionsArePaddedAndTheHomeTabHasNoCloseButton)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    EXPECT_EQ(window.PageControl1()->tabText(1), QStringLiteral("a.vlte        "));
    EXPECT_EQ(window.PageControl1()->tabText(0), QStringLiteral("   Home   "));
    EXPECT_FALSE(window.PageControl1()->MainTabBar()->CarriesCloseButton(0));
    EXPECT_TRUE(window.PageControl1()->MainTabBar()->CarriesCloseButton(1));
}

TEST_F(MainWindow, TheServerModeGoesOnOnlyToUnlockedViews)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    View(1)->Locked = true;
    for (int tab : {1, 2})
        View(tab)->m_widget->Messages.clear();
    PostMessage(&window, WM_SERVER_MODE_CHANGED, 1);
    QCoreApplication::sendPostedEvents(&window);
    QCoreApplication::sendPostedEvents();
    const auto count = [](const FakeView* view) {
        return std::count(view->m_widget->Messages.begin(), view->m_widget->Messages.end(), WM_SERVER_MODE_CHANGED);
    };
    EXPECT_EQ(count(View(1)), 0);
    EXPECT_EQ(count(View(2)), 1);
}

TEST_F(MainWindow, TheHandOverOpensTheDatabaseWithItsEntryFromLineTwo)
{
    TfrmMain& window = CreateWindow();
    const QString path = Database(QStringLiteral("a.vlte"));
    EXPECT_TRUE(window.ReceiveCommandLine(path + QStringLiteral("\r\n-entry:E1")));
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1)->Log.ShellEntry, QStringLiteral("E1"));
    QCoreApplication::sendPostedEvents();
    EXPECT_NE(std::find(View(1)->m_widget->Messages.begin(), View(1)->m_widget->Messages.end(), WM_LOCATE_START_ENTRY),
              View(1)->m_widget->Messages.end());
    EXPECT_FALSE(IsInModalState());
}

TEST_F(MainWindow, AnEntryOnTheFirstHandOverLineIsTakenAsTheDatabase)
{
    TfrmMain& window = CreateWindow();
    EXPECT_TRUE(window.ReceiveCommandLine(QStringLiteral("-entry:E1")));
    EXPECT_TRUE(StartEntryId.isEmpty());
    EXPECT_EQ(TabCount(), 1);
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts().first().contains(QStringLiteral("-entry:E1")));
}

TEST_F(MainWindow, TheHandOverGivesTheContainersInnerPath)
{
    TfrmMain& window = CreateWindow();
    const QString path = Database(QStringLiteral("c.vlte"));
    EXPECT_TRUE(window.ReceiveCommandLine(path + QStringLiteral("/Folder/Entry")));
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1)->CurFile().DisplayFileName, path);
    EXPECT_EQ(View(1)->Log.ShellPath, QStringLiteral("Folder/Entry"));
}

TEST_F(MainWindow, TheHandOverIsRefusedWhileAModalDialogIsOpenButInstanceCommandsWork)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    {
        TModalStateGuard dialog;
        EXPECT_FALSE(window.ReceiveCommandLine(Database(QStringLiteral("b.vlte"))));
        EXPECT_EQ(TabCount(), 2);
        SendMessage(&window, WM_INSTANCE_COMMAND, 1);
        EXPECT_EQ(View(1)->Log.Locks, 1);
    }
    EXPECT_FALSE(window.ReceiveCommandLine(QString()));
}

TEST_F(MainWindow, UnlockFromASecondInstanceOnlyRestores)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    View(1)->Locked = true;
    window.showMinimized();
    SendMessage(&window, WM_INSTANCE_COMMAND, 2);
    EXPECT_TRUE(View(1)->Locked);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindow, TheCommandLineOpensItsDatabaseAtStart)
{
    const QString path = Database(QStringLiteral("a.vlte"));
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
    m_window.reset();
    ProgramOptions.FileWasClosed = false;
    ProgramOptions.LastFile = path;
    CreateWindow();
    EXPECT_EQ(TabCount(), 2);
}

TEST_F(MainWindow, ASharedLinkToAnotherHostFillsTheServerFrameWithoutSigningIn)
{
    TfrmMain& window = CreateWindow();
    ProgramOptions.ServerAddress = QStringLiteral("vault.example");
    ProgramOptions.ServerPort = 25019;
    ProgramOptions.SignOnMode = 0;
    const QString link = QStringLiteral("sv-server://other.example:4000/shared/open/abc");
    window.OpenSharedLink(link);
    EXPECT_EQ(m_server->FilledHost, QStringLiteral("other.example"));
    EXPECT_EQ(m_server->FilledPort, 4000);
    EXPECT_EQ(m_server->SignInPresses, 0);
    window.OpenSharedLink(link);
    EXPECT_EQ(m_server->PendingLinks, QStringList{link}) << "stored once";

    window.OpenSharedLink(QStringLiteral("sv-server://VAULT.example:25019/shared/open/abc"));
    EXPECT_EQ(m_server->SignInPresses, 1);
}

TEST_F(MainWindow, AConnectedServerRefusesOtherHostsAndUnknownActions)
{
    TfrmMain& window = CreateWindow();
    ProgramOptions.ServerAddress = QStringLiteral("vault.example");
    ProgramOptions.ServerPort = 25019;
    m_server->IsConnected = true;
    for (const char* text :
         {"sv-server://other.example:25019/shared/open/1", "sv-server://vault.example:25020/shared/open/1",
          "sv-server://vault.example:25019/shared/delete/1"}) {
        try {
            window.OpenSharedLink(QString::fromLatin1(text));
            ADD_FAILURE() << text;
        } catch (const ESVException& error) {
            EXPECT_EQ(error.Message(), SysErrorMessage(87));
        }
    }
    m_server->AddLinkToOpen(QStringLiteral("sv-server://vault.example/shared/Approve/7"));
    window.OpenSharedLink(QStringLiteral("sv-server://vault.example/shared/Approve/7"));
    EXPECT_EQ(m_server->Actions, QStringList{QStringLiteral("approve/7")});
    EXPECT_TRUE(m_server->PendingLinks.isEmpty());
}

TEST_F(MainWindow, MenuItemsRunTheActiveViewsCommands)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    QAction save(QStringLiteral("Save"));
    int saves = 0;
    QObject::connect(&save, &QAction::triggered, [&saves] { ++saves; });
    View(1)->Actions[QStringLiteral("acSaveList")] = &save;
    window.PageControl1()->setCurrentIndex(0);
    window.PageControl1()->setCurrentIndex(1);

    QAction* item = window.MenuItem(QStringLiteral("miSave"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(window.MenuItem(QStringLiteral("miDelete"))->isEnabled()) << "the view has no such command yet";

    window.PageControl1()->setCurrentIndex(0);
    EXPECT_FALSE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(saves, 1);
}

TEST_F(MainWindow, OpenedDatabasesGoIntoTheRecentListShownOnTheHomePage)
{
    TfrmMain& window = CreateWindow();
    window.AddToMRUList(LocalRecord(Database(QStringLiteral("a.vlte"))));
    QListWidget* recent = window.frmManager()->RecentList();
    ASSERT_EQ(recent->count(), 1);
    window.DeleteFromMRUList(m_databases + QStringLiteral("/a.vlte"));
    EXPECT_EQ(recent->count(), 0);
}

TEST_F(MainWindow, ADoubleClickOnARecentDatabaseOpensIt)
{
    const QString path = Database(QStringLiteral("a.vlte"));
    AddRecent(path);
    TfrmMain& window = CreateWindow();
    QListWidget* recent = window.frmManager()->RecentList();
    ASSERT_EQ(recent->count(), 1);
    emit recent->itemDoubleClicked(recent->item(0));
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1)->CurFile().DisplayFileName, path);
}

TEST_F(MainWindow, ClosingAsMinimiseKeepsTheWindowUnlessTheExitCommandCloses)
{
    ProgramOptions.CloseAsMinimize = true;
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    EXPECT_FALSE(window.close());
    EXPECT_EQ(TabCount(), 2);
    window.Command(QStringLiteral("acExit"))->trigger();
    EXPECT_EQ(TabCount(), 1);
}

class NewDatabase : public MainWindow
{
protected:
    // A wizard that finishes with an empty database at the given path.
    void FinishWith(const QString& path)
    {
        m_wizard = [path](TCurFile& file, std::unique_ptr<TPassFile>& database) {
            file = LocalRecord(path);
            file.FileType = ftVLTE;
            database = std::make_unique<TPassFile>();
            return true;
        };
    }

    static bool Posted(const MessageWatch& watch, int message)
    {
        QCoreApplication::sendPostedEvents();
        return std::find(watch.Messages.begin(), watch.Messages.end(), message) != watch.Messages.end();
    }
};

TEST_F(NewDatabase, FinishOpensTheDatabaseInANewCurrentTabAndRefreshesTheLocation)
{
    TfrmMain& window = CreateWindow();
    const QString path = m_databases + QStringLiteral("/Home.vlte");
    FinishWith(path);
    MessageWatch watch(&window);

    window.CreateNewDatabase(nullptr);

    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);
    FakeView* view = View(1);
    EXPECT_EQ(window.CurrentView(), view);
    EXPECT_EQ(view->Log.TakeOvers, 1);
    EXPECT_EQ(view->Log.Prompts, 0) << "a new database needs no sign-in";
    EXPECT_NE(view->Database, nullptr);
    EXPECT_EQ(view->CurFile().DisplayFileName, path);
    ASSERT_NE(view->Location, nullptr);
    EXPECT_EQ(view->Location->UUID, kLocalStorageLocationUuid);
    EXPECT_EQ(m_wizardLocation, nullptr);
    EXPECT_TRUE(window.PageControl1()->tabText(1).contains(QStringLiteral("Home.vlte")));
    EXPECT_TRUE(Posted(watch, WM_REFRESH_LOCATION));
    EXPECT_FALSE(Posted(watch, WM_CLOSE_TAB));
}

TEST_F(NewDatabase, CancelOpensNothing)
{
    TfrmMain& window = CreateWindow();
    MessageWatch watch(&window);
    window.CreateNewDatabase(nullptr);
    EXPECT_EQ(m_wizardRuns, 1);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_FALSE(Posted(watch, WM_REFRESH_LOCATION));
}

TEST_F(NewDatabase, AFailedTakeOverClosesTheNewTabAndShowsTheErrorOnce)
{
    TfrmMain& window = CreateWindow();
    FinishWith(m_databases + QStringLiteral("/Home.vlte"));
    // The view made for the result refuses it.
    m_wizard = [inner = m_wizard, this](TCurFile& file, std::unique_ptr<TPassFile>& database) {
        const bool finished = inner(file, database);
        m_refuseNextTakeOver = true;
        return finished;
    };
    MessageWatch watch(&window);

    window.acNewListExecute();

    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("refused")});
    EXPECT_TRUE(Posted(watch, WM_CLOSE_TAB));
    EXPECT_FALSE(Posted(watch, WM_REFRESH_LOCATION));
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(NewDatabase, AWizardErrorIsShownAndOpensNoTab)
{
    TfrmMain& window = CreateWindow();
    m_wizard = [](TCurFile&, std::unique_ptr<TPassFile>&) -> bool {
        throw ESVException(QStringLiteral("The system cannot find the path specified."));
    };
    window.acNewListExecute();
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("The system cannot find the path specified.")});
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(NewDatabase, TheMenuCommandAndTheHomePageRunTheWizard)
{
    TfrmMain& window = CreateWindow();
    QAction* command = window.Command(QStringLiteral("acNewList"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    command->trigger();
    EXPECT_EQ(m_wizardRuns, 1);
    window.frmManager()->NewDatabaseButton()->click();
    EXPECT_EQ(m_wizardRuns, 2);
}

} // namespace
} // namespace sv
