#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/MainWindowTray.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/RatingPrompt.h"
#include "mainwindow/RunCounter.h"
#include "mainwindow/SessionEvents.h"
#include "mainwindow/commands/AboutBox.h"
#include "mainwindow/commands/DeploymentAddresses.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/DataFolder.h"
#include "services/folders/ProgramFolder.h"
#include "services/folders/TempFiles.h"
#include "services/globals/Globals.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/ServerSession.h"
#include "services/notify/Toast.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/ui/OptionsDialog.h"
#include "tests/services/support/FakeNeighbours.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/FileModes.h"
#include "tests/support/ScopedInstall.h"
#include "ui/base/OwnerDrawnTabs.h"

#include "tests/mainwindow/MainWindowSandbox.h"
#include "tests/mainwindow/StubDatabaseView.h"

#include <QAction>
#include <QApplication>
#include <QCommandLinkButton>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

class CommandView : public test::StubDatabaseView
{
public:
    CommandView(const TCurFile& file, QWidget* parent) : StubDatabaseView(new QWidget(parent), file)
    {
        for (const char* name : {"acOpenURL", "acAdd", "acAddCustom"}) {
            auto* action = new QAction(QString::fromLatin1(name), m_widget);
            action->setEnabled(false);
            Actions[QString::fromLatin1(name)] = action;
        }
    }
    bool CanContinueOnSave() override
    {
        ++CloseQuestions;
        return AllowClose;
    }
    void ClosePasswordFile() override { ++*Closes; }
    QAction* Action(const QString& name) const override
    {
        const auto it = Actions.find(name);
        return it == Actions.end() ? nullptr : it->second;
    }
    TInfo2Item* ActiveInfoItem() const override { return Focused; }
    void UseItem(TInfo2Item* entry) override { Used.push_back(entry); }
    void RefreshToolbars() override { ++ToolbarRefreshes; }
    void RefreshSelection() override { ++SelectionRefreshes; }

    std::map<QString, QAction*> Actions;
    TInfo2Item* Focused = nullptr;
    std::vector<TInfo2Item*> Used;
    int ToolbarRefreshes = 0;
    int SelectionRefreshes = 0;
    int CloseQuestions = 0;
    // Outlives the view, which its tab frees.
    int* Closes = nullptr;
    bool AllowClose = true;
};

class FakeOptionsDialog : public IOptionsDialog
{
public:
    explicit FakeOptionsDialog(bool answer, int* runs) : m_answer(answer), m_runs(runs) {}
    bool Execute(QWidget*, int page) override
    {
        ++*m_runs;
        EXPECT_EQ(page, 0);
        return m_answer;
    }

private:
    bool m_answer;
    int* m_runs;
};

class Commands : public MainWindowSandbox
{
protected:
    Commands()
    {
        auto starter = std::make_unique<test::RecordingProcessStarter>();
        m_starter = starter.get();
        m_starterInstall.emplace(SetProcessStarter, std::move(starter));
        m_programFolder = m_sandbox.Path(QStringLiteral("program"));
        QDir().mkpath(m_programFolder);
        OverrideProgramFolder(m_programFolder);
        ProgramOptions.Mode = 0;
        BrowserList().clear();
    }
    ~Commands() override
    {
        CloseWindow();
        OverrideProgramFolder(QString());
        SetDeploymentAddressFile(QString());
        ProgramOptions.Mode = 0;
        BrowserList().clear();
    }

    TfrmMain& CreateWindow()
    {
        TMainWindowServices services;
        services.TrayAvailable = [] { return false; };
        services.SessionEvents =
            std::make_shared<TSessionEvents>(QDBusConnection(QString()), QDBusConnection(QString()));
        services.ViewFactory = [this](const TCurFile& file, QWidget* parent) {
            auto view = std::make_unique<CommandView>(file, parent);
            view->Closes = &m_closes;
            m_view = view.get();
            return view;
        };
        services.StartProgram = [this](const QString& program, const QStringList& arguments) {
            m_started.push_back({program, arguments});
        };
        services.ExternalFilesDialog = [this](bool decrypt) {
            ++m_fileDialogs;
            m_lastDialogDecrypt = decrypt;
            return m_chosenFiles;
        };
        services.OptionsStepTrace = [this](const QString& step) { m_steps << step; };
        services.RatingPrompt = [this] {
            ++m_ratingPrompts;
            return false;
        };
        m_window = std::make_unique<TfrmMain>(std::move(services));
        return *m_window;
    }

    void MakeProgram(const char* name) const
    {
        QFile file(m_programFolder + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // A database tab with its view made current.
    CommandView& OpenView()
    {
        TCurFile record;
        const QString path = m_databases + QStringLiteral("/a.vlte");
        QFile(path).open(QIODevice::WriteOnly);
        record.DisplayFileName = path;
        record.LocalFileName = path;
        record.Location = flLocal;
        record.FileStorageUUID = kLocalStorageLocationUuid;
        m_window->OpenFileObject(record);
        return *m_view;
    }

    bool Visible(const char* name) const
    {
        return m_window->Parts().Menu->Command(QString::fromLatin1(name))->isVisible();
    }

    QStringList TempFolderFiles() const { return QDir(GetTempFolder()).entryList(QDir::Files); }

    struct TStart
    {
        QString Program;
        QStringList Arguments;
    };

    test::TRecordingMessageBoxes m_boxes;
    test::RecordingProcessStarter* m_starter = nullptr;
    std::optional<test::TScopedInstall<IProcessStarter>> m_starterInstall;
    QString m_programFolder;
    CommandView* m_view = nullptr;
    std::vector<TStart> m_started;
    QStringList m_chosenFiles;
    int m_fileDialogs = 0;
    bool m_lastDialogDecrypt = false;
    QStringList m_steps;
    int m_ratingPrompts = 0;
    int m_closes = 0;
};

TEST_F(Commands, EveryMenuOpensFromTheKeyboardWithAltAndItsLetter)
{
    TfrmMain& window = CreateWindow();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int menus = 0;
    for (QAction* item : window.Parts().Menu->MainMenuBar()->actions()) {
        const QString caption = item->text();
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << caption.toStdString() << " has no mnemonic";
        const QChar letter = caption.at(amp + 1).toUpper();
        QTest::keyClick(&window, Qt::Key(letter.unicode()), Qt::AltModifier);
        QCoreApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << caption.toStdString();
        EXPECT_EQ(popup, item->menu()) << caption.toStdString();
        popup->close();
        QCoreApplication::processEvents();
        ++menus;
    }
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
    MakeProgram("svFileTools");
    TfrmMain& window = CreateWindow();
    window.DeferredStart();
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
    QByteArray Content; // empty: no file at all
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
    for (const auto& [name, visible] : before)
        EXPECT_EQ(window.Parts().Menu->Command(name)->isVisible(), visible && !c.Hidden.contains(name))
            << name.toStdString();
    EXPECT_TRUE(window.Parts().Menu->MainMenu(QStringLiteral("mmTools"))->menuAction()->isVisible());
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("acCustomMode"))->isChecked());
    EXPECT_FALSE(Visible("acHelpContents")) << "without help pages no mode shows it";
    EXPECT_FALSE(Visible("acFeedback"));
}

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
    const int selections = view.SelectionRefreshes;
    ProgramOptions.Mode = 1;
    ProgramOptions.Language = 77; // no such language: English instead
    window.Parts().Menu->Command(QStringLiteral("acOptions"))->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(m_steps,
              (QStringList{QStringLiteral("ColorTheme"), QStringLiteral("BringToFront"),
                           QStringLiteral("RecreateDirectories"), QStringLiteral("Clipboard"),
                           QStringLiteral("Language"), QStringLiteral("HotKeys"), QStringLiteral("TopBar"),
                           QStringLiteral("LocalPolicy"), QStringLiteral("CurrentView"), QStringLiteral("ApplyMode"),
                           QStringLiteral("SaveSettings"), QStringLiteral("Locations")}));
    EXPECT_EQ(ProgramOptions.Language, 1);
    EXPECT_EQ(view.SelectionRefreshes, selections + 1);
    EXPECT_FALSE(Visible("acGeneratePassword")) << "the new mode is applied";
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
    EXPECT_TRUE(Visible("acGeneratePassword"));
}

TEST_F(Commands, TheFileToolsGetAPrivateUtf8ListAndTwoArguments)
{
    TfrmMain& window = CreateWindow();
    const QString folder = m_sandbox.Path(QStringLiteral("chosen"));
    QDir().mkpath(folder);
    m_chosenFiles = {folder + QStringLiteral("/b.txt"), folder + QStringLiteral("/Ärger ü.doc"),
                     folder + QStringLiteral("/a")};
    window.Parts().Menu->Command(QStringLiteral("acEncryptExternal"))->trigger();
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].Program, ProgramFolder() + QStringLiteral("svFileTools"));
    ASSERT_EQ(m_started[0].Arguments.size(), 2);
    EXPECT_EQ(m_started[0].Arguments[0], QStringLiteral("-encrypt"));
    const QString listFile = m_started[0].Arguments[1];
    EXPECT_EQ(QFileInfo(listFile).absolutePath() + QLatin1Char('/'), GetTempFolder());
    EXPECT_EQ(test::ModeOf(listFile), 0600);
    QFile file(listFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), (folder + QStringLiteral("/\r\nb.txt\r\nÄrger ü.doc\r\na\r\n")).toUtf8());
    EXPECT_FALSE(m_lastDialogDecrypt);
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
    EXPECT_EQ(m_fileDialogs, 0);
    EXPECT_TRUE(m_started.empty());
    window.Parts().Menu->Command(QStringLiteral("acDecryptExternal"))->trigger();
    EXPECT_EQ(m_fileDialogs, 1);
    ASSERT_EQ(m_started.size(), 1u);
    QFile::remove(m_started[0].Arguments[1]);
    policy.ActionPolicy = TActionPolicy();
}

TEST_F(Commands, OpenUrlWithListsTheBrowsersWhileTheViewCanOpenAndUsesTheChosenOne)
{
    TfrmMain& window = CreateWindow();
    BrowserList() = QStringList{QStringLiteral("<System Default>="), QStringLiteral("Firefox=/usr/bin/firefox"),
                                QStringLiteral("Chromium=/usr/bin/chromium")};
    window.Parts().Menu->UpdateBrowsers();
    CommandView& view = OpenView();
    QMenu* openWith = window.Parts().Menu->Command(QStringLiteral("acOpenURLwith"))->menu();
    ASSERT_NE(openWith, nullptr);
    window.Parts().Menu->UpdateMenuItems();
    EXPECT_TRUE(openWith->actions().isEmpty());
    EXPECT_FALSE(window.Parts().Menu->Command(QStringLiteral("acOpenURLwith"))->isEnabled());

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
    openWith->actions()[2]->trigger();
    ASSERT_EQ(m_starter->Started.size(), 1u);
    EXPECT_EQ(m_starter->Started[0].Program, QStringLiteral("/usr/bin/chromium"));
    EXPECT_TRUE(m_starter->Started[0].Arguments.contains(QStringLiteral("https://example.org/login")));
    EXPECT_EQ(view.Used, std::vector<TInfo2Item*>{entry});
    ForgetLaunchedEntry(entry);
}

TEST_F(Commands, TheViewTogglesWriteTheirOptionsAndShowOrHideTheBarAndPanes)
{
    TfrmMain& window = CreateWindow();
    CommandView& view = OpenView();
    ProgramOptions.StatusbarVisible = true;
    ProgramOptions.Details = true;
    window.Parts().Menu->RefreshToolbars();
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("acShowStatusbar"))->isChecked());
    const int refreshes = view.ToolbarRefreshes;
    window.Parts().Menu->Command(QStringLiteral("acShowStatusbar"))->trigger();
    EXPECT_FALSE(ProgramOptions.StatusbarVisible);
    EXPECT_TRUE(window.statusBar()->isHidden());
    EXPECT_FALSE(window.Parts().Menu->Command(QStringLiteral("acShowStatusbar"))->isChecked());
    EXPECT_FALSE(
        dmStorage().SettingsFile().ReadBool(QStringLiteral("Options"), QStringLiteral("StatusbarVisible"), true));
    window.Parts().Menu->Command(QStringLiteral("acShowDetails"))->trigger();
    EXPECT_FALSE(ProgramOptions.Details);
    EXPECT_FALSE(dmStorage().SettingsFile().ReadBool(QStringLiteral("View"), QStringLiteral("Details"), true));
    EXPECT_EQ(view.ToolbarRefreshes, refreshes + 2);
    window.Parts().Menu->Command(QStringLiteral("acLargeIcons"))->trigger();
    EXPECT_EQ(ProgramOptions.ToolbarIconSize, 2);
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("acLargeIcons"))->isChecked());
    EXPECT_FALSE(window.Parts().Menu->Command(QStringLiteral("acMediumIcons"))->isChecked());
    window.Parts().Menu->Command(QStringLiteral("acShowStatusbar"))->trigger();
    EXPECT_FALSE(window.statusBar()->isHidden());
    ProgramOptions.Details = true;
    ProgramOptions.ToolbarIconSize = 1;
}

TEST_F(Commands, WithTheShippedStandInsTheirCommandsSayTheyAreNotAvailableYet)
{
    TfrmMain& window = CreateWindow();
    for (const char* name : {"acOptions", "acGeneratePassword", "acBrowser", "acConnectToServer"}) {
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
    CloseWindow();

    const QString ini = m_sandbox.Path(QStringLiteral("addresses.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Addresses]\nSupportCenter=https://support.example/\n");
    file.close();
    SetDeploymentAddressFile(ini);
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
        QFile desktop(data + QStringLiteral("/applications/firefox.desktop"));
        ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
        desktop.write("[Desktop Entry]\nType=Application\nName=Firefox\nCategories=Network;WebBrowser;\nExec=\"" +
                      firefox.toUtf8() + "\" %u\nIcon=:/svg/PROGRAM.svg\n");
    }
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_DATA_DIRS", m_sandbox.Path(QStringLiteral("none")).toUtf8());
    TfrmMain& window = CreateWindow();
    qputenv("XDG_DATA_HOME", previousHome);
    qputenv("XDG_DATA_DIRS", previousDirs);
    ASSERT_TRUE(BrowserList().contains(QStringLiteral("Firefox=") + firefox)) << BrowserList().join(" ").toStdString();
    EXPECT_FALSE(window.Parts().Menu->Command(QStringLiteral("miFirefox"))->icon().isNull());
    EXPECT_TRUE(window.Parts().Menu->Command(QStringLiteral("miChrome"))->icon().isNull()) << "no such browser";
    const auto firefoxAction =
        std::find_if(window.Parts().Menu->BrowserActions().begin(), window.Parts().Menu->BrowserActions().end(),
                     [](const QAction* action) { return action->statusTip() == "Firefox"; });
    ASSERT_NE(firefoxAction, window.Parts().Menu->BrowserActions().end());
    EXPECT_FALSE((*firefoxAction)->icon().isNull());
}

TEST_F(Commands, TheUpdaterStartsFromTheProgramFolderWithoutArguments)
{
    MakeProgram("svUpdater");
    TfrmMain& window = CreateWindow();
    ASSERT_TRUE(window.Parts().Menu->Command(QStringLiteral("acUpdateManager"))->isEnabled());
    m_started.clear();
    window.Parts().Menu->Command(QStringLiteral("acUpdateManager"))->trigger();
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].Program, ProgramFolder() + QStringLiteral("svUpdater"));
    EXPECT_TRUE(m_started[0].Arguments.isEmpty());
}

TEST_F(Commands, ExitClosesEvenWhenClosingWouldMinimise)
{
    ProgramOptions.CloseAsMinimize = true;
    TfrmMain& window = CreateWindow();
    window.show();
    window.Parts().Menu->Command(QStringLiteral("acExit"))->trigger();
    EXPECT_FALSE(window.isVisible());
    ProgramOptions.CloseAsMinimize = false;
}

TEST_F(Commands, AClickOnANotificationWithTagThreeRestoresTheWindowWhileItLives)
{
    TfrmMain& window = CreateWindow();
    window.hide();
    NotificationClicked(3);
    EXPECT_TRUE(window.isVisible());
    window.hide();
    CloseWindow();
    EXPECT_NO_THROW(NotificationClicked(3)) << "the handler went with the window";
}

TEST_F(Commands, TheTrayMenuAndTheOptionsButtonCarryTheWorkingCommands)
{
    int runs = 0;
    test::TScopedInstall<IOptionsDialog> dialog(SetOptionsDialog, std::make_unique<FakeOptionsDialog>(false, &runs));
    TfrmMain& window = CreateWindow();
    for (const char* name : {"acOptions", "acGeneratePassword", "acAbout"}) {
        QAction* command = window.Parts().Menu->Command(QString::fromLatin1(name));
        EXPECT_TRUE(window.Parts().Tray->TrayMenu()->actions().contains(command)) << name;
        EXPECT_TRUE(window.TitleBarButtons()[0]->menu()->actions().contains(command)) << name;
        EXPECT_TRUE(command->isEnabled() && command->isVisible()) << name;
    }
    window.TitleBarButtons()[0]->menu()->actions()[1]->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(Commands, TheTitleButtonsCarryTheWhiteHeaderPicturesRebuiltForTheDpi)
{
    TfrmMain& window = CreateWindow();
    ASSERT_EQ(window.SVGHeader().size(), 6u);
    const QImage lock = window.TitleBarButtons()[1]->icon().pixmap(16, 16).toImage();
    int white = 0, other = 0;
    for (int y = 0; y < lock.height(); ++y)
        for (int x = 0; x < lock.width(); ++x) {
            const QColor pixel = lock.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            (pixel.red() > 250 && pixel.green() > 250 && pixel.blue() > 250 ? white : other)++;
        }
    EXPECT_GT(white, 0);
    EXPECT_EQ(other, 0);
    window.FormAfterMonitorDpiChanged();
    EXPECT_EQ(window.SVGHeader().size(), 6u);
    EXPECT_FALSE(window.TitleBarButtons()[2]->icon().isNull());
}

TEST_F(Commands, ALogOffWithTheUserThereAsksTheViewsAndARefusalCancelsIt)
{
    ProgramOptions.CloseAsMinimize = true;
    TfrmMain& window = CreateWindow();
    CommandView& view = OpenView();
    view.AllowClose = false;
    EXPECT_FALSE(window.CommitDataRequest(true)) << "the view kept its unsaved changes";
    EXPECT_EQ(view.CloseQuestions, 1) << "closing as minimise does not stand in the way of a log-off";
    EXPECT_EQ(window.PageControl1()->count(), 2);
    EXPECT_FALSE(window.isMinimized());
    view.AllowClose = true;
    EXPECT_TRUE(window.CommitDataRequest(true));
    EXPECT_EQ(m_closes, 1);
    EXPECT_EQ(window.PageControl1()->count(), 1);
    ProgramOptions.CloseAsMinimize = false;
}

TEST_F(Commands, TheAboutBoxShowsTheVersionAs64BitAndHasNoOwnerWhileTheWindowIsHidden)
{
    TfrmMain& window = CreateWindow();
    QWidget* owner = reinterpret_cast<QWidget*>(1);
    QString version;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        owner = about->parentWidget();
        version = static_cast<TfrmAbout*>(about)->VersionText();
        EXPECT_TRUE(IsInModalState());
        about->accept();
    });
    window.hide();
    ShowAboutDialog(&window);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(version, QStringLiteral("Program version: ") + GetProgramVersion() + QStringLiteral(" (64-bit)"));
    EXPECT_FALSE(IsInModalState());
}

class RatingPrompt : public Commands
{
protected:
    TRatingLinks AllLinks() const
    {
        TRatingLinks links;
        links.Capterra = QStringLiteral("https://reviews.example/capterra");
        links.Trustpilot = QStringLiteral("https://reviews.example/trustpilot");
        links.Support = QStringLiteral("https://support.example/sv");
        links.Firefox = QStringLiteral("https://addons.example/firefox");
        links.Chrome = QStringLiteral("https://addons.example/chrome");
        links.Edge = QStringLiteral("https://addons.example/edge");
        return links;
    }
};

TEST_F(RatingPrompt, NextWaitsForARatingAndEightLeadsToSupportNineToReviews)
{
    TfrmRatingPrompt prompt(AllLinks(), {});
    prompt.show();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(1));
    EXPECT_FALSE(prompt.btnNext()->isEnabled());
    EXPECT_FALSE(prompt.btnBack()->isEnabled());
    EXPECT_EQ(prompt.btnNext()->text(), QStringLiteral("Next >"));
    QTest::mouseClick(prompt.RatingButton(8), Qt::LeftButton);
    ASSERT_TRUE(prompt.btnNext()->isEnabled());
    prompt.btnNext()->click();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(3));
    EXPECT_EQ(prompt.btnNext()->text(), QStringLiteral("Finish"));
    EXPECT_TRUE(prompt.btnBack()->isEnabled());
    prompt.btnBack()->click();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(1));
    QTest::mouseClick(prompt.RatingButton(9), Qt::LeftButton);
    prompt.btnNext()->click();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(2));
    prompt.btnBack()->click();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(1));
    prompt.btnNext()->click();
    prompt.btnNext()->click();
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    EXPECT_FALSE(prompt.Result()) << "no link was followed";
}

TEST_F(RatingPrompt, CancelAfterAFollowedLinkStillAnswersTrue)
{
    const QString firefox = m_programFolder + QStringLiteral("/firefox");
    MakeProgram("firefox");
    TfrmRatingPrompt prompt(AllLinks(), {QStringLiteral("Firefox=") + firefox});
    prompt.show();
    QTest::mouseClick(prompt.RatingButton(10), Qt::LeftButton);
    prompt.btnNext()->click();
    prompt.LinkButton(QStringLiteral("btnFirefox"))->click();
    prompt.LinkButton(QStringLiteral("btnCapterra"))->click();
    EXPECT_TRUE(prompt.isVisible()) << "the prompt stays open";
    ASSERT_EQ(m_starter->Started.size(), 2u);
    EXPECT_EQ(m_starter->Started[0].Program, firefox);
    EXPECT_EQ(m_starter->Started[0].Arguments, QStringList{QStringLiteral("https://addons.example/firefox")});
    EXPECT_EQ(m_starter->Started[1].Program, QStringLiteral("xdg-open"));
    EXPECT_EQ(m_starter->Started[1].Arguments, QStringList{QStringLiteral("https://reviews.example/capterra")});
    prompt.btnCancel()->click();
    EXPECT_EQ(prompt.result(), QDialog::Rejected);
    EXPECT_TRUE(prompt.Result());
}

TEST_F(RatingPrompt, WithTheShippedEmptyAddressesEveryLinkButtonIsHidden)
{
    TfrmRatingPrompt prompt(TRatingLinks::FromDeployment(), {});
    prompt.show();
    for (const char* name : {"btnCapterra", "btnFirefox", "btnChrome", "btnEdge", "btnTrustpilot", "btnSupport"})
        EXPECT_TRUE(prompt.LinkButton(QString::fromLatin1(name))->isHidden()) << name;
}

TEST_F(RatingPrompt, ALinkWithoutAnAddressIsHidden)
{
    TRatingLinks links = AllLinks();
    links.Edge.clear();
    links.Trustpilot.clear();
    TfrmRatingPrompt prompt(links, {});
    prompt.show();
    QTest::mouseClick(prompt.RatingButton(10), Qt::LeftButton);
    prompt.btnNext()->click();
    EXPECT_FALSE(prompt.LinkButton(QStringLiteral("btnEdge"))->isVisible());
    EXPECT_FALSE(prompt.LinkButton(QStringLiteral("btnTrustpilot"))->isVisible());
    EXPECT_TRUE(prompt.LinkButton(QStringLiteral("btnChrome"))->isVisible());
    EXPECT_EQ(prompt.LinkButton(QStringLiteral("btnChrome"))->toolTip(), links.Chrome);
}

TEST_F(RatingPrompt, ATopRatingWithoutReviewSitesLeadsToSupport)
{
    TRatingLinks links;
    links.Support = QStringLiteral("https://support.example/sv");
    TfrmRatingPrompt prompt(links, {});
    prompt.show();
    QTest::mouseClick(prompt.RatingButton(10), Qt::LeftButton);
    prompt.btnNext()->click();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(3));
}

} // namespace
} // namespace sv
