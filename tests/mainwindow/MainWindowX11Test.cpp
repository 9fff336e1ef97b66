/*
 * Runs the main window on a real X server and checks what only a screen can show: hiding into a
 * tray, the state the window manager records, global keys held by another client, and pictures of
 * the windows and dialogs. MainWindowX11 builds windows around the OpenView stub, while
 * LockInPlaceX11 takes its window and databases from the shared lock-in-place fixture. Most steps
 * are asynchronous, so the tests wait for exposure, activation or a property before they look.
 * Tests that change ProgramOptions.Mode set it back to 0, because the options are global.
 */
#include "mainwindow/HotKeyAction.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/MainWindowTray.h"

#include "mainwindow/RatingPrompt.h"
#include "mainwindow/commands/AboutBox.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/globals/KeyNames.h"
#include "services/options/ProgramOptions.h"
#include "services/ui/OptionsDialog.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedInstall.h"
#include "ui/options/OptionsForm.h"
#include "ui_OptionsForm.h"

#include "core/model/PassFile.h"
#include "mainwindow/SessionEvents.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Properties.h"
#include "services/settings/StorageLocationIds.h"
#include "tests/mainwindow/LockInPlaceFixture.h"
#include "tests/mainwindow/MainWindowSandbox.h"
#include "tests/mainwindow/StubDatabaseView.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11WindowManager.h"
#include "ui/widgets/TaskDialog.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

// A database tab that shows a named file as open.
class OpenView : public test::StubDatabaseView
{
public:
    OpenView(const TCurFile& file, QWidget* parent) : StubDatabaseView(new QWidget(parent), file) {}
    bool IsLocked() const override { return m_locked; }
    // The working file counts as present exactly while the view is unlocked, so LockView changes
    // both answers at once. Nothing in this class unlocks it again.
    bool HasWorkingFile() const override { return !m_locked; }
    void PasswordPrompt(const TCurFile& file) override { m_file = file; }
    void LockView() override { m_locked = true; }

    bool m_locked = false;
};

class MainWindowX11 : public MainWindowSandbox
{
protected:
    // Qt reads this variable when the application object is constructed, so it has to be set
    // before that happens. Setting it later would leave the platform as it was.
    static void SetUpTestSuite() { qputenv("QT_QPA_PLATFORM", "xcb"); }

    // Tests that must run without a tray pass a function that returns false. The tray test leaves
    // the argument empty and starts a real tray program beforehand.
    TfrmMain& CreateWindow(std::function<bool()> trayAvailable = {})
    {
        TMainWindowServices services;
        services.ViewFactory = [](const TCurFile& file, QWidget* parent) {
            return std::make_unique<OpenView>(file, parent);
        };
        services.TrayAvailable = std::move(trayAvailable);
        services.SessionEvents =
            std::make_shared<TSessionEvents>(QDBusConnection(QString()), QDBusConnection(QString()));
        m_window = std::make_unique<TfrmMain>(std::move(services));
        return *m_window;
    }

    TCurFile Record(const QString& display, const QString& local)
    {
        // Both paths get an empty file on disk, so the record points at files that exist. Opening
        // for writing also empties a file that is already there.
        for (const QString& path : {display, local}) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
        }
        TCurFile record;
        record.DisplayFileName = display;
        record.LocalFileName = local;
        record.Location = flLocal;
        record.FileStorageUUID = kLocalStorageLocationUuid;
        return record;
    }

    // Keeps the picture; the controls must lie inside the window with their texts fitting.
    static void Keep(QWidget& widget, const char* name) { test::KeepPicture(widget, QString::fromLatin1(name)); }

    // The screen under the window and its open menu: a grab of the window alone leaves the pop-up out.
    static void KeepWithMenu(QWidget& window, QMenu& menu, const char* name)
    {
        // A failed ASSERT in this helper leaves only the helper, and the calling test goes on. The
        // pop-up is a window of its own, so its exposure is waited for separately from the main
        // window's.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        // Both rectangles are in screen coordinates, so their union covers the part of the menu
        // that hangs outside the window as well.
        const QImage image = test::GrabScreenWhenDrawn(window.frameGeometry().united(menu.geometry()));
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
        EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/%1.png").arg(QLatin1StringView(name))));
    }
};

TEST_F(MainWindowX11, WithATrayTheIconsHintNamesTheLocalFile)
{
    QProcess trayer;
    trayer.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom")});
    ASSERT_TRUE(trayer.waitForStarted());
    // A started process is not yet a tray: it has to announce itself on the X server first. The
    // window is made only after that, so that it finds the tray from the beginning.
    ASSERT_TRUE(test::WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, std::chrono::seconds(10)));

    TfrmMain& window = CreateWindow();
    window.OpenFileObject(
        Record(m_databases + QStringLiteral("/Team.vltd"), m_databases + QStringLiteral("/copy.vltd")));
    EXPECT_TRUE(window.Parts().Tray->TrayIconOf()->isVisible());
    // The two file names differ on purpose. The hint must show copy.vltd, the local file, and not
    // Team.vltd, the display name.
    EXPECT_EQ(window.Parts().Tray->TrayIconOf()->toolTip(), QStringLiteral("Sentrova Vault 19\r\ncopy.vltd"));
    window.Parts().Commands->Window().acLockAllExecute();
    EXPECT_FALSE(window.isVisible()) << "hidden into the tray";
    window.Restore();
    EXPECT_TRUE(window.isVisible());
    // The window goes first, while the tray that holds its icon is still running; only then is the
    // tray program stopped.
    CloseWindow();
    trayer.terminate();
    trayer.waitForFinished();
}

class LockInPlaceX11 : public test::LockInPlaceFixture
{
protected:
    static void SetUpTestSuite() { qputenv("QT_QPA_PLATFORM", "xcb"); }

    // The window manager's WM_STATE of the window: 1 normal, 3 iconic, 0 while it has none.
    static unsigned long WmState(const QWidget& window)
    {
        // A connection of its own reads what the server holds at this moment, independent of what
        // Qt believes about the window.
        const x11::TX11Display display;
        const x11::TX11Atom state = x11::Intern(display, "WM_STATE");
        // The property's type bears the same name as the property, so the one atom is passed for
        // both. The state is the first item; an empty list means that no manager has set the
        // property yet.
        const std::vector<unsigned long> items = x11::ReadLongProperty(display, window.winId(), state, state, 2);
        return items.empty() ? 0 : items.front();
    }
};

// Under a window manager with no tray and no task bar a minimised window has no way back.
TEST_F(LockInPlaceX11, WithoutATrayCtrlLLocksInPlaceAndTheWindowStaysNormal)
{
    constexpr unsigned long kNormalState = 1;
    TfrmMain& window = CreateWindow(false);
    window.resize(1000, 640);
    window.move(20, 20);
    window.showNormal();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    OpenDatabases({"Home.vlte", "Work.vlte"});
    ASSERT_NE(View(2)->WorkingFile(), nullptr);
    // The manager sets the state some time after the window is shown. Without this wait the later
    // check could read 0 and fail for the wrong reason.
    ASSERT_TRUE(test::WaitUntil([&] { return WmState(window) == kNormalState; }));

    // The key press goes through the window's shortcut handling, so the binding of Ctrl+L is
    // tested along with the locking.
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Whatever the window asked the manager for has been handled once it answers a later request.
    QGuiApplication::sync();
    ASSERT_TRUE(test::WaitForWindowManager());
    // Delivers what is still queued for the widgets, so that the checks below see the settled
    // state.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(WmState(window), kNormalState);
    EXPECT_FALSE(window.isMinimized());
    ExpectEveryTabLockedWithThePasswordFocused();
    // Work.vlte was opened last and sits in tab 2, so the focus belongs in that tab's password
    // field and not in the one of tab 1.
    EXPECT_EQ(QApplication::focusWidget(), View(2)->LoginFrameLocal()->PasswordEdit());
    // What the screen shows, frame included, once the locked tabs are painted.
    window.repaint();
    // repaint() draws at once instead of queueing an update, and sync() waits until the server has
    // dealt with it. Otherwise the grab could still catch the tabs as they looked before locking.
    QGuiApplication::sync();
    const QRect area = window.frameGeometry();
    // Window 0 stands for the whole screen, which is why the frame drawn by the window manager is
    // in the picture. A grab of the widget would leave it out.
    const QImage screen = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    ASSERT_FALSE(screen.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(screen.save(QStringLiteral(SV_ARTIFACT_DIR "/mainwindow-locked-without-tray.png")));
}

// The number of colours inside the area of the picture: a blank or unpainted area has one or two.
int ColoursIn(const QImage& picture, const QRect& area)
{
    QSet<QRgb> colours;
    // The area is cut to the picture, so no pixel outside it is read. If nothing is left, the
    // loops do not run and the result is 0. A row of red, red and blue gives 2.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            colours.insert(picture.pixel(x, y));
    return static_cast<int>(colours.size());
}

// The program's own database view in the tab, below the title panel: neither may come out blank.
TEST_F(LockInPlaceX11, ScreenshotsOfTheWindowWithItsTitlePanelAndOfTheTaskDialog)
{
    TfrmMain& window = CreateWindow(false, true);
    window.resize(1000, 640);
    window.Restore();
    OpenDatabases({"Family.vlte"});
    TMainView* view = View(1);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->WorkingFile(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage picture = test::KeepPicture(window, QStringLiteral("mainwindow-title-panel"));
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(view->isVisible());
    EXPECT_FALSE(view->LoginFrameLocal()->isVisible()) << "the database is open";
    // Gives the part's rectangle in window coordinates, the same ones the picture uses. A part 40
    // pixels below the window's top left corner, 1000 wide and 600 high, becomes QRect(0, 40,
    // 1000, 600).
    const auto areaOf = [&window](const QWidget* part) { return QRect(part->mapTo(&window, QPoint()), part->size()); };
    EXPECT_TRUE(window.HeaderBand()->isVisible());
    // Smoothed text and icons bring in many shades, so a drawn area passes 8 easily, while a blank
    // one stays at one or two.
    EXPECT_GT(ColoursIn(picture, areaOf(window.HeaderBand())), 8) << "the title panel is drawn";
    EXPECT_GT(ColoursIn(picture, areaOf(view)), 8) << "the database's tab shows its view";

    TTaskDialog dialog;
    dialog.Title = QStringLiteral("Open a local copy of a server database");
    dialog.Text = QStringLiteral("This is a local copy of a database from the Sentrova Vault Server.");
    dialog.MainIcon = QMessageBox::Warning;
    dialog.CommonButtons = QMessageBox::Cancel;
    dialog.Buttons = {{QStringLiteral("Open Anyway"), 6}, {QStringLiteral("Open in Offline Mode"), 11}};
    // The same number as beside "Open Anyway" in the list above, which makes that button the
    // default one.
    dialog.DefaultResult = 6;
    dialog.VerificationText = QStringLiteral("Do not show this message again");
    auto box = dialog.Build(&window);
    // show() returns at once, so the picture can be taken; running the box modally would hold the
    // test here.
    box->show();
    test::KeepPicture(*box, QStringLiteral("task-dialog"));
    EXPECT_TRUE(box->checkBox()->isVisible());
}

TEST_F(MainWindowX11, ScreenshotsOfTheTwelveOptionCardsAndTheBeginnerForm)
{
    TfrmMain& window = CreateWindow([] { return false; });
    window.Restore();
    {
        // The block destroys this dialog before the mode changes, and the beginner form below
        // comes from a new dialog built under the new mode.
        TfrmOptions dialog(window.OptionsDialogHost(), &window);
        dialog.OptionsToControls();
        dialog.show();
        for (int card = 0; card < 12; ++card) {
            dialog.ShowCard(card);
            // Lets the newly chosen card be laid out and painted before its picture is taken.
            QCoreApplication::processEvents();
            // The number is padded to two digits, so card 3 is kept as options-card-03 and the
            // pictures sort in card order up to options-card-11. The temporary byte array lives
            // until Keep returns, so its pointer stays valid for the call.
            Keep(dialog, QStringLiteral("options-card-%1").arg(card, 2, 10, QLatin1Char('0')).toLatin1().constData());
        }
    }
    ProgramOptions.Mode = 1;
    {
        TfrmOptions dialog(window.OptionsDialogHost(), &window);
        dialog.OptionsToControls();
        dialog.show();
        Keep(dialog, "options-beginner");
        EXPECT_TRUE(dialog.Form()->pnlBeginner->isVisible());
    }
    ProgramOptions.Mode = 0;
}

// Accepts at once without changing anything.
class AcceptingOptionsDialog : public IOptionsDialog
{
public:
    // True stands for OK, so the options command carries on with what it does after a confirmed
    // dialog, here with unchanged keys.
    bool Execute(QWidget*, int) override { return true; }
};

TEST_F(MainWindowX11, AHotKeyAnotherClientHoldsIsShownAsNotRegisteredAndNamedAfterOk)
{
    // Another client of the X server takes the main window's key first.
    TGlobalHotKeys other([](int) {});
    ASSERT_TRUE(other.IsAvailable());
    // X11 grants a key combination to one client at a time. This registration therefore has to
    // come before the window is created, or the window would win the key.
    ASSERT_TRUE(other.RegisterGlobalHotKey(ProgramOptions.GlobalHotkey, 1));
    TfrmMain& window = CreateWindow([] { return false; });
    std::size_t slot = 0;
    // Looks up the key's position by comparing member pointers, so the test does not depend on the
    // order of the table. The table must contain GlobalHotkey, as only that match ends the loop.
    while (MainWindowHotKeys[slot].Shortcut != &TProgramOptions::GlobalHotkey)
        ++slot;
    EXPECT_FALSE(window.Parts().HotKeys->RegisteredHotKeys()[slot]);
    {
        TfrmOptions dialog(window.OptionsDialogHost(), &window);
        dialog.OptionsToControls();
        EXPECT_EQ(dialog.Form()->lblStateGlobalHotKey->text(), QStringLiteral("Not registered"));
        // The second key is free. It shows that the label reports each key by itself and that the
        // window's registration works in general.
        EXPECT_EQ(dialog.Form()->lblStateGlobalTopbar->text(), QStringLiteral("Registered"));
    }
    test::TRecordingMessageBoxes boxes;
    const test::TScopedInstall<IOptionsDialog> accept(SetOptionsDialog, std::make_unique<AcceptingOptionsDialog>());
    window.Parts().Commands->Tools().acOptionsExecute();
    // One message for the whole OK, naming the key that is taken and leaving out the one that was
    // registered.
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(ShortCutToText(ProgramOptions.GlobalHotkey)))
        << boxes.Texts()[0].toStdString();
    EXPECT_FALSE(boxes.Texts()[0].contains(ShortCutToText(ProgramOptions.GlobalTopbar)));
    other.UnregisterGlobalHotKey(1);
    CloseWindow();
}

TEST_F(MainWindowX11, ScreenshotsOfTheMainMenuInExpertAndBeginnerMode)
{
    TfrmMain& window = CreateWindow([] { return false; });
    window.resize(1000, 640);
    window.move(20, 20);
    window.Restore();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const auto& [mode, name] : {std::pair{0, "main-menu-expert"}, std::pair{1, "main-menu-beginner"}}) {
        ProgramOptions.Mode = mode;
        // Changing the option alone does not alter the menus that already exist; ApplyMode carries
        // the new mode over to them. The menu is opened only afterwards.
        window.Parts().Menu->ApplyMode();
        QCoreApplication::processEvents();
        QMenu* view = window.Parts().Menu->MainMenu(QStringLiteral("mmView"));
        // Opens the menu below its title without a modal loop, so the test keeps running and can
        // photograph it.
        window.Parts().Menu->MainMenuBar()->setActiveAction(view->menuAction());
        KeepWithMenu(window, *view, name);
        // Closed before the next round, so that ApplyMode does not change a menu that is still
        // open.
        view->close();
        QCoreApplication::processEvents();
    }
    ProgramOptions.Mode = 0;
}

TEST_F(MainWindowX11, ScreenshotsOfTheAboutBoxAndTheThreeCardsOfTheRatingPrompt)
{
    TfrmAbout about;
    about.show();
    Keep(about, "about-box");
    about.close();

    TRatingLinks links;
    links.Capterra = QStringLiteral("https://reviews.example/capterra");
    links.Trustpilot = QStringLiteral("https://reviews.example/trustpilot");
    links.Support = QStringLiteral("https://support.example/sentrova-vault");
    links.Firefox = QStringLiteral("https://addons.example/firefox/sentrova-vault");
    links.Chrome = QStringLiteral("https://addons.example/chrome/sentrova-vault");
    links.Edge = QStringLiteral("https://addons.example/edge/sentrova-vault");
    TfrmRatingPrompt prompt(links, {});
    prompt.show();
    // The chosen score decides where Next leads. After 7 the first card is still showing, 10 and
    // Next lead to card 2, and after Back a 5 and Next lead to card 3.
    prompt.RatingButton(7)->click();
    Keep(prompt, "rating-card1");
    prompt.RatingButton(10)->click();
    prompt.btnNext()->click();
    Keep(prompt, "rating-card2");
    prompt.btnBack()->click();
    prompt.RatingButton(5)->click();
    prompt.btnNext()->click();
    Keep(prompt, "rating-card3");
}

} // namespace
} // namespace sv
