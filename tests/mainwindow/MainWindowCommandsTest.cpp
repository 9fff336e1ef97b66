/*
 * Triggers the main window's commands and checks what comes of them: visibility by mode, the steps
 * after the options dialog and the call of the file tools. A test makes the window, sets globals
 * or fixture members, triggers an action and reads what the fixture recorded. A new
 * ProgramOptions.Mode reaches the commands through ApplyMode, called by the test itself or as a
 * step after the options dialog. Tests that expect the external file commands to be visible put
 * svFileTools in the program folder before they make the window.
 */
#include "tests/mainwindow/MainWindowCommandsFixture.h"

namespace sv {
namespace {

TEST_F(Commands, EveryMenuOpensFromTheKeyboardWithAltAndItsLetter)
{
    TfrmMain& window = CreateWindow();
    window.show();
    window.activateWindow();
    // The menu bar answers Alt and a letter in an active window, so the test stops here if it does
    // not get one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int menus = 0;
    for (QAction* item : window.Parts().Menu->MainMenuBar()->actions()) {
        const QString caption = item->text();
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << caption.toStdString() << " has no mnemonic";
        // The letter after the ampersand in upper case has the same code as its Qt::Key: "&File"
        // would give amp 0, the letter F and Key_F.
        const QChar letter = caption.at(amp + 1).toUpper();
        QTest::keyClick(&window, Qt::Key(letter.unicode()), Qt::AltModifier);
        QCoreApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << caption.toStdString();
        EXPECT_EQ(popup, item->menu()) << caption.toStdString();
        // Has to be closed before the next round, or the next key would go to the open menu.
        popup->close();
        QCoreApplication::processEvents();
        ++menus;
    }
    // Without the count an empty menu bar would pass, as the loop would check nothing.
    EXPECT_EQ(menus, 8);
}

TEST_F(Commands, EveryCommandOfTheTableExistsWithItsTag)
{
    TfrmMain& window = CreateWindow();
    const std::pair<const char*, int> tags[] = {
        {"acGeneratePassword", 110}, {"acEncryptExternal", 110}, {"acDecryptExternal", 110},
        {"acEraseExternal", 110},    {"acInstallUSB", 110},      {"acShowGroups", 1001},
        {"acConfigDirectory", 1001}, {"acExpertMode", 1001},     {"acUpdateManager", 0},
        {"acConnectToServer", 0},    {"acBrowser", 0},           {"acMinimize", 0},
    };
    for (const auto& [name, tag] : tags) {
        QAction* command = window.Parts().Menu->Command(QString::fromLatin1(name));
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->property("Tag").toInt(), tag) << name;
    }
    EXPECT_FALSE(Visible("acFeedback"));
    EXPECT_EQ(window.Parts().Menu->Command(QStringLiteral("acOptions"))->shortcut(), QKeySequence(Qt::Key_F10));
}

TEST_F(Commands, BeginnerModeHidesTheTag110CommandsAndThreeMenusUntilExpertModeReturns)
{
    // Without this file the three external file commands would be hidden from the start, and
    // hiding them would prove nothing; the portable test below runs without it.
    MakeProgram("svFileTools");
    TfrmMain& window = CreateWindow();
    window.DeferredStart();
    // Four of the commands tagged 110. The fifth, acInstallUSB, also depends on portable mode and
    // is checked at the end.
    const char* beginnerHidden[] = {"acGeneratePassword", "acEncryptExternal", "acDecryptExternal", "acEraseExternal"};
    for (const char* name : beginnerHidden)
        EXPECT_TRUE(Visible(name)) << name;
    ProgramOptions.Mode = 1;
    window.Parts().Menu->ApplyMode();
    for (const char* name : beginnerHidden)
        EXPECT_FALSE(Visible(name)) << name;
    EXPECT_FALSE(window.Parts().Menu->MainMenu(QStringLiteral("mmFolder"))->menuAction()->isVisible());
    EXPECT_FALSE(window.Parts().Menu->MainMenu(QStringLiteral("mmTools"))->menuAction()->isVisible());
    EXPECT_FALSE(Visible("acSortBy"));
    EXPECT_TRUE(Visible("acGroupBy"));
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("acBeginnerMode"))->isChecked());

    ProgramOptions.Mode = 0;
    window.Parts().Menu->ApplyMode();
    for (const char* name : beginnerHidden)
        EXPECT_TRUE(Visible(name)) << name;
    EXPECT_TRUE(window.Parts().Menu->MainMenu(QStringLiteral("mmFolder"))->menuAction()->isVisible());
    EXPECT_TRUE(Visible("acSortBy"));
    EXPECT_TRUE(Visible("acInstallUSB")) << "outside portable mode the portable installation is offered";
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("acExpertMode"))->isChecked());
}

TEST_F(Commands, InPortableModeTheUsbCommandAndWithoutTheFileToolsTheirCommandsStayHidden)
{
    PortableMode = true;
    TfrmMain& window = CreateWindow();
    window.DeferredStart();
    // Beginner, expert and custom mode in turn: expert mode, which otherwise shows the tagged
    // commands, must not bring these back.
    for (int mode : {1, 0, 2}) {
        ProgramOptions.Mode = mode;
        window.Parts().Menu->ApplyMode();
        for (const char* name : {"acInstallUSB", "acEncryptExternal", "acDecryptExternal", "acEraseExternal"})
            EXPECT_FALSE(Visible(name)) << name << " in mode " << mode;
    }
}

struct TModeFileCase
{
    const char* Name;
    // The test asks isNull: a null array makes no file, while QByteArray("") is not null and makes
    // one of zero bytes.
    QByteArray Content; // empty: no file at all
    // Puts a folder at the path of the file, so something is there but it can't be read as a file.
    bool AsFolder;
    QStringList Hidden;
};

class CustomMode : public Commands, public ::testing::WithParamInterface<TModeFileCase>
{};

TEST_P(CustomMode, HidesExactlyTheCommandsTheFileSetsOff)
{
    const TModeFileCase& c = GetParam();
    const QString fileName = sv::DataFolder + QStringLiteral("/mode.cfg");
    if (c.AsFolder)
        QDir().mkpath(fileName);
    else if (!c.Content.isNull()) {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Content);
    }
    MakeProgram("svFileTools");
    TfrmMain& window = CreateWindow();
    window.DeferredStart();
    std::map<QString, bool> before;
    for (const char* name :
         {"acGeneratePassword", "acEncryptExternal", "acBrowser", "acLockAll", "acShowGroups", "acAbout", "acExit"})
        before[QString::fromLatin1(name)] = Visible(name);
    ProgramOptions.Mode = 2;
    window.Parts().Menu->ApplyMode();
    // A command is expected as before unless the case lists it. In the Readable case acBrowser is
    // set to 0 and goes, acExit is not named in the file and stays as it was, and acShowGroups
    // keeps its state in spite of its 0.
    for (const auto& [name, visible] : before)
        EXPECT_EQ(window.Parts().Menu->Command(name)->isVisible(), visible && !c.Hidden.contains(name))
            << name.toStdString();
    EXPECT_TRUE(window.Parts().Menu->MainMenu(QStringLiteral("mmTools"))->menuAction()->isVisible());
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("acCustomMode"))->isChecked());
    EXPECT_FALSE(Visible("acHelpContents")) << "without help pages no mode shows it";
    EXPECT_FALSE(Visible("acFeedback"));
}

// A file that is missing, empty, not XML or a folder hides nothing. The lambda at the end names
// the cases; googletest allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Files, CustomMode,
    ::testing::Values(TModeFileCase{"Missing", QByteArray(), false, {}},
                      TModeFileCase{"Empty", QByteArray(""), false, {}},
                      TModeFileCase{"NoXml", QByteArray("\x01\x02not xml"), false, {}},
                      TModeFileCase{"Unreadable", QByteArray(), true, {}},
                      TModeFileCase{"Readable",
                                    QByteArray("<?xml version=\"1.0\"?><Configuration><Commands>"
                                               "<acGeneratePassword>0</acGeneratePassword><acBrowser>0</acBrowser>"
                                               "<acAbout>1</acAbout><acShowGroups>0</acShowGroups>"
                                               "<acHelpContents>1</acHelpContents><acFeedback>1</acFeedback>"
                                               "</Commands></Configuration>"),
                                    false,
                                    {QStringLiteral("acGeneratePassword"), QStringLiteral("acBrowser")}}),
    [](const ::testing::TestParamInfo<TModeFileCase>& info) { return std::string(info.param.Name); });

TEST_F(Commands, TheOptionsFollowUpRunsItsStepsInOrderAfterOK)
{
    int runs = 0;
    test::TScopedInstall<IOptionsDialog> dialog(SetOptionsDialog, std::make_unique<FakeOptionsDialog>(true, &runs));
    TfrmMain& window = CreateWindow();
    CommandView& view = OpenView();
    // Opening the view may have refreshed it already, so only the difference counts.
    const int selections = view.SelectionRefreshes;
    // Changed up front because the fake dialog edits nothing; the follow-up finds the values as if
    // the user had just chosen them.
    ProgramOptions.Mode = 1;
    ProgramOptions.Language = 77; // no such language: English instead
    window.Parts().Menu->Command(QStringLiteral("acOptions"))->trigger();
    EXPECT_EQ(runs, 1);
    // The whole list is compared, so a missing, doubled or swapped step fails.
    EXPECT_EQ(m_steps,
              (QStringList{QStringLiteral("ColorTheme"), QStringLiteral("BringToFront"),
                           QStringLiteral("RecreateDirectories"), QStringLiteral("Clipboard"),
                           QStringLiteral("Language"), QStringLiteral("HotKeys"), QStringLiteral("TopBar"),
                           QStringLiteral("LocalPolicy"), QStringLiteral("CurrentView"), QStringLiteral("ApplyMode"),
                           QStringLiteral("SaveSettings"), QStringLiteral("Locations")}));
    EXPECT_EQ(ProgramOptions.Language, 1);
    EXPECT_EQ(view.SelectionRefreshes, selections + 1);
    EXPECT_FALSE(Visible("acGeneratePassword")) << "the new mode is applied";
    // The default of 0 differs from the expected 1, so the value must really have been written.
    EXPECT_EQ(dmStorage().SettingsFile().ReadInteger(QStringLiteral("Options"), QStringLiteral("Mode"), 0), 1);
}

TEST_F(Commands, ACancelledOptionsDialogRunsNoStep)
{
    int runs = 0;
    test::TScopedInstall<IOptionsDialog> dialog(SetOptionsDialog, std::make_unique<FakeOptionsDialog>(false, &runs));
    TfrmMain& window = CreateWindow();
    ProgramOptions.Mode = 1;
    window.Parts().Menu->Command(QStringLiteral("acOptions"))->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(m_steps.isEmpty());
    // Mode is 1 by now, but without the follow-up nothing has applied it, so the command still
    // shows.
    EXPECT_TRUE(Visible("acGeneratePassword"));
}

TEST_F(Commands, TheFileToolsGetAPrivateUtf8ListAndTwoArguments)
{
    TfrmMain& window = CreateWindow();
    const QString folder = m_sandbox.Path(QStringLiteral("chosen"));
    QDir().mkpath(folder);
    // Unsorted names, one with a space and letters beyond ASCII, so that both order and encoding
    // show in the list.
    m_chosenFiles = {folder + QStringLiteral("/b.txt"), folder + QStringLiteral("/Ärger ü.doc"),
                     folder + QStringLiteral("/a")};
    window.Parts().Menu->Command(QStringLiteral("acEncryptExternal"))->trigger();
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].Program, ProgramFolder() + QStringLiteral("svFileTools"));
    ASSERT_EQ(m_started[0].Arguments.size(), 2);
    EXPECT_EQ(m_started[0].Arguments[0], QStringLiteral("-encrypt"));
    const QString listFile = m_started[0].Arguments[1];
    EXPECT_EQ(QFileInfo(listFile).absolutePath() + QLatin1Char('/'), GetTempFolder());
    // Read and write for the owner alone, as the list names the user's files.
    EXPECT_EQ(test::ModeOf(listFile), 0600);
    QFile file(listFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // First the common folder with its slash, then the bare names in the order chosen, with CR LF
    // after each line: three files make four lines.
    EXPECT_EQ(file.readAll(), (folder + QStringLiteral("/\r\nb.txt\r\nÄrger ü.doc\r\na\r\n")).toUtf8());
    EXPECT_FALSE(m_lastDialogDecrypt);
    // StartProgram only records the call, so no tool runs that could take the list away.
    QFile::remove(listFile);

    window.Parts().Menu->Command(QStringLiteral("acDecryptExternal"))->trigger();
    ASSERT_EQ(m_started.size(), 2u);
    EXPECT_EQ(m_started[1].Arguments[0], QStringLiteral("-decrypt"));
    EXPECT_TRUE(m_lastDialogDecrypt);
    QFile::remove(m_started[1].Arguments[1]);
    window.Parts().Menu->Command(QStringLiteral("acEraseExternal"))->trigger();
    ASSERT_EQ(m_started.size(), 3u);
    EXPECT_EQ(m_started[2].Arguments[0], QStringLiteral("-erase"));
    QFile::remove(m_started[2].Arguments[1]);
}

TEST_F(Commands, ANameWithALineFeedIsRefusedAndNoListIsLeft)
{
    TfrmMain& window = CreateWindow();
    const QStringList before = TempFolderFiles();
    // In a list with one name per line the line feed would split the second name in two. The good
    // name beside it is not passed on either: the whole choice is refused, and the message shows
    // the line feed as a space.
    m_chosenFiles = {m_sandbox.Path(QStringLiteral("one")), m_sandbox.Path(QStringLiteral("two\nthree"))};
    window.Parts().Menu->Command(QStringLiteral("acEraseExternal"))->trigger();
    EXPECT_TRUE(m_started.empty());
    EXPECT_EQ(TempFolderFiles(), before);
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts()[0].contains(QStringLiteral("two three"))) << m_boxes.Texts()[0].toStdString();
}

TEST_F(Commands, AMatchingPolicyThatRefusesEncryptEndsItBeforeTheFileDialog)
{
    TfrmMain& window = CreateWindow();
    TPolicyContainer& policy = ProgramPolicy();
    policy.State = TPolicyState::Enforced;
    policy.ActionPolicy.ExternalEncryptEnabled = false;
    policy.ActionPolicy.ExternalDecryptEnabled = true;
    m_chosenFiles = {m_sandbox.Path(QStringLiteral("one"))};
    window.Parts().Menu->Command(QStringLiteral("acEncryptExternal"))->trigger();
    // No dialog was opened, so the policy is asked before the user picks files. Decrypt, allowed
    // by the same policy, then gets through: the refusal holds for one action, not for the file
    // tools as a whole.
    EXPECT_EQ(m_fileDialogs, 0);
    EXPECT_TRUE(m_started.empty());
    window.Parts().Menu->Command(QStringLiteral("acDecryptExternal"))->trigger();
    EXPECT_EQ(m_fileDialogs, 1);
    ASSERT_EQ(m_started.size(), 1u);
    QFile::remove(m_started[0].Arguments[1]);
    policy.ActionPolicy = TActionPolicy();
}

} // namespace
} // namespace sv
