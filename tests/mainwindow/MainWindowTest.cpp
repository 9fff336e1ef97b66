/*
 * Runs the real main window against recorders and checks what it does on direct calls, window
 * messages, Qt events and D-Bus signals. The base fixture keeps the window's services in members.
 * CreateWindow hands them over when the window is built, so options and replacements have to be
 * set before it. Each opened database gets a FakeView, which the tests read and steer through
 * plain pointers. What the window posts to itself takes effect only when the test delivers posted
 * events. Derived fixtures add a clock, a desktop, hot keys, the machine's idle time or a private
 * bus.
 */
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainViewTab.h"
#include "view/TopBar.h"

#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "databases/items/AutoType.h"
#include "databases/items/ItemOperations.h"
#include "databases/items/MassAccessGuard.h"
#include "mainwindow/DeploymentAddresses.h"
#include "mainwindow/HotKeyAction.h"
#include "mainwindow/MachineIdle.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/SessionEvents.h"
#include "mainwindow/home/Manager.h"
#include "services/account/Account.h"
#include "services/datamodule/DmStorage.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/WindowMessages.h"
#include "services/images/EntryImages.h"
#include "services/instance/CommandLine.h"
#include "services/neighbours/ServerSession.h"
#include "services/notify/Toast.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/settings/SettingsContainer.h"
#include "services/urls/DatabaseAddress.h"
#include "services/urls/WebAddress.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/FileModes.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "ui/base/TickCount.h"

#include "tests/mainwindow/MainWindowSandbox.h"
#include "tests/view/StubTopBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace sv {
namespace {

// The widget of a FakeView. It notes the private messages that arrive, in order, and then leaves
// the event to QWidget, so recording does not change how anything is handled.
class RecordingWidget : public QWidget
{
public:
    using QWidget::QWidget;
    std::vector<int> Messages;

protected:
    bool event(QEvent* event) override
    {
        // MessageOf gives zero for an ordinary event, so paint, layout and input events stay out
        // of the list.
        if (const int message = MessageOf(event))
            Messages.push_back(message);
        return QWidget::event(event);
    }
};

// What was done to one view. The counters are compared with exact numbers, so a call made twice
// shows as well as a call not made.
struct ViewLog
{
    int Prompts = 0;
    // Counts LockView only, the lock the user asks for. Automatic locks are counted in
    // FakeView::AutoLocks, and tests use the difference to tell the two ways apart.
    int Locks = 0;
    int Closes = 0;
    int CloseQuestions = 0;
    // Counts attempts: a refused take-over is counted too.
    int TakeOvers = 0;
    QString ShellEntry;
    QString ShellPath;
};

// A database view that signs in, locks and closes by changing flags. The window owns it through
// the pointer the view factory returns; tests reach it through View() or m_views and set its
// public members to choose the next answer. Signing in and having a database object are separate:
// Open says the one, Database holds the other.
class FakeView : public IDatabaseView
{
public:
    // The widget is created with the parent given by the window, so Qt's object tree deletes it.
    // The view keeps only a pointer to it.
    FakeView(const TCurFile& file, QWidget* parent) : m_widget(new RecordingWidget(parent)), m_file(file) {}
    QWidget* Widget() override { return m_widget; }
    const TCurFile& CurFile() const override { return m_file; }
    const TCurFile& LockedFile() const override { return m_locked; }
    bool IsLocked() const override { return Locked; }
    bool HasWorkingFile() const override { return Open; }
    // Open alone is not enough for a database: after a password prompt this is still null unless
    // the test has put a TPassFile into Database. Tests that create or read entries do that after
    // opening the tab.
    TPassFile* WorkingFile() const override { return Open ? Database.get() : nullptr; }
    bool InitializationRequired() const override { return m_initializationRequired; }
    void SetInitializationRequired(bool required) override { m_initializationRequired = required; }
    void SetFileStorageItem(TFileStorageItem* location) override { Location = location; }
    // The sign-in succeeds at once. Clearing the flag is what keeps a later activation of the tab
    // from prompting again, and Open makes the view count as an open database.
    void PasswordPrompt(const TCurFile& file) override
    {
        ++Log.Prompts;
        m_file = file;
        m_initializationRequired = false;
        Open = true;
    }
    // Takes the new database over from the caller's pointer. When it refuses, it empties that
    // pointer and throws, and Open stays false, so the window is left with a tab that has no
    // database.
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
    // The question asked before a tab closes. False keeps the tab; the counter also shows in which
    // tabs the question was reached at all.
    bool CanContinueOnSave() override
    {
        ++Log.CloseQuestions;
        return AllowClose;
    }
    void DeleteLocalFile() override {}
    void ClosePasswordFile() override { ++Log.Closes; }
    // OnLock runs before the state changes, so a test can look at the program at the moment of
    // locking. With SaveFails an open database stays unlocked, while a view that is not open is
    // locked all the same.
    void LockView() override
    {
        ++Log.Locks;
        if (OnLock)
            OnLock();
        // As the view's Lock: a database whose save fails stays open with its error.
        Locked = !SaveFails || !Open;
    }
    // The automatic lock has a second way out: a failed save alone still locks. Only when
    // SaveFails and CopyFails are both set does it return false, with a text in failure and Locked
    // as it was. OnLock runs in either case.
    bool AutoLockView(QString& failure) override
    {
        ++AutoLocks;
        if (OnLock)
            OnLock();
        if (SaveFails && CopyFails) {
            failure = QStringLiteral("could not lock ") + m_file.DisplayFileName;
            return false;
        }
        Locked = true;
        return true;
    }
    void NoteDialogsDiscarded() override { ++DialogNotes; }
    // Called when the program ends with nobody to answer. The view only passes it on to OnKeep,
    // where tests count it.
    void KeepUnsavedChanges() override
    {
        if (OnKeep)
            OnKeep();
    }
    void SelectCurrentItem() override { ++Selections; }
    void SetShellEntry(const QString& entry) override { Log.ShellEntry = entry; }
    void SetShellPath(const QString& path) override { Log.ShellPath = path; }
    // Null for a command the test has not registered. The window's menu depends on that answer: an
    // item without an action is disabled.
    QAction* Action(const QString& name) const override
    {
        const auto it = Actions.find(name);
        return it == Actions.end() ? nullptr : it->second;
    }
    TInfo2Item* ActiveInfoItem() const override { return Focused; }
    // Each use is noted, the same entry twice if it is used twice, so the tests can count stamps
    // and not just see that there was one.
    void UseItem(TInfo2Item* entry) override { Used.push_back(entry); }
    void ProcessFindAndFill(TWindowHandle window, int hotKey) override { Filled.push_back({window, hotKey}); }
    // Takes the entry over and always accepts it. The address is noted as it came in, next to the
    // entry that was built from it.
    bool AddNewBrowserPassword(const QString& url, std::unique_ptr<TInfo2Item>& entry) override
    {
        CapturedURLs << url;
        Captured.push_back(std::move(entry));
        return true;
    }

    RecordingWidget* m_widget;
    // The entry that counts as selected. It belongs to the view's Database or is null; the view
    // does not own it.
    TInfo2Item* Focused = nullptr;
    std::vector<TInfo2Item*> Used;
    std::vector<std::pair<TWindowHandle, int>> Filled;
    QStringList CapturedURLs;
    std::vector<std::unique_ptr<TInfo2Item>> Captured;
    TCurFile m_file;
    // Empty until a test fills it. It is separate from Locked, so a tab can be found by its locked
    // record without being locked.
    TCurFile m_locked;
    // Set by the window for a restored tab and cleared by the first password prompt.
    bool m_initializationRequired = false;
    bool Locked = false;
    bool Open = false;
    bool AllowClose = true;
    bool RefuseTakeOver = false;
    // The two failures are independent: SaveFails stops LockView, and AutoLockView needs CopyFails
    // as well.
    bool SaveFails = false;
    bool CopyFails = false;
    int AutoLocks = 0;
    int DialogNotes = 0;
    int Selections = 0;
    std::function<void()> OnLock;
    std::function<void()> OnKeep;
    std::unique_ptr<TPassFile> Database;
    // Set by the window and not owned here. Tests read it to see whether a tab was given its
    // storage location.
    TFileStorageItem* Location = nullptr;
    // Plain pointers to actions of the test. Erasing a name makes the command unknown to the view;
    // disabling the action keeps it known but idle.
    std::map<QString, QAction*> Actions;
    ViewLog Log;
};

// A server session that never connects by itself. IsConnected is what the test says, and the
// sign-in frame only records the host, the port and the presses of its button.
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
        // A link that is already waiting is not added again, so opening the same link twice leaves
        // one.
        if (!PendingLinks.contains(link))
            PendingLinks << link;
    }
    void RemoveLinkToOpen(const QString& link) override { PendingLinks.removeAll(link); }
    void RunSharedLinkAction(const QString& action, const QString& identifier) override
    {
        // The action and the identifier are joined with a slash, so the link for approving number
        // 7 is recorded as approve/7.
        Actions << action + QLatin1Char('/') + identifier;
    }
};

// The fixture the other window fixtures build on. Its members are the services and answers the
// window gets. Those copied in CreateWindow must be set before it; those read inside its lambdas,
// such as the answers and counters, can change while the window lives.
class MainWindow : public MainWindowSandbox
{
protected:
    // The server exists before any window does, so a test can prepare it first and still find the
    // same object in the window.
    MainWindow() { m_server = std::make_shared<FakeServer>(); }

    // The window's callbacks use members of this class, and those are destroyed before the
    // sandbox's destructor runs. Closing the window there would be too late for them.
    ~MainWindow() override { CloseWindow(); }

    // Builds the window from the present members and returns it. The window starts up inside its
    // constructor, which restores tabs, reads the policy and shows itself, so everything a start
    // depends on has to be in place by now.
    TfrmMain& CreateWindow(const QStringList& arguments = {})
    {
        TMainWindowServices services;
        services.Server = m_server;
        services.HotKeyDesktop = m_hotKeyDesktop;
        services.HotKeyRegistrar = m_hotKeyRegistrar;
        services.MachineIdle = m_machineIdle;
        // Asked again at each call; the flag is not copied into the window.
        services.TrayAvailable = [this] { return m_trayAvailable; };
        services.TopBarFactory = m_topBarFactory;
        // A test that sends signals of the session puts its own object into m_sessionEvents first,
        // and the window then shares it.
        services.SessionEvents =
            m_sessionEvents ? m_sessionEvents
                            : std::make_shared<TSessionEvents>(QDBusConnection(QString()), QDBusConnection(QString()));
        services.Arguments = arguments;
        services.ViewFactory = [this](const TCurFile& file, QWidget* parent) {
            auto view = std::make_unique<FakeView>(file, parent);
            // The exchange uses the refusal up: the next view made refuses its database, and the
            // ones after it accept again.
            view->RefuseTakeOver = std::exchange(m_refuseNextTakeOver, false);
            // The pointer stays in the list after the window has deleted the view. A fixture that
            // builds a second window clears the list.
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
        services.OpenDialog = [this](const QString&, const QString&) {
            ++m_openDialogs;
            return QString();
        };
        // Without an m_wizard the run counts as cancelled and the window must open nothing. The
        // location is noted in both cases.
        services.NewDatabaseWizard = [this](TCurFile& file, std::unique_ptr<TPassFile>& database,
                                            TFileStorageItem* location) {
            ++m_wizardRuns;
            m_wizardLocation = location;
            return m_wizard ? m_wizard(file, database) : false;
        };
        // The old window is destroyed only after the new one has been built. A test that starts
        // the program twice therefore resets m_window in between.
        m_window = std::make_unique<TfrmMain>(std::move(services));
        return *m_window;
    }

    // Creates an empty file in the databases folder, or empties the one that is there, and returns
    // its full path. The window refuses a path without a file, so most tests open their databases
    // through this.
    QString Database(const QString& name) const
    {
        const QString path = m_databases + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    static TCurFile LocalRecord(const QString& path) { return LocalDatabaseRecord(path); }

    // Puts the entry straight into the settings, without a window. It is called before
    // CreateWindow, so that the start already finds the entry. The location can be one the program
    // does not know.
    void AddRecent(const QString& path, const QString& locationUuid = kLocalStorageLocationUuid)
    {
        TMRUItem* item = SettingsContainer().MRUItems.Add();
        item->Path = StoredFilePath(path);
        item->FileName = QFileInfo(path).fileName();
        item->FileStorageUUID = locationUuid;
    }

    // Home is counted, so a window with two open databases has three tabs.
    int TabCount() const { return m_window->PageControl1()->count(); }
    // Index 1 is the first database. The cast holds because the factory in CreateWindow makes
    // nothing but FakeViews.
    FakeView* View(int tab) const { return static_cast<FakeView*>(m_window->ViewOfTab(tab)); }

    std::shared_ptr<FakeServer> m_server;
    std::shared_ptr<IHotKeyDesktop> m_hotKeyDesktop;
    // No grabs on whatever X server the test machine has; the hot-key tests put a recorder here.
    THotKeyRegistrarFactory m_hotKeyRegistrar = [](std::function<void(int)>) {
        // Without a registrar no hot key is registered. The window keeps the reason as a text and
        // goes on without them.
        return std::unique_ptr<IHotKeyRegistrar>();
    };
    std::shared_ptr<IMachineIdleTime> m_machineIdle;
    bool m_trayAvailable = true;
    TTopBarFactory m_topBarFactory;
    std::shared_ptr<TSessionEvents> m_sessionEvents;
    std::vector<FakeView*> m_views;
    test::TRecordingMessageBoxes m_boxes;
    int m_localCopyQuestions = 0;
    int m_localCopyAnswer = kOpenAnyway;
    int m_surveyPrompts = 0;
    int m_wizardRuns = 0;
    int m_openDialogs = 0;
    // Set by a wizard just before it finishes, so that the view made for its result is the one
    // that refuses.
    bool m_refuseNextTakeOver = false;
    TFileStorageItem* m_wizardLocation = nullptr;
    std::function<bool(TCurFile&, std::unique_ptr<TPassFile>&)> m_wizard;
};

// Records the private messages that reach an object, handled or not.
class MessageWatch : public QObject
{
public:
    // Once installed, the filter sees an event before the watched object does. Qt drops the filter
    // when either of the two is destroyed.
    explicit MessageWatch(QObject* watched) { watched->installEventFilter(this); }
    std::vector<int> Messages;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (const int message = MessageOf(event))
            Messages.push_back(message);
        // False lets the event go on to its receiver: watching a message does not swallow it.
        return false;
    }
};

TEST_F(MainWindow, ComesUpTitledWithItsHomeTabAndTheHeaderColour)
{
    TfrmMain& window = CreateWindow();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sentrova Vault 19"));
    ASSERT_EQ(TabCount(), 1);
    EXPECT_EQ(window.PageControl1()->widget(0)->objectName(), QStringLiteral("tsHome"));
    // The page for databases sits inside the Home tab, so it is looked for among that tab's
    // children.
    EXPECT_NE(window.PageControl1()->widget(0)->findChild<TfrmManager*>(), nullptr);
    EXPECT_EQ(window.HeaderBand()->palette().color(QPalette::Window), QColor(13, 78, 136));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.StatusPanel(0)->text(), QStringLiteral("Sentrova Vault 19"));
}

TEST_F(MainWindow, UnderAnOpenUmaskTheFoldersMadeAtStartArePrivate)
{
    // The umask is the one thing that could hide a mode that is too open, so it is set to take
    // nothing away.
    const test::UmaskGuard umask(0);
    const QString documents = m_sandbox.HomeFolder() + QStringLiteral("/Documents");
    ProgramOptions.Passwords = documents + QStringLiteral("/Sentrova Vault");
    ProgramOptions.Backups = ProgramOptions.Passwords + QStringLiteral("/Backup");
    test::SetMode(m_sandbox.HomeFolder(), 0755);
    CreateWindow();
    // Documents is checked along with the folders below it: a parent created on the way has to be
    // as private as the folder that was asked for.
    for (const QString& folder : {documents, ProgramOptions.Passwords, ProgramOptions.Backups,
                                  sv::DataFolder + QStringLiteral("/Temp"), sv::DataFolder + QStringLiteral("/OIDC")})
        EXPECT_EQ(test::ModeOf(folder), 0700u) << folder.toStdString();
    EXPECT_EQ(test::ModeOf(m_sandbox.HomeFolder()), 0755u) << "a folder of the user keeps its bits";
}

TEST_F(MainWindow, LoadsTheProgramIconsIntoTheSharedListsAtStart)
{
    CreateWindow();
    const TSharedImages& images = dmStorage().Images();
    // The lists are shared by all windows through the data module. Each count must equal its
    // constant, because code finds the images by their index.
    EXPECT_EQ(images.svgSmall.Count(), kCommandIcons);
    EXPECT_EQ(images.SVGIconsSmall.Count(), kEntryIcons);
    EXPECT_EQ(images.SVGStoragesSmall.Count(), kStorageIcons);
    EXPECT_FALSE(images.SVGIconsSmall.Image(kFolderImage).isNull());
}

TEST_F(MainWindow, ItsWindowsAndDialogsShowTheProgramsIcon)
{
    QApplication::setWindowIcon(QIcon());
    CreateWindow();
    const QImage expected = QIcon(QStringLiteral(":/svg/PROGRAM.svg")).pixmap(32, 32).toImage();
    // An icon that could not be loaded would give a null image on both sides, and the comparisons
    // below would then say nothing.
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage(), expected);
    EXPECT_EQ(m_window->windowIcon().pixmap(32, 32).toImage(), expected);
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
    // The number is outside the table of start states. The test fixes the result for such a
    // setting: a hidden window, not a normal one.
    ProgramOptions.StartState = 7;
    EXPECT_FALSE(CreateWindow().isVisible());
}

TEST_F(MainWindow, PortableModeReadsAndWritesNothingInTheRegistry)
{
    PortableMode = true;
    m_registry->Reads = 0;
    m_registry->Writes = 0;
    TfrmMain& window = CreateWindow();
    // The deferred start is posted, so it has to be delivered here. Without this its reads would
    // escape the count.
    QCoreApplication::sendPostedEvents(&window);
    window.close();
    m_window.reset();
    EXPECT_EQ(m_registry->Reads, 0);
    EXPECT_EQ(m_registry->Writes, 0);
}

TEST_F(MainWindow, CountsTheRunAndNeverPromptsTheSurveyWithoutASurveyPage)
{
    // One below the count at which the survey falls due. The start adds one, stores 500 and sets
    // the status, but without a survey page the prompt callback is not run.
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
    // The message can arrive again. The unchanged number of reads shows that the second one does
    // nothing.
    PostMessage(&window, WM_DEFERRED_START);
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(m_registry->Reads, afterFirst);
}

TEST_F(MainWindow, AForeignLocalPolicyRefusesLocalDatabasesButStartUpGoesOn)
{
    TPolicyContainer foreign;
    // A policy made for somebody else does not stop the program. It takes away the local
    // locations, so the window comes up and each opening fails.
    foreign.Token = QStringLiteral("S-1-22-1-4242");
    sv::SaveLocalPolicy(foreign, LocalPolicyFileName(sv::DataFolder));
    TfrmMain& window = CreateWindow();
    EXPECT_TRUE(window.isVisible());

    for (TFileLocation location : {flLocal, flUSB}) {
        TCurFile record = LocalRecord(Database(QStringLiteral("a.vlte")));
        // The same path is tried as a local file and as one on a USB drive, because the policy is
        // applied to the kind of location and not to the path.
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
        // The file is written for the second round only. Its token is the one the current user
        // reports, so its allowance for local storage counts.
        if (ownFile) {
            TPolicyContainer own;
            own.Token = GetCurrentUserSID();
            own.AllowedLocations.local = true;
            sv::SaveLocalPolicy(own, LocalPolicyFileName(sv::DataFolder));
        }
        TfrmMain& window = CreateWindow();
        window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
        EXPECT_EQ(TabCount(), 2) << "policy file: " << ownFile;
        // The next round needs a fresh start: the policy on disk has changed.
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
    // Of the saved tabs only a and b have both a recent entry and a known location. The other two
    // are skipped without leaving a gap, so tab_4 becomes the tab at index 2.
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
    // A restored tab is waiting for its first activation: it already knows its file and its
    // location, but nobody has been asked for a password.
    EXPECT_TRUE(View(1)->InitializationRequired());
    EXPECT_NE(View(1)->Location, nullptr);

    // Only the activated tab prompts. The prompt clears the view's flag, which is why going to
    // Home and back adds none.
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
    // Written while the window is open, to find out whether the save starts from an empty section.
    // A leftover key would be in the list read below.
    m_storage->Module().SettingsFile().WriteString(QStringLiteral("Session"), QStringLiteral("stale"),
                                                   QStringLiteral("x"));

    ASSERT_TRUE(window.FormCloseQuery());
    const TSVIniFile& file = m_storage->Module().SettingsFile();
    EXPECT_EQ(file.ReadSection(QStringLiteral("Session")),
              QStringList({QStringLiteral("tab_1"), QStringLiteral("tab_2")}));
    EXPECT_EQ(file.ReadString(QStringLiteral("Session"), QStringLiteral("tab_1"), QString()), a);
    EXPECT_EQ(file.ReadString(QStringLiteral("Session"), QStringLiteral("tab_2"), QString()), b);
    // The question does more than ask: when it is answered with yes, the database tabs have been
    // closed and only Home is left.
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(MainWindow, ARefusingTabStopsTheCloseAndTheTabsAfterItStayClosed)
{
    TfrmMain& window = CreateWindow();
    // The databases get the indexes 1 to 3. Closing runs downwards, so c at 3 is gone when b at 2
    // refuses, and a at 1 has not been asked.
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
    // Closing the window does not destroy it; the container is written by the destructor, so the
    // checks come after the reset.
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
    // A relative path, a link and the path itself all lead to one file. Each must activate tab 1
    // and add no tab.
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
    // Only the locked record gets this name; the view's current file remains a.vlte. Both names
    // must lead to the same tab.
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
    // With an unknown location the path is not looked at any more: the message is about the
    // location although the file does not exist either.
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
    // Opening for writing creates the file. It only has to exist; its content is never read by the
    // FakeView.
    QFile(path).open(QIODevice::WriteOnly);

    // This answer opens nothing, while kOpenAnyway in the second attempt does. The count of two
    // shows that the question is put at each attempt.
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
    // SendMessage is handled before it returns, so the result can be checked on the next line
    // without delivering events.
    SendMessage(&window, WM_CLOSE_TAB, 0);
    EXPECT_EQ(TabCount(), 3) << "nothing on the Home tab";
    EXPECT_EQ(ProgramOptions.LastFile, QStringLiteral("b.vlte"));

    window.PageControl1()->setCurrentIndex(2);
    // The refusal comes from CanContinueOnSave in the FakeView. The tab must stay, and so must
    // LastFile, which is checked as cleared only after the real close.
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
    // The fourth argument carries the address of a widget. It is compared with the widgets of the
    // tabs, and one that belongs to none of them closes nothing.
    SendMessage(&window, WM_CLOSE_TAB, 0, reinterpret_cast<std::uintptr_t>(&stranger));
    EXPECT_EQ(TabCount(), 3);
    EXPECT_EQ(first->Log.CloseQuestions + second->Log.CloseQuestions, 0);

    // The view named here is in the background. Only it is closed; the current one is neither
    // asked nor closed.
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
    // The spaces are part of the caption, eight behind a database's name and three on either side
    // of Home.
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
    // The flag is set on the view directly, without a lock command, so no message of a lock can
    // mix with those counted.
    View(1)->Locked = true;
    for (int tab : {1, 2})
        View(tab)->m_widget->Messages.clear();
    PostMessage(&window, WM_SERVER_MODE_CHANGED, 1);
    // The first call delivers the message to the window, and the window posts it on to the views.
    // The second call, for all receivers, brings it to their widgets.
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
    // The hand-over is a text with one argument per line, separated by a carriage return and a
    // line feed. The database is on the first line and the entry on the second.
    EXPECT_TRUE(window.ReceiveCommandLine(path + QStringLiteral("\r\n-entry:E1")));
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1)->Log.ShellEntry, QStringLiteral("E1"));
    // The request to look for the entry is posted to the view's widget, so it can be found there
    // only after the posted events have been delivered.
    QCoreApplication::sendPostedEvents();
    EXPECT_NE(std::find(View(1)->m_widget->Messages.begin(), View(1)->m_widget->Messages.end(), WM_LOCATE_START_ENTRY),
              View(1)->m_widget->Messages.end());
    // The modal state raised for a hand-over must be given back at its end, or the next one would
    // be refused.
    EXPECT_FALSE(IsInModalState());
}

TEST_F(MainWindow, AnEntryOnTheFirstHandOverLineIsTakenAsTheDatabase)
{
    TfrmMain& window = CreateWindow();
    // The first line is always taken as a database, even if it looks like an option. The opening
    // fails and is reported in a message box that names the text. The result is still true,
    // because the hand-over itself was accepted.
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
    // The path goes on behind the database file. It is split where the file ends: c.vlte is
    // opened, and the rest, Folder/Entry without its leading slash, is given to the view.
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
        // The guard raises the modal state without showing a dialog. A database is refused under
        // it, whereas the instance command, here the lock, must get through.
        TModalStateGuard dialog;
        EXPECT_FALSE(window.ReceiveCommandLine(Database(QStringLiteral("b.vlte"))));
        EXPECT_EQ(TabCount(), 2);
        SendMessage(&window, WM_INSTANCE_COMMAND, 1);
        EXPECT_TRUE(View(1)->Locked);
    }
    // The guard is gone here, so this refusal has another reason: there is nothing in the text.
    EXPECT_FALSE(window.ReceiveCommandLine(QString()));
}

TEST_F(MainWindow, TheHandOverIsRefusedWhileAFileDialogIsOpen)
{
    TfrmMain& window = CreateWindow();
    QFileDialog dialog(&window, QStringLiteral("Open Database"));
    // Starts as true, so the test also fails if the timer never runs.
    bool received = true;
    // exec() does not return until the dialog ends, so the hand-over is made from a timer that
    // fires inside the dialog's own loop. No TModalStateGuard is held; the window has to notice
    // the dialog without it.
    QTimer::singleShot(0, &dialog, [&] {
        received = window.ReceiveCommandLine(Database(QStringLiteral("b.vlte")));
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(received);
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(MainWindow, UnlockFromASecondInstanceOnlyRestores)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    View(1)->Locked = true;
    window.showMinimized();
    // Command 2 brings the window back and leaves each database locked: another start of the
    // program cannot open what was locked.
    SendMessage(&window, WM_INSTANCE_COMMAND, 2);
    EXPECT_TRUE(View(1)->Locked);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindow, TheCommandLineOpensItsDatabaseAtStart)
{
    const QString path = Database(QStringLiteral("a.vlte"));
    // The second argument ties the path to the local storage location by its UUID.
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
    // The file's name is set again, so the flag is the only difference the second start can react
    // to.
    ProgramOptions.LastFile = path;
    CreateWindow();
    EXPECT_EQ(TabCount(), 2);
}

TEST_F(MainWindow, ASharedLinkToAnotherHostFillsTheServerFrameWithoutSigningIn)
{
    TfrmMain& window = CreateWindow();
    // The server options are set after the window was built, so they are read when the link is
    // opened and not at the start.
    ProgramOptions.ServerAddress = QStringLiteral("vault.example");
    ProgramOptions.ServerPort = 25019;
    ProgramOptions.SignOnMode = 0;
    const QString link = QStringLiteral("sv-server://other.example:4000/shared/open/abc");
    window.OpenSharedLink(link);
    // The link's host differs from the configured one. Its host and port are put into the sign-in
    // frame for the user to see, but the sign-in itself is not started.
    EXPECT_EQ(m_server->FilledHost, QStringLiteral("other.example"));
    EXPECT_EQ(m_server->FilledPort, 4000);
    EXPECT_EQ(m_server->SignInPresses, 0);
    window.OpenSharedLink(link);
    EXPECT_EQ(m_server->PendingLinks, QStringList{link}) << "stored once";

    // The host is compared without regard to case, and the port is the configured one. For the
    // program's own server the sign-in is pressed.
    window.OpenSharedLink(QStringLiteral("sv-server://VAULT.example:25019/shared/open/abc"));
    EXPECT_EQ(m_server->SignInPresses, 1);
}

TEST_F(MainWindow, AConnectedServerRefusesOtherHostsAndUnknownActions)
{
    TfrmMain& window = CreateWindow();
    ProgramOptions.ServerAddress = QStringLiteral("vault.example");
    ProgramOptions.ServerPort = 25019;
    m_server->IsConnected = true;
    // Each of the links differs from an acceptable one in a single part: the host, the port and
    // the action. All must end with the same error text.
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
    // The link has no port and is accepted as one for the connected server. The action is matched
    // without regard to case and passed on in small letters. The link waits in the list
    // beforehand, and running it takes it out.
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
    // Menu items look for the view's actions when a tab becomes current. The action was registered
    // later than that, so the tab is left and entered once more.
    window.PageControl1()->setCurrentIndex(0);
    window.PageControl1()->setCurrentIndex(1);

    QAction* item = window.MenuItem(QStringLiteral("miSave"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(saves, 1);
    // The FakeView returns null for a command that was not registered, and the item follows with
    // being disabled.
    EXPECT_FALSE(window.MenuItem(QStringLiteral("miDelete"))->isEnabled()) << "the view has no such command yet";

    window.PageControl1()->setCurrentIndex(0);
    EXPECT_FALSE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(saves, 1);
}

TEST_F(MainWindow, BackForwardFavouritesAndSearchKeysAndButtonsRunTheCurrentViewsCommands)
{
    TfrmMain& window = CreateWindow();
    // Creates the native window if there is none yet, because the events are sent to the QWindow
    // and not to the widget.
    window.winId();
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    std::map<QString, std::unique_ptr<QAction>> actions;
    QStringList ran;
    for (const char* name : {"acBackGroup", "acForwardGroup", "acFavorites", "acSearch"}) {
        auto action = std::make_unique<QAction>();
        // The name is captured by value. It points to a string literal, so it stays readable after
        // the loop has ended.
        QObject::connect(action.get(), &QAction::triggered, [&ran, name] { ran << QString::fromLatin1(name); });
        View(1)->Actions[QString::fromLatin1(name)] = action.get();
        actions[QString::fromLatin1(name)] = std::move(action);
    }
    const auto key = [&](Qt::Key pressed) {
        QKeyEvent event(QEvent::KeyPress, pressed, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    };
    // A mouse button has a press and a release with its state cleared. One command per pair is
    // expected, not one for each event.
    const auto button = [&](Qt::MouseButton pressed) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(handle->mapToGlobal(QPoint(5, 5))), pressed,
                          pressed, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(handle->mapToGlobal(QPoint(5, 5))),
                            pressed, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &release);
    };

    key(Qt::Key_Back);
    key(Qt::Key_Forward);
    key(Qt::Key_Favorites);
    key(Qt::Key_Search);
    button(Qt::BackButton);
    button(Qt::ForwardButton);
    // Inputs without a command: a letter, the home page key and the middle button add nothing to
    // the six runs expected.
    key(Qt::Key_A);
    key(Qt::Key_HomePage);
    button(Qt::MiddleButton);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("acBackGroup"), QStringLiteral("acForwardGroup"),
                                QStringLiteral("acFavorites"), QStringLiteral("acSearch"),
                                QStringLiteral("acBackGroup"), QStringLiteral("acForwardGroup")}));

    // Each call below has its own reason to do nothing: a disabled action, an action the view no
    // longer has, and a current tab without a view.
    ran.clear();
    actions[QStringLiteral("acBackGroup")]->setEnabled(false);
    key(Qt::Key_Back);
    View(1)->Actions.erase(QStringLiteral("acSearch"));
    key(Qt::Key_Search);
    window.PageControl1()->setCurrentIndex(0);
    key(Qt::Key_Forward);
    button(Qt::ForwardButton);
    EXPECT_TRUE(ran.isEmpty()) << ran.join(QLatin1Char(' ')).toStdString();
}

TEST_F(MainWindow, OpenedDatabasesGoIntoTheRecentListShownOnTheHomePage)
{
    TfrmMain& window = CreateWindow();
    // The recent list is changed without opening a tab, so only the path from the settings to the
    // Home page is covered.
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
    // The row is activated through the widget's signal. The resulting record must have the full
    // path again, not just the file name the list entry holds.
    emit recent->itemDoubleClicked(recent->item(0));
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1)->CurFile().DisplayFileName, path);
}

TEST_F(MainWindow, ClosingAsMinimiseKeepsTheWindowUnlessTheExitCommandCloses)
{
    ProgramOptions.CloseAsMinimize = true;
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    // With the option set, close() is turned into minimising and returns false. The same window
    // closes its tabs when the Exit command asks for it.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(TabCount(), 2);
    window.Command(QStringLiteral("acExit"))->trigger();
    EXPECT_EQ(TabCount(), 1);
}

// The main window with one open database in its current tab, a clock of the test's and the shown
// notifications, for the forms a browser extension captures.
class CapturedForms : public MainWindow
{
protected:
    // Keeps the body of each notification instead of showing it.
    class RecordingCenter : public INotificationCenter
    {
    public:
        // Holds only a reference, so the list has to outlive the center. In the fixture m_shown is
        // declared before m_center and is therefore destroyed after it.
        explicit RecordingCenter(QStringList& shown) : m_shown(shown) {}
        void Present(const TToastNotification& notification) override { m_shown << notification.AlertBody; }

    private:
        QStringList& m_shown;
    };

    CapturedForms()
    {
        // The program's clock now reads m_now and moves only when a test changes it. The function
        // refers to this fixture, which is why the destructor takes it out again.
        SetTickCountSource([this] { return m_now; });
        TfrmMain& window = CreateWindow();
        window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
        // The password prompt of a FakeView opens no database object. A captured form needs one,
        // because the window looks at the database's classes of entries.
        View(1)->Database = std::make_unique<TPassFile>();
    }
    ~CapturedForms() override { SetTickCountSource(nullptr); }

    // Builds what the browser extension sends: a JSON object with the page's address, its title
    // and an XML text of the form. The form has a user field of the type email and a password
    // field, each with a name and a value.
    static QString Request(const QString& url, const QString& title = QStringLiteral("Sign in"))
    {
        QJsonObject request{{QStringLiteral("url"), url}, {QStringLiteral("title"), title}};
        request[QStringLiteral("xml")] =
            QStringLiteral("<forms><form><fields><input name=\"user\" type=\"email\">alice@example.com</input>"
                           "<input name=\"pw\" type=\"password\">s3cret!</input></fields></form></forms>");
        return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    }
    // Posts the form and handles what it posted; false when nothing was posted.
    bool Post(const QString& request)
    {
        MessageWatch watch(m_window.get());
        m_window->DoPostWebForm(request);
        // The form is handled by a message the window posts to itself. Without this line
        // DoPostWebForm would have accepted the form but no entry would exist yet.
        QCoreApplication::sendPostedEvents(m_window.get());
        // Exactly one message is expected. None means the form was turned away at once, before
        // anything was posted.
        return std::count(watch.Messages.begin(), watch.Messages.end(), WM_ADD_WEBFORM) == 1;
    }

    // In milliseconds, like the tick count it replaces.
    std::uint32_t m_now = 100000;
    QStringList m_shown;
    test::TScopedInstall<INotificationCenter> m_center{SetNotificationCenter,
                                                       std::make_unique<RecordingCenter>(m_shown)};
};

TEST_F(CapturedForms, ACapturedFormBecomesANewEntryOfTheCurrentView)
{
    // The address has a query and a fragment. The view gets it whole, while the entry's own
    // address ends at /signin.
    const QString url = QStringLiteral("https://login.example.com/signin?next=/home#top");
    ASSERT_TRUE(Post(Request(url, QString(300, QLatin1Char('t')))));
    ASSERT_EQ(View(1)->Captured.size(), 1u);
    EXPECT_EQ(View(1)->CapturedURLs, QStringList{url});
    const TInfo2Item& entry = *View(1)->Captured[0];
    EXPECT_EQ(entry.GetURL(), QStringLiteral("https://login.example.com/signin"));
    EXPECT_EQ(entry.ID, ExtractSiteHost(url));
    EXPECT_FALSE(entry.ID.contains(QStringLiteral("://")));
    // The pattern that matches the entry to a page is the host between two asterisks; the host
    // itself contains no scheme.
    EXPECT_EQ(entry.URLs.Items(), QStringList{QLatin1Char('*') + entry.ID + QLatin1Char('*')});
    // The title sent has 300 characters and is cut to 255.
    EXPECT_EQ(entry.WndTitle, QString(255, QLatin1Char('t')));
    EXPECT_EQ(entry.GetLogin(), QStringLiteral("alice@example.com"));
    EXPECT_EQ(entry.LoginId, QStringLiteral("user"));
    EXPECT_EQ(entry.PassId, QStringLiteral("pw"));
    // Only the length is compared with a new fingerprint, since the value itself differs from
    // entry to entry.
    EXPECT_EQ(entry.FingerPrint.size(), NewFingerprint().size());
    EXPECT_GT(entry.Created, 0);
    EXPECT_EQ(ModalStateCount(), 0);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(CapturedForms, ThePageSendingItsFormAgainWithinTwoSecondsGivesOneEntry)
{
    const QString url = QStringLiteral("https://example.com/login");
    Post(Request(url));
    // 1999 ms after the first form the same address is still a repeat, so one entry remains.
    m_now += 1999;
    Post(Request(url));
    EXPECT_EQ(View(1)->Captured.size(), 1u);
    // Another address at the same moment is no repeat. The rule looks at the address and the time
    // together.
    Post(Request(QStringLiteral("https://example.org/login")));
    EXPECT_EQ(View(1)->Captured.size(), 2u);
    // Exactly 2000 ms later the same address counts again, which puts the limit between 1999 and
    // 2000. An address of spaces only, sent next, is never taken.
    m_now += 2000;
    Post(Request(QStringLiteral("https://example.org/login")));
    EXPECT_EQ(View(1)->Captured.size(), 3u);
    Post(Request(QStringLiteral("   ")));
    EXPECT_EQ(View(1)->Captured.size(), 3u);
}

TEST_F(CapturedForms, NoFormIsKeptWithoutAnOpenViewOrWhileADialogIsOpen)
{
    {
        TModalStateGuard dialog;
        EXPECT_FALSE(Post(Request(QStringLiteral("https://example.com/"))));
    }
    // Only the open dialog is explained to the user. The switched-off option and the Home tab,
    // which follow, drop the form silently, so this remains the one notification.
    EXPECT_EQ(m_shown,
              QStringList{QStringLiteral("Please close all modal dialog boxes to create a new password entry.")});
    ProgramOptions.AddonSuggest = false;
    EXPECT_FALSE(Post(Request(QStringLiteral("https://example.com/"))));
    ProgramOptions.AddonSuggest = true;
    m_window->PageControl1()->setCurrentIndex(0);
    EXPECT_FALSE(Post(Request(QStringLiteral("https://example.com/"))));
    EXPECT_TRUE(View(1)->Captured.empty());
    EXPECT_EQ(m_shown.size(), 1);
}

TEST_F(CapturedForms, ADatabaseWithoutPasswordEntriesOrLockedTakesNoForm)
{
    // Taking out the lowest bit leaves a database without password entries. The form is still
    // posted, so the refusal comes later, when the message is handled.
    View(1)->Database->InfoClasses = kAllInfoClasses & ~1u;
    EXPECT_TRUE(Post(Request(QStringLiteral("https://example.com/"))));
    View(1)->Database->InfoClasses = kAllInfoClasses;
    View(1)->Locked = true;
    Post(Request(QStringLiteral("https://example.com/")));
    // Neither refusal shows a message box or leaves the modal state raised, because the page and
    // not the user started this.
    EXPECT_TRUE(View(1)->Captured.empty());
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(ModalStateCount(), 0);
}

// A desktop whose foreground window is known and that does nothing else.
class ForegroundOnly : public IDesktopWindows
{
public:
    std::optional<TWindowHandle> FindProcessWindow(std::int64_t) override { return std::nullopt; }
    bool TypeTextIntoWindow(TWindowHandle, const QString&) override { return false; }
    // A known window is needed for a hot key to get as far as typing.
    std::optional<TWindowHandle> ForegroundWindow() override { return 9; }
    QStringList ListTopLevelWindows() override { return {}; }
};

// The player's desktop where there is no display.
class NoDisplayInput : public IAutoTypeInput
{
public:
    // A text here means that typing is impossible, and it is the text the user must see. The other
    // methods do nothing.
    QString Unavailable() override { return QStringLiteral("no display here"); }
    void TypeCharacter(char32_t, bool, const std::function<void()>&) override {}
    void KeyEvent(x11::TX11KeySym, bool) override {}
    bool CapsLockOn() override { return false; }
    void SetCapsLock(bool) override {}
    void PrimaryButtonEvent(bool) override {}
    QPoint CursorPos() override { return {}; }
    void MoveCursor(const QPoint&) override {}
};

// The main window with one open database whose focused entry has a user name, a password and a
// one-time-password secret, typing into a desktop of the test's.
class HotKeyActions : public MainWindow
{
protected:
    // The desktop as a hot key sees it: a foreground window, the modifiers still held, and the
    // typing. Tests replace the functions to script the answers of each poll.
    class FakeDesktop : public IHotKeyDesktop
    {
    public:
        // Emptied by a test that wants no foreground window.
        std::optional<TWindowHandle> Foreground = 0x4400001;
        // Answers of ControlKeyHeld, each after the step; then the key is up.
        std::function<bool()> ControlHeld = [] { return false; };
        // The modifiers held at each poll; by default Ctrl as ControlHeld says.
        std::function<Qt::KeyboardModifiers()> Held = [this] {
            // Calls ControlHeld anew at each poll, so a test that counts polls or moves the clock
            // can do it there.
            return ControlHeld() ? Qt::KeyboardModifiers(Qt::ControlModifier) : Qt::KeyboardModifiers();
        };
        QStringList Typed;
        std::vector<std::pair<TInfo2Item*, QPoint>> Sequences;

        std::optional<TWindowHandle> ForegroundWindow() override { return Foreground; }
        Qt::KeyboardModifiers HeldModifiers() override { return Held(); }
        QPoint CursorPos() override { return QPoint(321, 123); }
        void SendTextKeys(TInfo2Item*, const QString& text) override { Typed << text; }
        void RunAutoTypeSequence(TInfo2Item& item, const QPoint& cursor) override
        {
            Sequences.push_back({&item, cursor});
        }
    };

    // The desktop has to be in m_hotKeyDesktop before CreateWindow, which copies it into the
    // window's services. The pointer in m_desktop is only for the tests.
    HotKeyActions()
    {
        auto desktop = std::make_shared<FakeDesktop>();
        m_desktop = desktop.get();
        m_hotKeyDesktop = desktop;
        SetTickCountSource([this] { return m_now; });
        TfrmMain& window = CreateWindow();
        window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
        View(1)->Database = std::make_unique<TPassFile>();
        // The entry belongs to the view's database. It lives until that view goes, which is longer
        // than the tests use m_entry.
        m_entry = View(1)->Database->Passwords().AddNewItem(icPassword);
        m_entry->SetLogin(QStringLiteral("alice"));
        m_entry->SetPass(QStringLiteral("pa55word"));
        m_entry->Secret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
        View(1)->Focused = m_entry;
    }
    ~HotKeyActions() override { SetTickCountSource(nullptr); }

    // Sends the action as a message that is handled before the call returns. It skips
    // HotKeyPressed, where a key is first offered to the active window and then posted.
    void Press(int id) { SendMessage(m_window.get(), WM_HOTKEY_ACTION, std::uintptr_t(id)); }

    FakeDesktop* m_desktop;
    TInfo2Item* m_entry;
    std::uint32_t m_now = 5000;
};

TEST_F(HotKeyActions, EachKeyTypesWhatItNamesOfTheFocusedEntry)
{
    // 226 types the user name, 227 the password and 229 the one-time code. The presses are handled
    // one after the other, so the order of the typed texts is the order of the keys.
    Press(226);
    Press(227);
    Press(229);
    ASSERT_EQ(m_desktop->Typed.size(), 3);
    EXPECT_EQ(m_desktop->Typed[0], QStringLiteral("alice"));
    EXPECT_EQ(m_desktop->Typed[1], QStringLiteral("pa55word"));
    EXPECT_EQ(m_desktop->Typed[2], m_entry->GetOTP());
    EXPECT_EQ(m_desktop->Typed[2].size(), 6);
    // Typing the password and the one-time code stamps the entry as used; the user name does not.
    EXPECT_EQ(View(1)->Used, (std::vector<TInfo2Item*>{m_entry, m_entry}));

    // 228 runs the entry's own sequence instead of typing one text. The cursor position of the
    // fake desktop is handed on unchanged.
    Press(228);
    ASSERT_EQ(m_desktop->Sequences.size(), 1u);
    EXPECT_EQ(m_desktop->Sequences[0].first, m_entry);
    EXPECT_EQ(m_desktop->Sequences[0].second, QPoint(321, 123));

    for (int id : {216, 219})
        Press(id);
    // These keys go to the view with the foreground window and their own number; the focused entry
    // is not involved.
    EXPECT_EQ(View(1)->Filled, (std::vector<std::pair<TWindowHandle, int>>{{0x4400001, 216}, {0x4400001, 219}}));
    // 220 has nothing to do here and must not fall into one of the typing actions.
    Press(220);
    EXPECT_EQ(m_desktop->Typed.size(), 3);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(HotKeyActions, EntryKeysNeedAFocusedEntryAndTheCodeKeyASecret)
{
    // With an entry but no secret the code key has nothing to type. After that there is no focused
    // entry either, and all four entry keys must stay silent.
    m_entry->Secret.clear();
    Press(229);
    View(1)->Focused = nullptr;
    for (int id : {226, 227, 228, 229})
        Press(id);
    EXPECT_TRUE(m_desktop->Typed.isEmpty());
    EXPECT_TRUE(m_desktop->Sequences.empty());
    EXPECT_TRUE(View(1)->Used.empty());
    // Find and fill searches by window, so it works without a focused entry.
    Press(217);
    EXPECT_EQ(View(1)->Filled.size(), 1u);
}

TEST_F(HotKeyActions, NothingRunsWithoutAnOpenUnlockedViewOrAForegroundWindow)
{
    // The conditions are broken one at a time, and each is put right before the next: no
    // foreground window, a locked view, no view at all. The last press types and so shows that
    // nothing else was in the way.
    m_desktop->Foreground.reset();
    Press(226);
    m_desktop->Foreground = 7;
    View(1)->Locked = true;
    Press(226);
    View(1)->Locked = false;
    m_window->PageControl1()->setCurrentIndex(0);
    Press(226);
    EXPECT_TRUE(m_desktop->Typed.isEmpty());
    m_window->PageControl1()->setCurrentIndex(1);
    Press(226);
    EXPECT_EQ(m_desktop->Typed, QStringList{QStringLiteral("alice")});
}

TEST_F(HotKeyActions, TypingWaitsForCtrlAndDropsTheActionAfterTwoSeconds)
{
    // Each poll moves the clock by 500 ms. Ctrl is reported as held for the first three polls and
    // up at the fourth, so the user name is typed once. The password key pressed during the first
    // poll must be dropped, not queued.
    int polls = 0;
    m_desktop->ControlHeld = [&] {
        ++polls;
        m_now += 500;
        // A second hot key while the first waits does nothing.
        if (polls == 1)
            Press(227);
        return polls <= 3;
    };
    Press(226);
    EXPECT_EQ(m_desktop->Typed, QStringList{QStringLiteral("alice")});

    polls = 0;
    // Now Ctrl stays down far longer than the wait allows. At 500 ms a poll, two seconds are over
    // after about four polls; the limit of six leaves a little room and still catches a wait
    // without an end.
    m_desktop->ControlHeld = [&] {
        m_now += 500;
        return ++polls < 100;
    };
    Press(226);
    EXPECT_EQ(m_desktop->Typed.size(), 1);
    EXPECT_LE(polls, 6);
    m_desktop->ControlHeld = [] { return false; };
    Press(227);
    EXPECT_EQ(m_desktop->Typed.size(), 2) << "the flag was cleared after the dropped action";
}

TEST_F(HotKeyActions, ATypingErrorIsShownAndTheNextKeyStillWorks)
{
    // With no desktop of the test's the new window uses the program's own. m_desktop and m_entry
    // belong to the first window from here on and are not used any more.
    m_hotKeyDesktop.reset();
    CloseWindow();
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    View(1)->Database = std::make_unique<TPassFile>();
    View(1)->Focused = View(1)->Database->Passwords().AddNewItem(icPassword);
    View(1)->Focused->SetLogin(QStringLiteral("bob"));
    // The program's own desktop types with the player, which cannot type without a display.
    test::TScopedInstall<IDesktopWindows> windows(SetDesktopWindows, std::make_unique<ForegroundOnly>());
    test::TScopedInstall<IAutoTypeInput> input(SetAutoTypeInput, std::make_unique<NoDisplayInput>());
    // The error leaves the typing action in the middle. If its busy flag stayed set, the second
    // key would be ignored and only one message would be shown.
    Press(226);
    Press(226);
    EXPECT_EQ(m_boxes.Texts(), (QStringList{QStringLiteral("no display here"), QStringLiteral("no display here")}));
}

TEST_F(HotKeyActions, EveryModifierOfTheHotKeyMustBeUpBeforeTyping)
{
    // 226 is Ctrl+Alt+Shift+U: Ctrl goes up first, Alt and Shift later.
    const std::vector<Qt::KeyboardModifiers> held{Qt::ControlModifier | Qt::AltModifier,
                                                  Qt::AltModifier,
                                                  Qt::AltModifier | Qt::ShiftModifier,
                                                  Qt::ShiftModifier,
                                                  {}};
    // The list is read one step per poll. The clock moves 100 ms each time, so all five polls take
    // 500 ms and stay below the two seconds after which the action is dropped.
    std::size_t poll = 0;
    m_desktop->Held = [&] {
        m_now += 100;
        EXPECT_TRUE(m_desktop->Typed.isEmpty()) << "typed while a modifier was held";
        return poll < held.size() ? held[poll++] : Qt::KeyboardModifiers();
    };
    Press(226);
    // Exactly five polls: the typing starts at the first one that reports no modifier, neither
    // earlier nor after another round.
    EXPECT_EQ(poll, held.size());
    EXPECT_EQ(m_desktop->Typed, QStringList{QStringLiteral("alice")});

    // A modifier the hot key does not hold (Meta) does not hold it up.
    m_desktop->Held = [] { return Qt::KeyboardModifiers(Qt::MetaModifier); };
    // Meta is held for good, yet the text is typed, since only Ctrl, Alt and Shift are waited for.
    Press(226);
    EXPECT_EQ(m_desktop->Typed.size(), 2);
}

TEST_F(HotKeyActions, AHotKeyDuringAModalDialogDoesNothing)
{
    {
        TModalStateGuard modal;
        // HotKeyPressed posts its action and Press sends it. The events are processed while the
        // guard is still held, so both ways meet the modal state.
        m_window->HotKeyPressed(216);
        Press(226);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(m_desktop->Typed.isEmpty());
    EXPECT_TRUE(View(1)->Filled.empty());
    m_window->HotKeyPressed(216);
    // Directly after the call nothing has run yet; the action waits in the event queue until the
    // next line processes it.
    EXPECT_TRUE(View(1)->Filled.empty()) << "posted, not run inside the key's own event";
    QCoreApplication::processEvents();
    EXPECT_EQ(View(1)->Filled, (std::vector<std::pair<TWindowHandle, int>>{{0x4400001, 216}}));
}

TEST_F(HotKeyActions, InOurOwnWindowAHotKeyIsThatWindowsCommandOfTheKeyFirst)
{
    // 219 is Ctrl+Alt+O, which is also Open database's key: grabbed on the desktop, it never reaches the window.
    m_window->show();
    m_window->activateWindow();
    // The choice depends on which window is active, so the test cannot go on before the activation
    // has really taken place.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    m_window->HotKeyPressed(219);
    EXPECT_EQ(m_openDialogs, 0) << "run from the event loop, not inside the hot key's report";
    QCoreApplication::processEvents();
    // In front of the program itself the key means the command with the same shortcut. The dialog
    // is counted once, and the fill action of the same key does not run as well.
    EXPECT_EQ(m_openDialogs, 1);
    EXPECT_TRUE(View(1)->Filled.empty());
    // A key that no command of the window has is the hot key.
    m_window->HotKeyPressed(216);
    QCoreApplication::processEvents();
    EXPECT_EQ(View(1)->Filled, (std::vector<std::pair<TWindowHandle, int>>{{0x4400001, 216}}));

    // In front, a window of ours without the command: the hot key again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The active window is now one without that shortcut. The number of dialogs stays at one, and
    // 219 reaches the view as a hot key.
    m_window->HotKeyPressed(219);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_openDialogs, 1);
    EXPECT_EQ(View(1)->Filled.back(), (std::pair<TWindowHandle, int>{0x4400001, 219}));
}

// Records the registrations of the main window's hot keys.
class RecordingRegistrar : public IHotKeyRegistrar
{
public:
    // Both lists belong to the fixture and are only referred to. They can still be read after the
    // window has destroyed the registrar.
    std::vector<std::pair<int, std::uint16_t>>& Registered;
    std::vector<int>& Released;
    // The hot key whose registration is reported as failed. Zero is none of the numbers in use, so
    // by default all succeed.
    int Refuse = 0;

    RecordingRegistrar(std::vector<std::pair<int, std::uint16_t>>& registered, std::vector<int>& released)
        : Registered(registered), Released(released)
    {
    }
    bool RegisterGlobalHotKey(std::uint16_t shortcut, int identifier) override
    {
        // The attempt is noted before the answer is given, so a refused key is in the list as
        // well.
        Registered.push_back({identifier, shortcut});
        return identifier != Refuse;
    }
    bool UnregisterGlobalHotKey(int identifier) override
    {
        Released.push_back(identifier);
        return true;
    }
};

class HotKeyRegistration : public MainWindow
{
protected:
    // Replaces the empty factory of the base fixture. The callback is kept, so a test can report a
    // pressed key as the desktop would. One key, 217, is refused to show that the others do not
    // depend on it.
    HotKeyRegistration()
    {
        m_hotKeyRegistrar = [this](std::function<void(int)> onHotKey) {
            m_onHotKey = std::move(onHotKey);
            auto registrar = std::make_unique<RecordingRegistrar>(m_registered, m_released);
            registrar->Refuse = 217;
            return registrar;
        };
    }
    // The window's registrar writes into the lists below until the window goes.
    ~HotKeyRegistration() override { CloseWindow(); }

    std::vector<std::pair<int, std::uint16_t>> m_registered;
    std::vector<int> m_released;
    std::function<void(int)> m_onHotKey;
};

TEST_F(HotKeyRegistration, RegistersInTheTablesOrderAndKeepsEachResult)
{
    // Zero means that no shortcut is set for the top bar's key. It is then not registered at all,
    // which is why 215 is not in the order below.
    ProgramOptions.GlobalTopbar = 0;
    TfrmMain& window = CreateWindow();
    std::vector<int> order;
    for (const auto& [id, shortcut] : m_registered)
        order.push_back(id);
    EXPECT_EQ(order, (std::vector<int>{214, 216, 217, 219, 218, 226, 227, 229, 228}));
    // A shortcut is one number, with the modifier bits and the key's character combined.
    EXPECT_EQ(m_registered.front().second, 0x4000 | 0x8000 | 'R');
    // The results are ordered by number from 214 on, not in the order of registration. 215 was
    // never tried and 217 was refused, so the second and the fourth are false.
    EXPECT_EQ(window.RegisteredHotKeys(),
              (std::array<bool, 10>{true, false, true, false, true, true, true, true, true, true}));
    EXPECT_TRUE(window.HotKeysOff().isEmpty());

    window.UnregisterHotkeys();
    // The release covers the whole table, including the key without a shortcut and the refused
    // one. Afterwards all ten results are false again.
    EXPECT_EQ(m_released, (std::vector<int>{214, 215, 216, 217, 219, 218, 226, 227, 229, 228}));
    EXPECT_EQ(window.RegisteredHotKeys(), (std::array<bool, 10>{}));
    ProgramOptions.GlobalTopbar = 0x4000 | 0x8000 | 'T';
}

TEST_F(HotKeyRegistration, TheShowKeyMinimisesOrRestores)
{
    TfrmMain& window = CreateWindow();
    ASSERT_TRUE(m_onHotKey);
    // The same key works both ways: the first press minimises, the second restores.
    // MinimisedByCommand tells which of the two states the window is in.
    m_onHotKey(214);
    EXPECT_TRUE(window.MinimisedByCommand());
    m_onHotKey(214);
    EXPECT_FALSE(window.MinimisedByCommand());
}

TEST_F(MainWindow, WithoutADesktopWithHotKeysNoneRegistersAndTheReasonIsKept)
{
    TfrmMain& window = CreateWindow();
    // The base fixture's factory gives no registrar. The window starts all the same and keeps a
    // text that says why no hot key works.
    EXPECT_EQ(window.HotKeysOff(), QString::fromLatin1(kHotKeysNeedX11));
    EXPECT_EQ(window.RegisteredHotKeys(), (std::array<bool, 10>{}));
}

// The creation of a database through the wizard. Without FinishWith the wizard of the base fixture
// counts as cancelled.
class NewDatabase : public MainWindow
{
protected:
    // A wizard that finishes with an empty database at the given path.
    void FinishWith(const QString& path)
    {
        // The path is captured by value, because the wizard runs after FinishWith has returned.
        // The record and the database are handed over through the two references, and true means
        // finished.
        m_wizard = [path](TCurFile& file, std::unique_ptr<TPassFile>& database) {
            file = LocalRecord(path);
            file.FileType = ftVLTE;
            database = std::make_unique<TPassFile>();
            return true;
        };
    }

    // Delivers what is waiting and then searches the whole list of the watch. Messages of an
    // earlier call are kept, so several kinds can be asked for one after the other.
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
    // Installed before the wizard runs, so it sees what the window posts to itself during the
    // creation.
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
    // The wizard was started without a location. The tab gets one all the same, found by the UUID
    // in the record the wizard filled in.
    ASSERT_NE(view->Location, nullptr);
    EXPECT_EQ(view->Location->UUID, kLocalStorageLocationUuid);
    EXPECT_EQ(m_wizardLocation, nullptr);
    EXPECT_TRUE(window.PageControl1()->tabText(1).contains(QStringLiteral("Home.vlte")));
    EXPECT_TRUE(Posted(watch, WM_REFRESH_LOCATION));
    // A closing message would mean that the new tab was given up, as it is after a refused
    // take-over.
    EXPECT_FALSE(Posted(watch, WM_CLOSE_TAB));
}

TEST_F(NewDatabase, CancelOpensNothing)
{
    TfrmMain& window = CreateWindow();
    MessageWatch watch(&window);
    window.CreateNewDatabase(nullptr);
    EXPECT_EQ(m_wizardRuns, 1);
    EXPECT_EQ(TabCount(), 1);
    // A location is refreshed only when there may be a new file in it.
    EXPECT_FALSE(Posted(watch, WM_REFRESH_LOCATION));
}

TEST_F(NewDatabase, AFailedTakeOverClosesTheNewTabAndShowsTheErrorOnce)
{
    TfrmMain& window = CreateWindow();
    FinishWith(m_databases + QStringLiteral("/Home.vlte"));
    // The view made for the result refuses it.
    m_wizard = [inner = m_wizard, this](TCurFile& file, std::unique_ptr<TPassFile>& database) {
        // inner is the wizard set by FinishWith, copied before it is replaced. The flag is set
        // when the wizard has finished, and the view factory uses it up for the view made next.
        const bool finished = inner(file, database);
        m_refuseNextTakeOver = true;
        return finished;
    };
    MessageWatch watch(&window);

    // The command catches the error and shows it, unlike a direct call of CreateNewDatabase.
    window.acNewListExecute();

    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("refused")});
    // The tab is closed by a posted message. It is gone only after Posted has delivered it, so the
    // number of tabs is checked at the end.
    EXPECT_TRUE(Posted(watch, WM_CLOSE_TAB));
    EXPECT_FALSE(Posted(watch, WM_REFRESH_LOCATION));
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(NewDatabase, AWizardErrorIsShownAndOpensNoTab)
{
    TfrmMain& window = CreateWindow();
    // The error comes out of the wizard itself, before there is a view, so there is no tab that
    // would have to be closed again.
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
    // The command and the button of the Home page each run the wizard once; the counter goes from
    // 1 to 2.
    command->trigger();
    EXPECT_EQ(m_wizardRuns, 1);
    window.frmManager()->NewDatabaseButton()->click();
    EXPECT_EQ(m_wizardRuns, 2);
}

// The clipboard timer and the chain flag, reached by the item operations through the window.
class MainWindowClipboard : public MainWindow
{
protected:
    // The clock is moved well ahead, no entry counts as the last used one, and the clipboard has a
    // known text. The copy of an earlier test can then not influence this one.
    MainWindowClipboard()
    {
        SetTickCountSource([this] { return m_now; });
        SetLastUsedItem(nullptr);
        m_now += 100000;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    ~MainWindowClipboard() override { SetTickCountSource(nullptr); }

    static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

    std::uint32_t m_now = 0;
};

TEST_F(MainWindowClipboard, ACopyThroughTheCurrentViewStampsTheEntryThere)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    View(1)->Database = std::make_unique<TPassFile>();
    TInfo2Item* entry = View(1)->Database->Passwords().AddNewItem(icPassword);
    entry->SetLogin(QStringLiteral("alice"));
    // The item operation does not know the window. It reaches the current view through the
    // program's links, and the view must be told that this entry was used.
    CopyItemToClipboard(entry, kCopyUserName);
    EXPECT_EQ(ClipboardText(), QStringLiteral("alice"));
    EXPECT_EQ(View(1)->Used, std::vector<TInfo2Item*>{entry});
}

TEST_F(MainWindowClipboard, ACopyArmsTheTimerAndItsEventClearsOurCopy)
{
    TfrmMain& window = CreateWindow();
    // The interval before any copy is 30 s. The copy below replaces it by the option's 60 s, given
    // in milliseconds.
    EXPECT_EQ(window.ClipboardTimer()->interval(), 30000);
    EXPECT_FALSE(window.ClipboardTimer()->isActive());

    ProgramOptions.ClipDel = 60;
    CopyItemToClipboard(nullptr, kCopyText, QStringLiteral("copied"));
    EXPECT_EQ(ClipboardText(), QStringLiteral("copied"));
    EXPECT_TRUE(window.ClipboardTimer()->isActive());
    EXPECT_EQ(window.ClipboardTimer()->interval(), 60000);
    EXPECT_TRUE(window.InClipboardChain());

    // The timer's handler is called directly, so the test does not wait a minute. It stops the
    // timer, empties the clipboard and leaves the chain.
    window.ClipboardTimerTimer();
    EXPECT_FALSE(window.ClipboardTimer()->isActive());
    EXPECT_EQ(ClipboardText(), QString());
    EXPECT_FALSE(window.InClipboardChain());
}

TEST_F(MainWindowClipboard, ReplacingOurCopyLeavesTheChainAndWithoutActivateCMAItIsNeverJoined)
{
    TfrmMain& window = CreateWindow();
    CopyItemToClipboard(nullptr, kCopyText, QStringLiteral("copied"));
    ASSERT_TRUE(window.InClipboardChain());
    // The new text comes from elsewhere, so the copy is no longer the program's and there is
    // nothing left to watch over.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's"));
    EXPECT_FALSE(window.InClipboardChain());

    // Without this option a copy must not join the chain in the first place. The chain was left
    // above, so a true here could only come from the new copy.
    ProgramOptions.ActivateCMA = false;
    CopyItemToClipboard(nullptr, kCopyText, QStringLiteral("copied again"));
    EXPECT_FALSE(window.InClipboardChain());
}

TEST_F(MainWindowClipboard, ClosingTheWindowClearsOurCopy)
{
    CreateWindow();
    ProgramOptions.ClipDel = 0;
    CopyItemToClipboard(nullptr, kCopyText, QStringLiteral("copied"));
    // No event loop runs here that could fire a timer, so the clipboard can only have been emptied
    // by the window on its way out.
    CloseWindow();
    EXPECT_EQ(ClipboardText(), QString());
}

// The two options are in seconds, the expected interval in milliseconds. An interval of 0 means
// that no timer is needed.
struct TIntervalCase
{
    int AutoMinimize;
    int IdleMinimize;
    int Interval;
};

class IdleTimerIntervals : public ::testing::TestWithParam<TIntervalCase>
{};

TEST_P(IdleTimerIntervals, FollowTheProgramsIdleTimeAndTickAtLeastEveryFiveSecondsForTheMachines)
{
    const TIntervalCase& c = GetParam();
    EXPECT_EQ(IdleTimerInterval(c.AutoMinimize, c.IdleMinimize), c.Interval);
}

// With only the program's own limit the interval follows it: 60 s gives 60000 ms. As soon as the
// machine's idle time counts, 5000 ms is the most, so 60 with 300 gives 5000, while 3 with 300
// keeps its shorter 3000. Options that are zero or negative are off, and with both off the result
// is 0.
INSTANTIATE_TEST_SUITE_P(Options, IdleTimerIntervals,
                         ::testing::Values(TIntervalCase{3, 300, 3000}, TIntervalCase{60, 300, 5000},
                                           TIntervalCase{0, 0, 0}, TIntervalCase{0, 300, 5000},
                                           TIntervalCase{60, 0, 60000}, TIntervalCase{-1, -5, 0}));

// The machine's idle time as the test sets it. An empty value would mean that the time is not
// known.
class FakeMachineIdle : public IMachineIdleTime
{
public:
    std::optional<std::uint32_t> Idle = 0U;
    std::optional<std::uint32_t> IdleMilliseconds() override { return Idle; }
};

// The main window with two open databases, a clock and the machine's idle time of the test's, and the
// shown notifications.
class IdleLock : public CapturedForms
{
protected:
    // The base fixture has already opened a window, without this idle source. It is closed, and a
    // test creates its own after setting the options. The remembered views went with that window,
    // so their pointers are dropped.
    IdleLock()
    {
        CloseWindow();
        m_views.clear();
        m_idle = std::make_shared<FakeMachineIdle>();
        m_machineIdle = m_idle;
    }
    ~IdleLock() override
    {
        CloseWindow();
        // A lock can leave this flag set for the whole program, and the keys of second passwords
        // are shared as well. Both are reset so that the next test starts without them.
        SetClosingModalDialogs(false);
        UnlockedKeys().Clear();
    }

    // Home, a and b. The database opened last is current, so View(2) is the current view at the
    // start of a test.
    TfrmMain& WindowWithDatabases()
    {
        TfrmMain& window = CreateWindow();
        window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
        window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
        return window;
    }
    // One tick of the idle timer, and what it posted.
    void Tick()
    {
        // The handler is called in place of the timer, so the time that passes is only that of
        // m_now and of the machine's idle time. The action itself is posted, and the next line
        // lets it happen.
        m_window->TimerAutoMinimizeTimer();
        QCoreApplication::sendPostedEvents(m_window.get());
    }
    // The source reports milliseconds; tests speak of seconds, like the options.
    void MachineIdleFor(int seconds) { m_idle->Idle = std::uint32_t(seconds) * 1000U; }
    // Counts the views made since the list was last cleared, whether they are in the current tab
    // or not.
    int LockedViews() const
    {
        return int(std::count_if(m_views.begin(), m_views.end(), [](const FakeView* view) { return view->Locked; }));
    }

    std::shared_ptr<FakeMachineIdle> m_idle;
};

TEST_F(IdleLock, TheMachinesIdleTimeLocksAllOnEveryTickWhileItLasts)
{
    ProgramOptions.IdleMinimizeT = 300;
    TfrmMain& window = WindowWithDatabases();
    EXPECT_TRUE(window.TimerAutoMinimize()->isActive());
    EXPECT_EQ(window.TimerAutoMinimize()->interval(), 5000);
    MessageWatch watch(&window);
    // At exactly 300 s nothing happens. The limit has to be exceeded, which 301 s does.
    MachineIdleFor(300);
    Tick();
    EXPECT_EQ(LockedViews(), 0);
    MachineIdleFor(301);
    Tick();
    EXPECT_EQ(LockedViews(), 2);
    EXPECT_EQ(View(1)->AutoLocks, 1) << "an idle lock is an automatic one";
    Tick();
    // Of the three ticks the first was below the limit. The other two each post the action,
    // although everything is locked after the second.
    EXPECT_EQ(std::count(watch.Messages.begin(), watch.Messages.end(), WM_IDLE_ACTION), 2);
}

TEST_F(IdleLock, TypingElsewhereResetsTheMachinesIdleTimeButNotTheProgramsOwn)
{
    ProgramOptions.AutoMinimizeT = 3;
    ProgramOptions.IdleMinimizeT = 300;
    TfrmMain& window = WindowWithDatabases();
    EXPECT_EQ(window.TimerAutoMinimize()->interval(), 3000);
    // The machine is in use all the time, so only the program's own limit can act. It uses the
    // clock m_now: 3000 ms is still within 3 s, and the one millisecond added next is beyond it.
    MachineIdleFor(0);
    m_now += 3000;
    Tick();
    EXPECT_FALSE(window.isMinimized());
    m_now += 1;
    Tick();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_EQ(LockedViews(), 0) << "minimising for inactivity locks only with AutoMinimizeLock";
}

TEST_F(IdleLock, TheProgramsIdleTimeWithAutoMinimizeLockClosesTheDialogsAndLocks)
{
    ProgramOptions.AutoMinimizeT = 3;
    ProgramOptions.IdleMinimizeT = 0;
    ProgramOptions.AutoMinimizeLock = true;
    TfrmMain& window = WindowWithDatabases();
    // One millisecond beyond the 3 s. The machine's limit is off, so the minimising and the lock
    // both come from the program's own inactivity.
    m_now += 3001;
    Tick();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_EQ(LockedViews(), 2);
    // The flag tells dialogs that they are being closed by the lock. It stays set after the
    // action, and the fixture's destructor takes it back.
    EXPECT_TRUE(ClosingModalDialogs());
}

TEST_F(IdleLock, KeysClicksWheelsAndWindowMovesAreActivityButMouseMovesAreNot)
{
    TfrmMain& window = CreateWindow();
    QWidget* target = window.PageControl1();
    const QPointF at(5, 5);
    // The clock is moved before each event. LastTick can therefore only change if the event was
    // taken as activity, and comparing it before and after gives the answer.
    const auto activity = [&](QEvent&& event, QObject* receiver) {
        const std::uint32_t before = window.LastTick();
        m_now += 1000;
        QCoreApplication::sendEvent(receiver, &event);
        return window.LastTick() != before;
    };
    EXPECT_FALSE(activity(QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier), target));
    EXPECT_TRUE(activity(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier), target));
    EXPECT_TRUE(activity(QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier),
                         target));
    EXPECT_TRUE(activity(
        QWheelEvent(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false), target));
    // A move counts for the top window alone. The same event for a child comes from a layout and
    // says nothing about the user.
    EXPECT_TRUE(activity(QMoveEvent(QPoint(10, 10), QPoint(0, 0)), &window));
    EXPECT_FALSE(activity(QMoveEvent(QPoint(10, 10), QPoint(0, 0)), target)) << "a layout moving a child";
    // The dialog has no parent, so the activity is noticed for the whole application and not just
    // inside the main window.
    QDialog other;
    EXPECT_TRUE(activity(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier), &other)) << "any of its windows";
}

TEST_F(IdleLock, LockAllClearsTheSecondPasswordKeysBeforeTheViewsFromTheLastTab)
{
    TfrmMain& window = WindowWithDatabases();
    UnlockedKeys().Add(QStringLiteral("ab12"), TKey128{});
    std::vector<std::pair<int, bool>> order;
    // OnLock runs at the start of each lock and notes the tab and whether the key is still known.
    // In the result b comes before a, and the key is already gone at the first of them.
    for (int tab : {1, 2})
        View(tab)->OnLock = [&order, tab] { order.emplace_back(tab, UnlockedKeys().Contains(QStringLiteral("ab12"))); };
    window.acLockAllExecute();
    EXPECT_EQ(order, (std::vector<std::pair<int, bool>>{{2, false}, {1, false}}));
    EXPECT_FALSE(window.isVisible()) << "the program stays in the tray";
    // The command uses the view's LockView. The automatic way, which can fall back to a copy when
    // the save fails, is for locks nobody asked for.
    EXPECT_EQ(View(1)->AutoLocks, 0) << "the user's own command";
}

TEST_F(IdleLock, ADialogOpenWhenTheIdleLockStrikesIsClosedAndTheViewToldOfIt)
{
    ProgramOptions.IdleMinimizeT = 60;
    TfrmMain& window = WindowWithDatabases();
    QDialog dialog(&window);
    // Raises the modal state as code that runs a dialog does, and the connection below lowers it
    // when the dialog ends. The lock is held back as long as this count is not zero.
    EnterModalState();
    QObject::connect(&dialog, &QDialog::finished, [] { LeaveModalState(); });
    // open() returns at once, so the test can go on to the tick while the dialog is showing.
    dialog.open();
    ASSERT_TRUE(dialog.isVisible());
    MachineIdleFor(61);
    Tick();
    EXPECT_FALSE(dialog.isVisible());
    // The result differs from both accepted and rejected, so code that waits for the dialog can
    // tell that the lock ended it.
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_TRUE(ClosingModalDialogs());
    EXPECT_EQ(LockedViews(), 2);
    // Only the view in front is told that its dialogs were closed; the other one had none open.
    EXPECT_EQ(View(2)->DialogNotes, 1) << "the current view";
    EXPECT_EQ(View(1)->DialogNotes, 0);
    EXPECT_EQ(ModalStateCount(), 0);
}

TEST_F(IdleLock, TheIdleActionWaitsWhileAModalDialogIsStillOpen)
{
    WindowWithDatabases();
    {
        // Nothing can close this guard, unlike a dialog. The state is still modal when the action
        // is handled, so nothing may be locked.
        TModalStateGuard modal;
        PostMessage(m_window.get(), WM_IDLE_ACTION, 0);
        QCoreApplication::sendPostedEvents(m_window.get());
    }
    EXPECT_EQ(LockedViews(), 0);
}

TEST_F(IdleLock, ALockThatCannotSaveIsReportedOncePerIdlePeriodWhileTheTicksGoOn)
{
    ProgramOptions.IdleMinimizeT = 60;
    WindowWithDatabases();
    // With both failures set, the first database cannot be locked automatically at all. The second
    // has to be locked nevertheless.
    View(1)->SaveFails = View(1)->CopyFails = true;
    MachineIdleFor(61);
    Tick();
    Tick();
    // The lock is tried at each tick, but the user is told once. The machine then being in use
    // ends the idle period, and the next failure is reported again.
    EXPECT_EQ(View(1)->AutoLocks, 2);
    EXPECT_FALSE(View(1)->Locked);
    EXPECT_TRUE(View(2)->Locked);
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown[0].contains(QStringLiteral("could not lock"))) << m_shown[0].toStdString();
    MachineIdleFor(0);
    Tick();
    MachineIdleFor(61);
    Tick();
    EXPECT_EQ(m_shown.size(), 2) << "a new idle period";
}

TEST_F(IdleLock, ALockAllByTheUserStopsAtAFailedSaveLocksTheOthersAndShowsTheWindowAgain)
{
    TfrmMain& window = WindowWithDatabases();
    // Only the save fails. That is enough for the user's own lock to leave the database open,
    // because LockView has no second way.
    View(1)->SaveFails = true;
    window.acLockAllExecute();
    EXPECT_TRUE(View(2)->Locked);
    EXPECT_FALSE(View(1)->Locked);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    // The tab with the unsaved database is brought to the front, so the user sees which one is
    // still open.
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);
}

TEST_F(IdleLock, MinimisingLocksWithAutoLockOnMinimizeAndThenLeavesTheLastState)
{
    ProgramOptions.AutoLockOnMinimize = true;
    TfrmMain& window = WindowWithDatabases();
    // Set after the window was built, since the start may change it. The 0 must survive: a
    // minimising that locks does not count as the state to start with.
    ProgramOptions.LastState = 0;
    window.showMinimized();
    EXPECT_EQ(LockedViews(), 2);
    EXPECT_EQ(ProgramOptions.LastState, 0);
}

TEST_F(IdleLock, MinimisingWithoutAutoLockOnMinimizeRecordsTheStateAndStopsTheTimerWithoutMachineIdle)
{
    ProgramOptions.AutoMinimizeT = 30;
    ProgramOptions.IdleMinimizeT = 0;
    TfrmMain& window = WindowWithDatabases();
    ASSERT_TRUE(window.TimerAutoMinimize()->isActive());
    window.showMinimized();
    EXPECT_EQ(LockedViews(), 0);
    EXPECT_EQ(ProgramOptions.LastState, 1);
    // Once minimised, the program's own idle time has nothing left to do. As the machine's is off
    // too, the timer is stopped.
    EXPECT_FALSE(window.TimerAutoMinimize()->isActive());
    // Time spent minimised must not count as inactivity, or the first tick after the restore would
    // minimise the window again. The activity clock is therefore set to the present.
    m_now += 5000;
    window.Restore();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.LastTick(), m_now) << "the restore resets the activity clock";
    EXPECT_TRUE(window.TimerAutoMinimize()->isActive());
    EXPECT_EQ(ProgramOptions.LastState, 0);
}

TEST_F(IdleLock, TheMinimiseCommandNeverLocks)
{
    ProgramOptions.AutoLockOnMinimize = true;
    TfrmMain& window = WindowWithDatabases();
    // The command goes a way of its own. showMinimized() with the same option locks, this does
    // not, although both record the state.
    window.Minimise();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_EQ(LockedViews(), 0);
    EXPECT_EQ(ProgramOptions.LastState, 1);
    {
        TModalStateGuard modal;
        // Restoring works during a modal dialog and minimising does not. The window was minimised
        // before, so the check covers both calls.
        window.Restore();
        window.Minimise();
        EXPECT_FALSE(window.isMinimized()) << "not while a modal dialog is open";
    }
}

TEST_F(IdleLock, WithoutATrayLockAllLeavesTheWindowInSightAndUnminimised)
{
    // Without a tray a hidden window could not be brought back, so locking must leave it on the
    // screen.
    m_trayAvailable = false;
    TfrmMain& window = WindowWithDatabases();
    window.showNormal();
    window.acLockAllExecute();
    EXPECT_EQ(LockedViews(), 2);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(IdleLock, ASecondStartsLockIsAnAutomaticOne)
{
    TfrmMain& window = WindowWithDatabases();
    // Command 1 arrives from another start of the program. It uses the automatic lock, since the
    // user is not at this window to answer anything.
    window.ReceiveInstanceCommand(1);
    EXPECT_EQ(View(1)->AutoLocks, 1);
    EXPECT_EQ(LockedViews(), 2);
}

// Writes its life into a log: made, shown, hidden, freed. The log belongs to the test's body while
// the window lives until the fixture goes, so a test has to make sure that the bar is freed before
// it ends.
class FakeTopBar : public ITopBarWindow
{
public:
    explicit FakeTopBar(std::vector<QString>& log) : m_log(log) { m_log.push_back(QStringLiteral("made")); }
    ~FakeTopBar() override { m_log.push_back(QStringLiteral("freed")); }
    void Show() override { m_log.push_back(QStringLiteral("shown")); }
    void Hide() override { m_log.push_back(QStringLiteral("hidden")); }

private:
    std::vector<QString>& m_log;
};

using WindowStates = IdleLock;

TEST_F(WindowStates, WithoutATopBarTheTopBarModeLeavesTheWindowShown)
{
    TfrmMain& window = WindowWithDatabases();
    // No factory is set, so there is no bar to switch to. Hiding the window anyway would leave the
    // user with nothing on the screen.
    window.TopBarMode();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(IsTopBarMode());
}

TEST_F(WindowStates, TheTopBarHidesTheWindowAndNormalModeBringsItBackWithTheViewsEntry)
{
    std::vector<QString> log;
    QString monitor;
    TPassFile* database = nullptr;
    ProgramOptions.TopBarMonitorDevice = QStringLiteral("DP-1");
    // The factory is called when the mode is entered and gets the monitor from the options and the
    // database of the current view.
    m_topBarFactory = [&](const QString& device, TPassFile* shown, bool) {
        monitor = device;
        database = shown;
        return std::make_unique<FakeTopBar>(log);
    };
    TfrmMain& window = WindowWithDatabases();
    // The second database is current after the start, so this is the one the bar must be given.
    View(2)->Database = std::make_unique<TPassFile>();
    window.TopBarMode();
    EXPECT_TRUE(IsTopBarMode());
    EXPECT_FALSE(window.isVisible());
    // The state recorded for the next start tells the modes apart: 2 is the bar, 0 the normal
    // window.
    EXPECT_EQ(ProgramOptions.LastState, 2);
    EXPECT_EQ(monitor, QStringLiteral("DP-1"));
    EXPECT_EQ(database, View(2)->WorkingFile());
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("made"), QStringLiteral("shown")}));

    window.NormalMode();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(IsTopBarMode());
    EXPECT_EQ(ProgramOptions.LastState, 0);
    // On the way back the view is asked to select its entry again, once.
    EXPECT_EQ(View(2)->Selections, 1);
    EXPECT_EQ(window.TopBar(), nullptr);
    EXPECT_EQ(log.back(), QStringLiteral("freed"));
}

// A bar whose navigation the views reach.
class NavigatingTopBar : public FakeTopBar, public test::StubTopBar
{
public:
    // Two bases for two sides: the window shows and hides the bar through FakeTopBar, and the
    // views navigate through the ITopBar that ViewSide returns.
    explicit NavigatingTopBar(std::vector<QString>& log) : FakeTopBar(log), StubTopBar(true) {}
    ITopBar* ViewSide() override { return this; }
};

TEST_F(WindowStates, TheViewsReachTheBarOnlyWhileTheProgramIsInTopBarMode)
{
    std::vector<QString> log;
    NavigatingTopBar* made = nullptr;
    m_topBarFactory = [&](const QString&, TPassFile*, bool) {
        auto bar = std::make_unique<NavigatingTopBar>(log);
        made = bar.get();
        return bar;
    };
    TfrmMain& window = WindowWithDatabases();
    // The host has no link to this window passed in. It finds the bar through the program, and
    // only while the mode is on.
    TMainWindowViewHost host;
    EXPECT_EQ(host.TopBar(), nullptr);
    window.TopBarMode();
    ASSERT_NE(made, nullptr);
    // The object has more than one base, so the pointer is converted to the ITopBar part before it
    // is compared.
    EXPECT_EQ(host.TopBar(), static_cast<ITopBar*>(made));
    window.NormalMode();
    EXPECT_EQ(host.TopBar(), nullptr);
}

TEST_F(WindowStates, LockAllFreesTheTopBarButKeepsTheModeSoRestoreShowsTheWindow)
{
    std::vector<QString> log;
    m_topBarFactory = [&](const QString&, TPassFile*, bool) { return std::make_unique<FakeTopBar>(log); };
    TfrmMain& window = WindowWithDatabases();
    window.TopBarMode();
    window.acLockAllExecute();
    // The bar could show entries and has to go with the lock. The mode itself stays, and it is
    // what the restore leaves from when it shows the window.
    EXPECT_EQ(window.TopBar(), nullptr);
    EXPECT_TRUE(IsTopBarMode());
    window.Restore();
    EXPECT_TRUE(window.isVisible());
}

// The database that could not be saved is shown in the normal window, not on a bar about to go.
TEST_F(WindowStates, AFailedSaveWhileLockingInTopBarModeShowsTheNormalWindowWithThatDatabase)
{
    std::vector<QString> log;
    m_topBarFactory = [&](const QString&, TPassFile*, bool) { return std::make_unique<FakeTopBar>(log); };
    TfrmMain& window = WindowWithDatabases();
    // The failing database is not the current one, so its tab has to be brought forward.
    View(1)->SaveFails = true;
    window.TopBarMode();
    window.acLockAllExecute();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);
    EXPECT_EQ(window.TopBar(), nullptr);
    // The bar is hidden before the window appears and freed after it, and it is not shown a second
    // time.
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("made"), QStringLiteral("shown"), QStringLiteral("hidden"),
                                         QStringLiteral("freed")}));
}

TEST_F(WindowStates, RestoreBringsAWindowFromNoMonitorToFiftyFiftyAndAMaximisedOneMaximised)
{
    TfrmMain& window = CreateWindow();
    window.hide();
    // Far outside any monitor, as after a screen was unplugged. The restore moves the window to
    // 50, 50, where it can be reached.
    window.move(-20000, -20000);
    window.Restore();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(50, 50));

    // Minimising must not forget that the window was maximised. The restore returns to that size
    // and clears the mark of the command.
    window.showMaximized();
    window.Minimise();
    ASSERT_TRUE(window.isMinimized());
    window.Restore();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_FALSE(window.MinimisedByCommand());
}

TEST_F(WindowStates, TheTrayHintNamesTheLocalFileNotTheDisplayPath)
{
    TfrmMain& window = WindowWithDatabases();
    FakeView* view = View(2);
    // The display name is an address with a user name in it. The hint must not show that and takes
    // the file name of the local copy instead.
    view->m_file.DisplayFileName = QStringLiteral("https://alice@example.com/vaults/team.vltd");
    view->m_file.LocalFileName = m_databases + QStringLiteral("/work copy.vltd");
    // The record was changed behind the window's back. Nothing switched the tab, so its handler is
    // called to refresh the hint.
    window.PageControl1Change();
    EXPECT_EQ(window.TrayIconOf()->toolTip(), QStringLiteral("Sentrova Vault 19\r\nwork copy.vltd"));
    window.PageControl1()->setCurrentIndex(0);
    EXPECT_EQ(window.TrayIconOf()->toolTip(), QStringLiteral("Sentrova Vault 19")) << "Lock all stays enabled";
    // On Home with databases still open the hint is the program's name alone. Only when no view is
    // open any more does it say so.
    for (FakeView* each : m_views)
        each->Open = false;
    window.PageControl1Change();
    EXPECT_EQ(window.TrayIconOf()->toolTip(), QStringLiteral("Sentrova Vault 19\r\nNo open databases"));
}

TEST_F(WindowStates, TheTrayMenuShowsOnlyTheCommandsThatWork)
{
    TfrmMain& window = CreateWindow();
    QStringList shown;
    // Separators become dashes and invisible commands empty strings, which are removed afterwards.
    // What remains is the menu as a user sees it, in order.
    for (const QAction* action : window.TrayMenu()->actions())
        shown << (action->isSeparator() ? QStringLiteral("-") : action->isVisible() ? action->objectName() : QString());
    shown.removeAll(QString());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("acRestore"), QStringLiteral("acOptions"), QStringLiteral("-"),
                                  QStringLiteral("acGeneratePassword"), QStringLiteral("-"), QStringLiteral("acAbout"),
                                  QStringLiteral("-"), QStringLiteral("acExit")}));
    window.hide();
    // The restore entry has to work from the tray, so the window is hidden first.
    window.Command(QStringLiteral("acRestore"))->trigger();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowStates, ABalloonClickRunsTheCleanUpOnlyWithTheWindowShown)
{
    TfrmMain& window = WindowWithDatabases();
    QAction cleanUp;
    int runs = 0;
    QObject::connect(&cleanUp, &QAction::triggered, [&runs] { ++runs; });
    View(2)->Actions[QStringLiteral("acCheckOldPasswords")] = &cleanUp;
    // The balloon with this number offers the clean-up, and a click runs the current view's
    // command while the window is shown.
    window.TrayIconBalloonClick(-4);
    EXPECT_EQ(runs, 1);
    window.Minimise();
    // Minimised or hidden, the same click must not run the command: the window it works in cannot
    // be seen. The count stays at 1 through both.
    window.TrayIconBalloonClick(-4);
    window.hide();
    window.TrayIconBalloonClick(-4);
    EXPECT_EQ(runs, 1);
    // Any other balloon just brings the window back, here from being hidden.
    window.TrayIconBalloonClick(3);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowStates, TheTitlePanelHoldsTheMenuAndThreeButtonsThatFollowTheirCommands)
{
    TfrmMain& window = CreateWindow();
    QWidget* panel = window.HeaderBand();
    EXPECT_EQ(panel->objectName(), QStringLiteral("TitleBarPanel1"));
    EXPECT_EQ(panel->height(), 48);
    EXPECT_EQ(window.MainMenuBar()->objectName(), QStringLiteral("ToolBarMenu"));
    EXPECT_EQ(window.MainMenuBar()->parentWidget(), panel);
    EXPECT_FALSE(window.MainMenuBar()->actions().isEmpty());
    QStringList names;
    for (const QToolButton* button : window.TitleBarButtons())
        names << button->objectName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("FOptionsButtonItem"), QStringLiteral("FLockAllButtonItem"),
                                  QStringLiteral("FSearchButtonItem")}));
    // The buttons are enabled and disabled with their commands. Lock all has nothing to do without
    // an open database and becomes available with the first.
    EXPECT_FALSE(window.TitleBarButtons()[1]->isEnabled()) << "no open database";
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    EXPECT_TRUE(window.TitleBarButtons()[1]->isEnabled());
    EXPECT_TRUE(window.TitleBarButtons()[2]->isEnabled());
}

struct TSessionCase
{
    const char* Name;
    // The handler that is called for the event, as a pointer to a member function, so that one
    // test body can cover each kind.
    void (TfrmMain::*Event)();
    bool SuspendMinimize;
    bool SessionChangeMinimize;
    bool ModalDialog;
    bool Locks;
};

class SessionChanges : public IdleLock, public ::testing::WithParamInterface<TSessionCase>
{};

TEST_P(SessionChanges, LockAllAsTheirOptionSaysAndNeverOverAModalDialog)
{
    const TSessionCase& c = GetParam();
    ProgramOptions.SuspendMinimize = c.SuspendMinimize;
    ProgramOptions.SessionChangeMinimize = c.SessionChangeMinimize;
    TfrmMain& window = WindowWithDatabases();
    {
        // Empty unless the case asks for a dialog. When filled, the guard lasts until after the
        // event has been handled.
        std::optional<TModalStateGuard> modal;
        if (c.ModalDialog)
            modal.emplace();
        (window.*c.Event)();
    }
    EXPECT_EQ(LockedViews(), c.Locks ? 2 : 0);
    if (c.Locks) {
        // The session's events use the automatic lock, for nobody may be there to answer a failed
        // save.
        EXPECT_EQ(View(1)->AutoLocks, 1);
    }
}

// Suspending and the locked session follow SuspendMinimize, the switch of the user
// SessionChangeMinimize. In the cases with an option off the other one is on, so reading the wrong
// option fails the test. With a dialog open nothing is locked even though both options are on.
INSTANTIATE_TEST_SUITE_P(
    Events, SessionChanges,
    ::testing::Values(TSessionCase{"Suspend", &TfrmMain::SessionSuspending, true, false, false, true},
                      TSessionCase{"SuspendOptionOff", &TfrmMain::SessionSuspending, false, true, false, false},
                      TSessionCase{"SuspendOverADialog", &TfrmMain::SessionSuspending, true, true, true, false},
                      TSessionCase{"LockedSession", &TfrmMain::SessionLocked, true, false, false, true},
                      TSessionCase{"LockedSessionOptionOff", &TfrmMain::SessionLocked, false, true, false, false},
                      TSessionCase{"SwitchOfUser", &TfrmMain::SessionDisconnected, false, true, false, true},
                      TSessionCase{"SwitchOfUserOptionOff", &TfrmMain::SessionDisconnected, true, false, false, false},
                      TSessionCase{"SwitchOverADialog", &TfrmMain::SessionDisconnected, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(IdleLock, AnEndNobodyCanAnswerClosesWithoutQuestionsKeepingTheUnsavedChanges)
{
    // This option would turn an ordinary close into minimising. The unattended end has to go past
    // it.
    ProgramOptions.CloseAsMinimize = true;
    TfrmMain& window = WindowWithDatabases();
    int kept = 0;
    for (FakeView* view : m_views) {
        view->OnKeep = [&kept] { ++kept; };
        // A question would be answered "keep open".
        view->AllowClose = false;
    }
    window.EndSessionUnattended();
    EXPECT_EQ(TabCount(), 1) << "closed with the tag of the Exit command, and no question asked";
    EXPECT_EQ(kept, 2);
}

TEST_F(IdleLock, AnEndWhileADialogRunsClosesTheDialogFirst)
{
    TfrmMain& window = WindowWithDatabases();
    bool closedFirst = false;
    // The timer fires inside the dialog's own loop, started by exec() below. The end of the
    // session then has to close the dialog first and do the rest later.
    QTimer::singleShot(0, &window, [&window] { window.EndSessionUnattended(); });
    {
        QDialog dialog(&window);
        TModalStateGuard modal;
        dialog.exec();
        // Read while the dialog's loop has just returned: Home and both databases must still be
        // there, because code behind the dialog may need them.
        closedFirst = TabCount() == 3;
    }
    const QDeadlineTimer deadline(2000);
    // The closing goes on from the event loop. The events are processed until the tabs are gone or
    // two seconds have passed.
    while (TabCount() > 1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(closedFirst) << "the tabs outlive the dialog's loop";
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(IdleLock, SigtermReachesTheLoopAndEndsTheProgramWithoutAQuestion)
{
    TfrmMain& window = WindowWithDatabases();
    int kept = 0;
    for (FakeView* view : m_views) {
        view->OnKeep = [&kept] { ++kept; };
        // With the refusal set, an end that asks questions would leave both tabs open and the test
        // would run into its deadline.
        view->AllowClose = false;
    }
    ::raise(SIGTERM);
    // The signal is only noted when it arrives, and the window acts on it from the event loop.
    // That is why the loop has to run here.
    const QDeadlineTimer deadline(2000);
    while (TabCount() > 1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(kept, 2);
    EXPECT_FALSE(window.isVisible());
}

// logind as far as the program uses it: inhibitor descriptors it watches being closed, the session of a
// process, and its signals.
class FakeLogind : public QDBusVirtualObject
{
public:
    ~FakeLogind() override
    {
        // These are the reading ends kept for watching. The ends handed out belong to the program.
        for (int fd : m_watched)
            ::close(fd);
    }
    QStringList Inhibited;
    QString introspect(const QString&) const override { return {}; }
    // False means that the call was not handled, and the bus then answers the caller with an
    // error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QStringLiteral("Inhibit")) {
            Inhibited << message.arguments().value(0).toString();
            // A pipe shows when an inhibitor is released: the program gets the writing end, and
            // the reading end stays here. When the last copy of the writing end is closed, the
            // reading end reports the end of the data.
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
                return false;
            m_watched.push_back(ends[0]);
            // The object makes its own copy of the descriptor, so ours is closed right after. A
            // copy left open here would keep the pipe from ever ending.
            const QDBusUnixFileDescriptor handed(ends[1]);
            ::close(ends[1]);
            connection.send(message.createReply(QVariant::fromValue(handed)));
            return true;
        }
        if (message.member() == QStringLiteral("GetSessionByPID")) {
            // One fixed session is given for any process. Its path is the one the tests send the
            // session's signals from.
            connection.send(message.createReply(
                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/c1")))));
            return true;
        }
        return false;
    }
    // Whether every copy of the n-th descriptor handed out is closed.
    bool Closed(int n) const
    {
        // A descriptor that has not been handed out yet does not count as closed.
        if (n >= int(m_watched.size()))
            return false;
        pollfd poll{m_watched[n], POLLIN, 0};
        char byte;
        // The poll does not wait. A read of zero bytes is the end of the pipe; nothing is ever
        // written to it, so there is no other way to become readable.
        return ::poll(&poll, 1, 0) == 1 && ::read(m_watched[n], &byte, 1) == 0;
    }

private:
    std::vector<int> m_watched;
};

// Runs a private bus daemon with the fake logind on it, so no signal of the real session reaches
// the test and none of the test's gets out.
class LogindSignals : public IdleLock
{
protected:
    LogindSignals()
    {
        // The daemon chooses its address and prints it as the first line of its output, which is
        // read below.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // Only remembered here: a fatal assertion cannot be used in a constructor, so each test
        // checks the flag first.
        m_started = m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        // The fake and the program use connections with different names to the same daemon. The
        // signals travel over the bus, as they do from a real service.
        QDBusConnection server = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-logind"));
        server.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &m_logind);
        server.registerService(QStringLiteral("org.freedesktop.login1"));
        // The screen saver's signals come from the same fake.
        server.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
        // Set in the constructor and so before any window is created; CreateWindow takes the
        // object from here.
        m_sessionEvents =
            std::make_shared<TSessionEvents>(QDBusConnection::connectToBus(m_address, QStringLiteral("sv-system")),
                                             QDBusConnection::connectToBus(m_address, QStringLiteral("sv-session")));
    }
    ~LogindSignals() override
    {
        // From the user to the used: the window, the object that listens, the connections, and the
        // daemon last.
        CloseWindow();
        m_sessionEvents.reset();
        for (const char* name : {"fake-logind", "sv-system", "sv-session"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    void Emit(const QString& path, const QString& interface, const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal.setArguments(arguments);
        QDBusConnection(QStringLiteral("fake-logind")).send(signal);
    }
    // The manager announces sleep and shutdown with one flag: true before it begins, false when it
    // is over.
    void EmitManager(const char* name, bool start)
    {
        Emit(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
             QString::fromLatin1(name), {start});
    }
    // Processes events until the condition holds, for at most five seconds. The condition is asked
    // once more at the end, so a late success still counts.
    bool WaitFor(const std::function<bool()>& condition)
    {
        const QDeadlineTimer deadline(5000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    QProcess m_daemon;
    bool m_started = false;
    QString m_address;
    FakeLogind m_logind;
};

TEST_F(LogindSignals, SleepLocksAllThenFreesTheSleepInhibitorAndTakesANewOneOnWaking)
{
    ASSERT_TRUE(m_started);
    ProgramOptions.SuspendMinimize = true;
    WindowWithDatabases();
    // Two inhibitors are taken at the start. Number 0 is the one for sleep and number 1 the one
    // for shutdown, in the order of the requests.
    ASSERT_TRUE(WaitFor([this] { return m_logind.Inhibited.size() == 2 && m_sessionEvents->HoldsSleepInhibitor(); }));
    EXPECT_EQ(m_logind.Inhibited, (QStringList{QStringLiteral("sleep"), QStringLiteral("shutdown")}));
    EXPECT_FALSE(m_logind.Closed(0));

    EmitManager("PrepareForSleep", true);
    ASSERT_TRUE(WaitFor([this] { return LockedViews() == 2; }));
    EXPECT_TRUE(WaitFor([this] { return m_logind.Closed(0); })) << "the machine may sleep once all is locked";
    // The shutdown inhibitor must survive the sleep: only the one that was used is given back.
    EXPECT_FALSE(m_logind.Closed(1));

    // After waking the program asks for a new sleep inhibitor, because the old one cannot be used
    // again. It is the third request.
    EmitManager("PrepareForSleep", false);
    ASSERT_TRUE(WaitFor([this] { return m_logind.Inhibited.size() == 3; }));
    EXPECT_EQ(m_logind.Inhibited.last(), QStringLiteral("sleep"));
}

TEST_F(LogindSignals, TheSessionsLockSignalLocksAll)
{
    ASSERT_TRUE(m_started);
    WindowWithDatabases();
    ASSERT_TRUE(WaitFor([this] { return m_logind.Inhibited.size() == 2; }));
    // The session's object is found asynchronously; its signals count once it is.
    ASSERT_TRUE(WaitFor([this] { return m_sessionEvents->WatchesSession(); }));
    Emit(QStringLiteral("/org/freedesktop/login1/session/c1"), QStringLiteral("org.freedesktop.login1.Session"),
         QStringLiteral("Lock"), {});
    EXPECT_TRUE(WaitFor([this] { return LockedViews() == 2; }));
}

TEST_F(LogindSignals, AnInactiveSessionAndAnActiveScreenSaverLockAsTheirOptionsSay)
{
    ASSERT_TRUE(m_started);
    ProgramOptions.SessionChangeMinimize = true;
    WindowWithDatabases();
    ASSERT_TRUE(WaitFor([this] { return m_sessionEvents->WatchesSession(); }));
    // The standard signal for changed properties carries the interface, the changed values and the
    // names of values that were only invalidated. Here Active becomes false, as on a switch of the
    // user.
    Emit(QStringLiteral("/org/freedesktop/login1/session/c1"), QStringLiteral("org.freedesktop.DBus.Properties"),
         QStringLiteral("PropertiesChanged"),
         {QStringLiteral("org.freedesktop.login1.Session"),
          QVariant::fromValue(QVariantMap{{QStringLiteral("Active"), false}}), QStringList()});
    ASSERT_TRUE(WaitFor([this] { return LockedViews() == 2; }));

    // The flags are taken back by hand, so the second half starts with open databases in the same
    // window.
    for (FakeView* view : m_views)
        view->Locked = false;
    ProgramOptions.SuspendMinimize = false;
    QDBusMessage saver =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                   QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"));
    saver << true;
    int heard = 0;
    // The expected result is that nothing happens. The counter proves that the signal arrived, so
    // the zero below is not just a signal still on its way.
    QObject::connect(m_sessionEvents.get(), &TSessionEvents::SessionLocked, [&heard] { ++heard; });
    QDBusConnection(QStringLiteral("fake-logind")).send(saver);
    ASSERT_TRUE(WaitFor([&heard] { return heard == 1; }));
    EXPECT_EQ(LockedViews(), 0) << "\"SuspendMinimize\" off leaves the databases open";
}

TEST_F(LogindSignals, ShutdownClosesWithoutMinimisingAndThenFreesTheShutdownInhibitor)
{
    ASSERT_TRUE(m_started);
    ProgramOptions.CloseAsMinimize = true;
    WindowWithDatabases();
    ASSERT_TRUE(
        WaitFor([this] { return m_logind.Inhibited.size() == 2 && m_sessionEvents->HoldsShutdownInhibitor(); }));
    // The announcement alone ends the program's work: the tabs close despite the option to
    // minimise, and only then may the machine go on.
    EmitManager("PrepareForShutdown", true);
    ASSERT_TRUE(WaitFor([this] { return TabCount() == 1; }));
    // The descriptor at 1 is the shutdown inhibitor. Keeping it would hold up the machine until
    // the system's own time limit.
    EXPECT_TRUE(WaitFor([this] { return m_logind.Closed(1); }));
}

// The base address, the keyword and the language number, with the full address they must give.
struct THelpCase
{
    const char* Base;
    const char* Keyword;
    int Language;
    const char* Address;
};

class HelpPages : public ::testing::TestWithParam<THelpCase>
{};

TEST_P(HelpPages, AreFoundByKeywordAndLanguageUnderTheBase)
{
    const THelpCase& c = GetParam();
    EXPECT_EQ(HelpPageAddress(QString::fromLatin1(c.Base), QString::fromLatin1(c.Keyword), c.Language),
              QString::fromLatin1(c.Address));
}

// Language 2 leads to the German pages, 1 and 3 to the English ones. A slash at the end of the
// base is not doubled. In the keyword a/../b the slashes are escaped, so it remains one name and
// cannot leave the folder. Without a base there is no address at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpPages,
    ::testing::Values(THelpCase{"https://help.example", "welcome", 1,
                                "https://help.example/en/documentation/onlinehelp-client/welcome-en.htm"},
                      THelpCase{"https://help.example/", "welcome", 2,
                                "https://help.example/de/dokumentation/onlinehilfe-client/welcome-de.htm"},
                      THelpCase{"https://help.example", "a/../b", 3,
                                "https://help.example/en/documentation/onlinehelp-client/a%2F..%2Fb-en.htm"},
                      THelpCase{"", "welcome", 1, ""}));

TEST_F(WindowStates, WithoutTheHelpPagesAddressTheHelpCommandIsHidden)
{
    TfrmMain& window = CreateWindow();
    // The address file of the sandbox has no entries, so there is no help to open. The command
    // exists but is neither shown nor enabled.
    QAction* contents = window.Command(QStringLiteral("acHelpContents"));
    ASSERT_NE(contents, nullptr);
    EXPECT_FALSE(contents->isVisible());
    EXPECT_FALSE(contents->isEnabled());
}

// An idle monitor of the session: answers its method with a fixed idle time.
class FakeIdleMonitor : public QDBusVirtualObject
{
public:
    FakeIdleMonitor(QString method, QVariant idle) : m_method(std::move(method)), m_idle(std::move(idle)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Any other method is left unanswered by this object and ends as an error at the caller.
        // That is how a wrong method name would show.
        if (message.member() != m_method)
            return false;
        connection.send(message.createReply(m_idle));
        return true;
    }

private:
    QString m_method;
    QVariant m_idle;
};

// The machine's idle time asked over D-Bus, without a main window. A private daemon keeps the test
// away from the idle monitor of the real session.
class WaylandIdle : public ::testing::Test
{
protected:
    WaylandIdle()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
        // The old value is kept for the destructor. The program is meant to see a Wayland session,
        // so the variable is set before any source is made.
        m_wayland = qgetenv("WAYLAND_DISPLAY");
        qputenv("WAYLAND_DISPLAY", "wayland-test");
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        m_started = m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~WaylandIdle() override
    {
        for (const char* name : {"fake-monitor", "sv-idle"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        // A null value means that the variable was not set at all, which is not the same as being
        // empty. It is then removed again and not set to an empty text.
        if (m_wayland.isNull())
            qunsetenv("WAYLAND_DISPLAY");
        else
            qputenv("WAYLAND_DISPLAY", m_wayland);
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    // Puts the monitor on the private bus. The object is registered before the service name, so a
    // caller that finds the name also finds the object. The monitor belongs to the test and has to
    // outlive the call.
    void Offer(FakeIdleMonitor& monitor, const QString& service, const QString& path)
    {
        QDBusConnection server = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-monitor"));
        ASSERT_TRUE(server.registerVirtualObject(path, &monitor));
        ASSERT_TRUE(server.registerService(service));
    }
    // The bus calls are answered by this thread, so the source asks from another.
    std::optional<std::uint32_t> AskFromAnotherThread(QString& reason)
    {
        std::optional<std::uint32_t> answer;
        std::atomic<bool> finished{false};
        // The question blocks its thread until the answer is there. Asked from this thread, it
        // would wait for an answer that only this thread can give.
        std::thread asking([&] {
            const QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("sv-idle"));
            if (std::unique_ptr<IMachineIdleTime> source = SessionIdleTime(reason, bus))
                answer = source->IdleMilliseconds();
            finished = true;
        });
        const QDeadlineTimer deadline(10000);
        // Keeps answering calls on the bus until the other thread is done or ten seconds are over.
        while (!finished && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The answer and the reason are written by the other thread, so they are read only after
        // it has been joined.
        asking.join();
        return answer;
    }

    QByteArray m_wayland;
    QProcess m_daemon;
    bool m_started = false;
    QString m_address;
};

TEST_F(WaylandIdle, TheIdleTimeComesFromTheSessionsIdleMonitor)
{
    ASSERT_TRUE(m_started);
    // The idle time is a 64-bit number of milliseconds here and a 32-bit one in the screen saver's
    // answer of the next test. Both must arrive as the same type.
    FakeIdleMonitor monitor(QStringLiteral("GetIdletime"), QVariant::fromValue(qulonglong(42000)));
    Offer(monitor, QStringLiteral("org.gnome.Mutter.IdleMonitor"),
          QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"));
    QString reason;
    EXPECT_EQ(AskFromAnotherThread(reason), std::optional<std::uint32_t>(42000));
    EXPECT_TRUE(reason.isEmpty());
}

TEST_F(WaylandIdle, TheScreenSaverAnswersWhenThereIsNoIdleMonitor)
{
    ASSERT_TRUE(m_started);
    FakeIdleMonitor saver(QStringLiteral("GetSessionIdleTime"), QVariant::fromValue(uint(7000)));
    // Only the screen saver is on the bus, so the first source is looked for in vain and the
    // second has to be tried.
    Offer(saver, QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"));
    QString reason;
    EXPECT_EQ(AskFromAnotherThread(reason), std::optional<std::uint32_t>(7000));
}

TEST_F(WaylandIdle, WithoutAMonitorTheMachineIdleLockIsOffAndSaysWhy)
{
    ASSERT_TRUE(m_started);
    QString reason;
    // With nobody on the bus there is no value, which differs from an idle time of zero. The
    // reason must be filled in, so that the program can say why the lock is off.
    EXPECT_EQ(AskFromAnotherThread(reason), std::nullopt);
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
} // namespace sv
