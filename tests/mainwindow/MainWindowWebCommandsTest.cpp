/*
 * These tests drive the main window's menu commands by name and check what follows: option values,
 * launched programs, message texts, prompts and icons. A test first prepares the inputs the window
 * depends on, such as an address file, a registry value or environment variables, and then calls
 * CreateWindow. Commands are fetched through window.Parts().Menu and triggered like a user's
 * click. Launches are recorded in m_starter or m_started, so the tests check program and arguments
 * there. Several inputs are process-wide, which is why some tests put values back before they end.
 */
#include "tests/mainwindow/MainWindowCommandsFixture.h"

namespace sv {
namespace {

TEST_F(Commands, OpenUrlWithListsTheBrowsersWhileTheViewCanOpenAndUsesTheChosenOne)
{
    TfrmMain& window = CreateWindow();
    // Each line is Caption=Program. The text before the equals sign becomes the menu caption, so
    // the first line yields "<System Default>" with no program path.
    BrowserList() = QStringList{QStringLiteral("<System Default>="), QStringLiteral("Firefox=/usr/bin/firefox"),
                                QStringLiteral("Chromium=/usr/bin/chromium")};
    window.Parts().Menu->UpdateBrowsers();
    CommandView& view = OpenView();
    QMenu* openWith = window.Parts().Menu->Command(QStringLiteral("acOpenURLwith"))->menu();
    ASSERT_NE(openWith, nullptr);
    // The view's acOpenURL is not enabled yet, so the submenu has to stay empty even though three
    // browsers are listed.
    window.Parts().Menu->UpdateMenuItems();
    EXPECT_TRUE(openWith->actions().isEmpty());
    EXPECT_FALSE(window.Parts().Menu->Command(QStringLiteral("acOpenURLwith"))->isEnabled());

    // No UpdateMenuItems call follows, so enabling the view's actions must itself refresh the
    // submenu and the window's commands.
    view.Action(QStringLiteral("acOpenURL"))->setEnabled(true);
    view.Action(QStringLiteral("acAdd"))->setEnabled(true);
    QStringList captions;
    for (const QAction* item : openWith->actions())
        captions << item->text();
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("<System Default>"), QStringLiteral("Firefox"), QStringLiteral("Chromium")}));
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("acOpenURLwith"))->isEnabled());
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("acAddEntry"))->isEnabled());
    EXPECT_FALSE(window.Parts().Menu->Command(QStringLiteral("acAddCustom"))->isEnabled());
    EXPECT_EQ(window.Parts().Menu->BrowserActions()[1]->text(), QStringLiteral("Open URL with Firefox"));

    TPassFile database;
    TInfo2Item* entry = database.Passwords().AddNewItem(icPassword);
    entry->SetURL(QStringLiteral("https://example.org/login"));
    view.Focused = entry;
    // Submenu order follows the browser list: index 2 is the third line,
    // Chromium=/usr/bin/chromium, so /usr/bin/chromium is the program expected below.
    openWith->actions()[2]->trigger();
    ASSERT_EQ(m_starter->Started.size(), 1u);
    EXPECT_EQ(m_starter->Started[0].Program, QStringLiteral("/usr/bin/chromium"));
    EXPECT_TRUE(m_starter->Started[0].Arguments.contains(QStringLiteral("https://example.org/login")));
    EXPECT_EQ(view.Used, std::vector<TInfo2Item*>{entry});
    // The local database goes away when the test returns, so the launched entry is forgotten
    // before its pointer goes stale.
    ForgetLaunchedEntry(entry);
}

TEST_F(Commands, TheViewTogglesWriteTheirOptionsAndShowOrHideTheBarAndPanes)
{
    TfrmMain& window = CreateWindow();
    CommandView& view = OpenView();
    ProgramOptions.StatusbarVisible = true;
    ProgramOptions.Details = true;
    // The options above were assigned directly, without a command, so the check marks need this
    // explicit refresh to catch up.
    window.Parts().Menu->RefreshToolbars();
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("acShowStatusbar"))->isChecked());
    const int refreshes = view.ToolbarRefreshes;
    window.Parts().Menu->Command(QStringLiteral("acShowStatusbar"))->trigger();
    EXPECT_FALSE(ProgramOptions.StatusbarVisible);
    // isHidden reports an explicit hide even if the window itself was never shown, which isVisible
    // could not tell apart.
    EXPECT_TRUE(window.statusBar()->isHidden());
    EXPECT_FALSE(window.Parts().Menu->Command(QStringLiteral("acShowStatusbar"))->isChecked());
    // The default passed is true, so a missing key would fail here; only a stored false passes.
    EXPECT_FALSE(
        dmStorage().SettingsFile().ReadBool(QStringLiteral("Options"), QStringLiteral("StatusbarVisible"), true));
    window.Parts().Menu->Command(QStringLiteral("acShowDetails"))->trigger();
    EXPECT_FALSE(ProgramOptions.Details);
    EXPECT_FALSE(dmStorage().SettingsFile().ReadBool(QStringLiteral("View"), QStringLiteral("Details"), true));
    // One refresh for the status bar toggle and one for the details toggle, counted from the
    // baseline taken after RefreshToolbars.
    EXPECT_EQ(view.ToolbarRefreshes, refreshes + 2);
    window.Parts().Menu->Command(QStringLiteral("acLargeIcons"))->trigger();
    EXPECT_EQ(ProgramOptions.ToolbarIconSize, 2);
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("acLargeIcons"))->isChecked());
    EXPECT_FALSE(window.Parts().Menu->Command(QStringLiteral("acMediumIcons"))->isChecked());
    window.Parts().Menu->Command(QStringLiteral("acShowStatusbar"))->trigger();
    EXPECT_FALSE(window.statusBar()->isHidden());
    // ProgramOptions outlives this test. The second status bar toggle already undid the first, but
    // these two values need resetting by hand.
    ProgramOptions.Details = true;
    ProgramOptions.ToolbarIconSize = 1;
}

TEST_F(Commands, WithTheShippedStandInsTheirCommandsSayTheyAreNotAvailableYet)
{
    TfrmMain& window = CreateWindow();
    for (const char* name : {"acOptions", "acGeneratePassword", "acBrowser", "acConnectToServer"}) {
        // Clearing on each pass makes the comparison exact: one message per command, with nothing
        // carried over from the previous one.
        m_boxes.Clear();
        window.Parts().Menu->Command(QString::fromLatin1(name))->trigger();
        EXPECT_EQ(m_boxes.Texts(), QStringList{kFeatureNotAvailable}) << name;
    }
    EXPECT_TRUE(m_steps.isEmpty());
}

TEST_F(Commands, WithTheShippedEmptyAddressesTheWebCommandsAreHiddenAndTheRatingPromptNeverShows)
{
    CreateWindow();
    for (const char* name : {"acPDOnline", "acSupport", "acAddons", "miFirefox"})
        EXPECT_FALSE(Visible(name)) << name;
    EXPECT_FALSE(TRatingLinks::FromDeployment().Any());
}

TEST_F(Commands, ADueRatingPromptShowsOnlyWhenItHasAnAddressToOffer)
{
    m_registry->WriteValue(QString(), QStringLiteral("RatingStatus"), QString::number(kPromptDue));
    CreateWindow().DeferredStart();
    EXPECT_EQ(m_ratingPrompts, 0);
    // The first half had a due prompt but no address and showed nothing. The window is closed so
    // that the second half can build a new one.
    CloseWindow();

    const QString ini = m_sandbox.Path(QStringLiteral("addresses.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Addresses]\nSupportCenter=https://support.example/\n");
    file.close();
    SetDeploymentAddressFile(ini);
    // The due state is written again so the second start doesn't depend on what the first one left
    // in the registry.
    m_registry->WriteValue(QString(), QStringLiteral("RatingStatus"), QString::number(kPromptDue));
    CreateWindow().DeferredStart();
    EXPECT_EQ(m_ratingPrompts, 1);
}

TEST_F(Commands, ConfiguredAddressesShowTheirCommandsWhichOpenThem)
{
    const QString ini = m_sandbox.Path(QStringLiteral("addresses.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Addresses]\nHomePage=https://home.example/\nAddonFirefox=https://addons.example/sv\n");
    file.close();
    SetDeploymentAddressFile(ini);
    QStringList opened;
    TfrmMain& window = CreateWindow();
    EXPECT_TRUE(Visible("acPDOnline"));
    EXPECT_FALSE(Visible("acSupport"));
    // One add-on address is enough to show the parent command, while miChrome, which has none,
    // stays hidden.
    EXPECT_TRUE(Visible("acAddons"));
    EXPECT_FALSE(Visible("miChrome"));
    // No firefox in the browser list: the desktop's handler opens the store page.
    window.Parts().Menu->Command(QStringLiteral("miFirefox"))->trigger();
    ASSERT_EQ(m_starter->Started.size(), 1u);
    EXPECT_EQ(m_starter->Started[0].Program, QStringLiteral("xdg-open"));
    EXPECT_EQ(m_starter->Started[0].Arguments, QStringList{QStringLiteral("https://addons.example/sv")});
}

TEST_F(Commands, TheAddOnItemsAndBrowserCommandsTakeTheBrowsersIconFromItsDesktopFile)
{
    const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
    const QByteArray previousDirs = qgetenv("XDG_DATA_DIRS");
    const QString data = m_sandbox.Path(QStringLiteral("xdg"));
    QDir().mkpath(data + QStringLiteral("/applications"));
    const QString firefox = m_programFolder + QStringLiteral("/firefox");
    MakeProgram("firefox");
    {
        // The inner scope closes the file, which flushes it to disk before CreateWindow looks for
        // browsers.
        QFile desktop(data + QStringLiteral("/applications/firefox.desktop"));
        ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
        desktop.write("[Desktop Entry]\nType=Application\nName=Firefox\nCategories=Network;WebBrowser;\nExec=\"" +
                      firefox.toUtf8() + "\" %u\nIcon=:/svg/PROGRAM.svg\n");
    }
    qputenv("XDG_DATA_HOME", data.toUtf8());
    // This folder is not created here, so browsers installed on the test machine can't enter the
    // list and give miChrome an icon.
    qputenv("XDG_DATA_DIRS", m_sandbox.Path(QStringLiteral("none")).toUtf8());
    TfrmMain& window = CreateWindow();
    // Restored before the next ASSERT, since a failing one returns at once and would leave the
    // changed variables to later tests.
    qputenv("XDG_DATA_HOME", previousHome);
    qputenv("XDG_DATA_DIRS", previousDirs);
    // The list entry holds the bare program path: the quotes and the %u placeholder of the Exec
    // line are gone.
    ASSERT_TRUE(BrowserList().contains(QStringLiteral("Firefox=") + firefox)) << BrowserList().join(" ").toStdString();
    EXPECT_FALSE(window.Parts().Menu->Command(QStringLiteral("miFirefox"))->icon().isNull());
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("miChrome"))->icon().isNull()) << "no such browser";
    // BrowserActions() is called separately for begin, end and the check below, so it must return
    // a reference to one container for the iterators to be comparable.
    const auto firefoxAction =
        std::find_if(window.Parts().Menu->BrowserActions().begin(), window.Parts().Menu->BrowserActions().end(),
                     [](const QAction* action) { return action->statusTip() == "Firefox"; });
    ASSERT_NE(firefoxAction, window.Parts().Menu->BrowserActions().end());
    EXPECT_FALSE((*firefoxAction)->icon().isNull());
}

TEST_F(Commands, TheUpdaterStartsFromTheProgramFolderWithoutArguments)
{
    // The program has to exist before the window is created, because the command is expected to be
    // enabled straight away.
    MakeProgram("svUpdater");
    TfrmMain& window = CreateWindow();
    ASSERT_TRUE(window.Parts().Menu->Command(QStringLiteral("acUpdateManager"))->isEnabled());
    // Drops launches recorded while the window was starting, so the count of 1 belongs to the
    // trigger alone.
    m_started.clear();
    window.Parts().Menu->Command(QStringLiteral("acUpdateManager"))->trigger();
    ASSERT_EQ(m_started.size(), 1u);
    // The name is appended without a slash, so ProgramFolder() must end with a separator, unlike
    // m_programFolder in the previous test.
    EXPECT_EQ(m_started[0].Program, ProgramFolder() + QStringLiteral("svUpdater"));
    EXPECT_TRUE(m_started[0].Arguments.isEmpty());
}

} // namespace
} // namespace sv
