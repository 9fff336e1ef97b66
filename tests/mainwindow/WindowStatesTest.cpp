// The main window's states: the top bar, restoring and minimising, the tray, the title panel and the help
// command.
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/MainWindowTray.h"
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/model/PassFile.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainViewTab.h"
#include "mainwindow/TopBarWindow.h"
#include "mainwindow/commands/DeploymentAddresses.h"
#include "services/options/ProgramOptions.h"
#include "tests/view/StubTopBar.h"
#include "view/TopBar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sv {
namespace {

using test::mainwindow::FakeView;
using test::mainwindow::IdleLock;

// Writes its life into a list of the test's: made, shown, hidden, freed. The destructor writes
// too, so the list must outlive the bar.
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

// No m_topBarFactory is set here, so no bar can be made, and hiding the window would leave the
// user with nothing on screen.
TEST_F(WindowStates, WithoutATopBarTheTopBarModeLeavesTheWindowShown)
{
    TfrmMain& window = WindowWithDatabases();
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
    // Keeps the arguments the window passes, so the test can check that the bar gets the monitor
    // from the options and the file of the right view.
    m_topBarFactory = [&](const QString& device, TPassFile* shown, bool) {
        monitor = device;
        database = shown;
        return std::make_unique<FakeTopBar>(log);
    };
    TfrmMain& window = WindowWithDatabases();
    // Gives this view a database of its own, so the pointer handed to the factory can be matched
    // to it further down.
    View(2)->Database = std::make_unique<TPassFile>();
    window.TopBarMode();
    EXPECT_TRUE(IsTopBarMode());
    EXPECT_FALSE(window.isVisible());
    // LastState is 2 while the bar is up and goes back to 0 in normal mode.
    EXPECT_EQ(ProgramOptions.LastState, 2);
    EXPECT_EQ(monitor, QStringLiteral("DP-1"));
    EXPECT_EQ(database, View(2)->WorkingFile());
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("made"), QStringLiteral("shown")}));

    window.NormalMode();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(IsTopBarMode());
    EXPECT_EQ(ProgramOptions.LastState, 0);
    EXPECT_EQ(View(2)->Selections, 1);
    EXPECT_EQ(window.TopBar(), nullptr);
    // Leaving the mode destroys the bar instead of keeping it hidden; the window's TopBar() is
    // null by then.
    EXPECT_EQ(log.back(), QStringLiteral("freed"));
}

// A bar whose navigation the views reach.
class NavigatingTopBar : public FakeTopBar, public test::StubTopBar
{
public:
    explicit NavigatingTopBar(std::vector<QString>& log) : FakeTopBar(log), StubTopBar(true) {}
    // The window holds the bar as an ITopBarWindow while the views need an ITopBar; this object is
    // both, so it returns itself.
    ITopBar* ViewSide() override { return this; }
};

TEST_F(WindowStates, TheViewsReachTheBarOnlyWhileTheProgramIsInTopBarMode)
{
    std::vector<QString> log;
    NavigatingTopBar* made = nullptr;
    m_topBarFactory = [&](const QString&, TPassFile*, bool) {
        auto bar = std::make_unique<NavigatingTopBar>(log);
        // A plain pointer beside the owning one that is returned. It is valid only until
        // NormalMode frees the bar, and the test does not use it after that.
        made = bar.get();
        return bar;
    };
    TfrmMain& window = WindowWithDatabases();
    TMainWindowViewHost host;
    EXPECT_EQ(host.TopBar(), nullptr);
    window.TopBarMode();
    ASSERT_NE(made, nullptr);
    // The cast picks the ITopBar part of the object, whose address may differ from that of the
    // whole because there are two bases.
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
    // Locking frees the bar but leaves the mode flag set, so Restore meets a mode without a bar
    // and has to show the window all the same.
    window.Parts().Commands->Window().acLockAllExecute();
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
    // The failing view is the one at tab 1, which is why the current tab is expected to be 1
    // afterwards. The log shows the bar hidden first and then freed, with no second showing in
    // between.
    View(1)->SaveFails = true;
    window.TopBarMode();
    window.Parts().Commands->Window().acLockAllExecute();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);
    EXPECT_EQ(window.TopBar(), nullptr);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("made"), QStringLiteral("shown"), QStringLiteral("hidden"),
                                         QStringLiteral("freed")}));
}

TEST_F(WindowStates, RestoreBringsAWindowFromNoMonitorToFiftyFiftyAndAMaximisedOneMaximised)
{
    TfrmMain& window = CreateWindow();
    window.hide();
    // Far outside any monitor. A window restored there would be visible to Qt but not to the user,
    // so Restore moves its frame to 50, 50.
    window.move(-20000, -20000);
    window.Restore();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(50, 50));

    // Minimising must not lose the maximised state: Restore returns to it and clears the mark that
    // a command minimised the window.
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
    // The two names differ on purpose. The display name holds a user name and a server, while the
    // hint shows just the last part of the local path, "work copy.vltd".
    view->m_file.DisplayFileName = QStringLiteral("https://alice@example.com/vaults/team.vltd");
    view->m_file.LocalFileName = m_databases + QStringLiteral("/work copy.vltd");
    // Called directly because the names were changed behind the window's back, with no change of
    // tab to refresh the hint.
    window.PageControl1Change();
    EXPECT_EQ(window.Parts().Tray->TrayIconOf()->toolTip(), QStringLiteral("Sentrova Vault 19\r\nwork copy.vltd"));
    // Tab 0 has no file to name, so the hint is the bare program name while databases are still
    // open; it says that none is open only once every view is closed.
    window.PageControl1()->setCurrentIndex(0);
    EXPECT_EQ(window.Parts().Tray->TrayIconOf()->toolTip(), QStringLiteral("Sentrova Vault 19"))
        << "Lock all stays enabled";
    for (FakeView* each : m_views)
        each->Open = false;
    window.PageControl1Change();
    EXPECT_EQ(window.Parts().Tray->TrayIconOf()->toolTip(), QStringLiteral("Sentrova Vault 19\r\nNo open databases"));
}

TEST_F(WindowStates, TheTrayMenuShowsOnlyTheCommandsThatWork)
{
    TfrmMain& window = CreateWindow();
    QStringList shown;
    // Hidden commands become null strings, which removeAll then drops, while separators stay as
    // "-". The result is the menu as the user sees it, in order.
    for (const QAction* action : window.Parts().Tray->TrayMenu()->actions())
        shown << (action->isSeparator() ? QStringLiteral("-") : action->isVisible() ? action->objectName() : QString());
    shown.removeAll(QString());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("acRestore"), QStringLiteral("acOptions"), QStringLiteral("-"),
                                  QStringLiteral("acGeneratePassword"), QStringLiteral("-"), QStringLiteral("acAbout"),
                                  QStringLiteral("-"), QStringLiteral("acExit")}));
    window.hide();
    window.Parts().Menu->Command(QStringLiteral("acRestore"))->trigger();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowStates, ABalloonClickRunsTheCleanUpOnlyWithTheWindowShown)
{
    TfrmMain& window = WindowWithDatabases();
    QAction cleanUp;
    int runs = 0;
    QObject::connect(&cleanUp, &QAction::triggered, [&runs] { ++runs; });
    View(2)->Actions[QStringLiteral("acCheckOldPasswords")] = &cleanUp;
    // The value -4 runs the view's clean-up action, but only with the window on screen: the two
    // later clicks, minimised and then hidden, leave the count at 1. The value 3 brings the hidden
    // window back.
    window.Parts().Tray->TrayIconBalloonClick(-4);
    EXPECT_EQ(runs, 1);
    window.Minimise();
    window.Parts().Tray->TrayIconBalloonClick(-4);
    window.hide();
    window.Parts().Tray->TrayIconBalloonClick(-4);
    EXPECT_EQ(runs, 1);
    window.Parts().Tray->TrayIconBalloonClick(3);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowStates, TheTitlePanelHoldsTheMenuAndThreeButtonsThatFollowTheirCommands)
{
    TfrmMain& window = CreateWindow();
    QWidget* panel = window.HeaderBand();
    EXPECT_EQ(panel->objectName(), QStringLiteral("TitleBarPanel1"));
    EXPECT_EQ(panel->height(), 48);
    EXPECT_EQ(window.Parts().Menu->MainMenuBar()->objectName(), QStringLiteral("ToolBarMenu"));
    EXPECT_EQ(window.Parts().Menu->MainMenuBar()->parentWidget(), panel);
    EXPECT_FALSE(window.Parts().Menu->MainMenuBar()->actions().isEmpty());
    QStringList names;
    for (const QToolButton* button : window.TitleBarButtons())
        names << button->objectName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("FOptionsButtonItem"), QStringLiteral("FLockAllButtonItem"),
                                  QStringLiteral("FSearchButtonItem")}));
    // Index 1 is the Lock all button in the order checked above. Opening a database must enable it
    // without any further call.
    EXPECT_FALSE(window.TitleBarButtons()[1]->isEnabled()) << "no open database";
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    EXPECT_TRUE(window.TitleBarButtons()[1]->isEnabled());
    EXPECT_TRUE(window.TitleBarButtons()[2]->isEnabled());
}

// One row: the base address, keyword and language that go in, and the whole address expected back.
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

// The rows cover a base with and without a closing slash, which must not double; language 2 with
// German folder names, while 1 and 3 give the English ones; a keyword whose slashes turn into %2F,
// so that it stays one path segment; and an empty base, which gives an empty address.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpPages,
    ::testing::Values(THelpCase{"https://help.example", "welcome", 1,
                                "https://help.example/en/documentation/onlinehelp-client/welcome-en.htm"},
                      THelpCase{"https://help.example/", "welcome", 2,
                                "https://help.example/de/dokumentation/onlinehilfe-client/welcome-de.htm"},
                      THelpCase{"https://help.example", "a/../b", 3,
                                "https://help.example/en/documentation/onlinehelp-client/a%2F..%2Fb-en.htm"},
                      THelpCase{"", "welcome", 1, ""}));

// The command still exists and can be looked up by name; it is merely hidden and disabled.
TEST_F(WindowStates, WithoutTheHelpPagesAddressTheHelpCommandIsHidden)
{
    TfrmMain& window = CreateWindow();
    QAction* contents = window.Parts().Menu->Command(QStringLiteral("acHelpContents"));
    ASSERT_NE(contents, nullptr);
    EXPECT_FALSE(contents->isVisible());
    EXPECT_FALSE(contents->isEnabled());
}

} // namespace
} // namespace sv
