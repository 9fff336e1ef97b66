/*
 * Runs the top bar on Qt's offscreen platform against a fake host, a fake database view and a
 * made-up list of monitors. A test sets the global ProgramOptions and the answers of the fakes,
 * builds a bar, calls it or triggers one of its actions, and then compares widget states, geometry
 * or the logs. The view and the host keep separate logs, so a test sees the order of calls within
 * each but not between the two. Changed options reach an existing bar through LoadToolbar or
 * ApplyOptions. The first tests need no widgets and check the text, layout and width helpers
 * directly.
 */
#include "mainwindow/topbar/TopBar.h"

#include "core/model/PassFile.h"
#include "mainwindow/topbar/TopBarLayout.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/mainwindow/StubDatabaseView.h"
#include "tests/mainwindow/TopBarFixture.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/ModelItems.h"
#include "tests/support/TestApplication.h"
#include "ui/widgets/FormPlacement.h"
#include "ui/widgets/deskbar/MonitorDevices.h"
#include "ui_TopBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The result has exactly the requested length. A longer text keeps Length - 3 characters before
// the three dots: sixteen letters cut to 10 leave seven plus "...", and "<USER>" cut to 4 leaves
// just "<". A text of exactly that length is left alone, and an empty one becomes all spaces.
TEST(FitButtonText, PadsShortTextsAndCutsLongOnes)
{
    struct Case
    {
        const char* Text;
        int Length;
        const char* Fitted;
    } cases[] = {
        {"alice", 10, "alice     "},
        {"abcdefghijklmnop", 10, "abcdefg..."},
        {"exactly10!", 10, "exactly10!"},
        {"<USER>", 4, "<..."},
        {"", 4, "    "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitButtonText(QString::fromLatin1(c.Text), c.Length), QLatin1String(c.Fitted)) << c.Text;
}

TEST(TopBarLayout, DefaultShowsItsButtonsInSlotOrderAndModeOneDropsTheTAN)
{
    // These are button tags, not slot indexes. The two differ: tag 11 is in this row, yet slot 11
    // holds the TAN button, which is hidden by default.
    const std::vector<int> standard{6, 7, 8, 11, 14, 17, 18, 19, 20, 21};
    EXPECT_EQ(VisibleTopBarButtons(BuiltInTopBarLayout(), 0), standard);
    TTopBarLayout layout = BuiltInTopBarLayout();
    layout[11].Visible = true; // the TAN button
    layout[14] = {25, true};   // names no button
    // Showing slot 11 adds one button, while tag 25 is skipped although its slot is visible, so
    // the row has 11 buttons instead of 10.
    EXPECT_EQ(VisibleTopBarButtons(layout, 0).size(), standard.size() + 1);
    EXPECT_EQ(VisibleTopBarButtons(layout, 1), standard);
    // A tag named twice stands where its last slot puts it.
    layout = BuiltInTopBarLayout();
    // Tag 6 normally comes first. Named again in slot 24 it moves to the end, and 7 becomes the
    // first button.
    layout[24] = {6, true};
    EXPECT_EQ(VisibleTopBarButtons(layout, 0).back(), 6);
    EXPECT_EQ(VisibleTopBarButtons(layout, 0).front(), 7);
}

TEST(TopBarLayout, BoxWidthsOutsideTheirRangeReadAsTheDefault)
{
    // Both ends, 100 and 800, are valid. A value outside is not clamped to the nearer end but
    // replaced by 250, so 99 and 801 give the same width.
    for (auto [option, width] : {std::pair{100, 100}, {800, 800}, {99, 250}, {801, 250}, {-5, 250}, {420, 420}})
        EXPECT_EQ(TopBarBoxWidth(option), width) << option;
}

// A database tab whose save succeeds or fails as told, recording what the bar asked of it.
class FakeView : public test::StubDatabaseView
{
public:
    explicit FakeView(std::vector<std::string>& log) : Log(log) {}
    // Only reports the prepared answer; it neither saves nor clears IsModified, so a later
    // "discard" in the log must come from the bar itself.
    bool CanContinueOnSave() override
    {
        Log.push_back("ask");
        return ContinueAnswer;
    }
    bool Modified() const override { return IsModified; }
    bool SaveChanges() override
    {
        Log.push_back("save");
        // A failed save leaves the view modified, which lets a test check that the changes were
        // not dropped.
        IsModified = !SaveWorks;
        return SaveWorks;
    }
    void DiscardModified() override
    {
        Log.push_back("discard");
        IsModified = false;
    }

    bool IsModified = false;
    bool SaveWorks = true;
    bool ContinueAnswer = true;
    std::vector<std::string>& Log;
};

// Records each request instead of acting on it, so the bar lives on after "close" or "minimise"
// and can be triggered again. RunCommand logs the name it is given, the other calls a fixed word.
class FakeHost : public test::StubTopBarHost
{
public:
    using StubTopBarHost::StubTopBarHost;
    void RunCommand(const QString& name) override { Log.push_back(name.toStdString()); }
    void NormalMode() override { Log.push_back("normal"); }
    void SelectHomeTab() override { Log.push_back("home"); }
    void MinimizeApplication() override { Log.push_back("minimise"); }
    void CloseMainWindow() override { Log.push_back("close"); }
    int AutomationClients() const override { return Clients; }

    std::vector<std::string> Log;
    int Clients = 0;
};

using test::ShownButtons;

class TopBar : public ::testing::Test, protected test::TopBarSandbox<FakeHost>
{
protected:
    static void SetUpTestSuite()
    {
        // Qt picks its platform plugin when the application object is created, so the variable has
        // to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
    void SetUp() override
    {
        // The lambda reads Monitors at every call, so a test can replace the list halfway and the
        // next query sees the new one.
        SetMonitorSource([this] { return Monitors; });
    }
    // The source captures this fixture, and GoogleTest destroys the fixture after each test; left
    // installed, it would read a dead object.
    void TearDown() override { SetMonitorSource({}); }

    // Declared before view, which keeps a reference to it.
    std::vector<std::string> viewLog;
    FakeView view{viewLog};
    // DP-1's work area is 40 pixels shorter than its full rectangle, so a test can tell which of
    // the two the bar respects.
    TMonitorDeviceInfoArray Monitors{{"DP-1", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true},
                                     {"DP-2", QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1080), false}};
};

TEST_F(TopBar, DefaultLayoutShowsTheStandardButtonsAndModeOneNeverTheTAN)
{
    TfrmTopBar bar(host, false);
    EXPECT_EQ(ShownButtons(bar), QStringList({"tbModify", "tbUser", "tbPass", "tbCustomFields", "tbOpenURL",
                                              "tbAutocomlte", "tbRestore", "tbLock", "tbMinimize", "tbClose"}));
    ProgramOptions.TopBarLayout[11].Visible = true;
    ProgramOptions.Mode = 1;
    bar.LoadToolbar();
    // isHidden reflects the button's own state. isVisible would be false for every button here,
    // because the bar itself is never shown.
    EXPECT_TRUE(bar.Form().tbTAN->isHidden());
    ProgramOptions.Mode = 0;
    bar.LoadToolbar();
    EXPECT_FALSE(bar.Form().tbTAN->isHidden());
    const QStringList shown = ShownButtons(bar);
    // The TAN button takes the place its slot gives it, right after the custom fields, and is not
    // appended at the end.
    EXPECT_EQ(shown.indexOf("tbTAN"), shown.indexOf("tbCustomFields") + 1);
    // Saving writes the row's order back, so that it loads the same.
    bar.SaveToolbar();
    ProgramOptions.TopBarLayout[0] = {1, false};
    bar.LoadToolbar();
    EXPECT_EQ(ShownButtons(bar), shown);
}

TEST_F(TopBar, DefaultSizeBeforeAndAfterTheOptions)
{
    TfrmTopBar bar(host, false);
    EXPECT_EQ(bar.DefaultBarWidth(), 800);
    EXPECT_EQ(bar.DefaultBarHeight(), 30);
    bar.ApplyOptions();
    EXPECT_EQ(bar.height(), 30);
    EXPECT_EQ(bar.DefaultBarHeight(), 30);
    // With large buttons the height is the default 30. Small ones are only required to be lower,
    // since the exact height depends on style and font.
    ProgramOptions.LargeTopbarButtons = false;
    bar.ApplyOptions();
    EXPECT_LT(bar.height(), 30);
}

TEST_F(TopBar, BoxWidthsComeFromTheOptionsAndANarrowMonitorShrinksThem)
{
    // 900 is beyond the upper limit of 800 and so falls back to 250, while 300 is taken as it is.
    ProgramOptions.TopBarFolderWidth = 900;
    ProgramOptions.TopBarSearchWidth = 300;
    {
        TfrmTopBar bar(host, false);
        bar.ApplyOptions();
        EXPECT_EQ(bar.Form().cbFolder->width(), 250);
        EXPECT_EQ(bar.Form().edtSearch->width(), 300);
        EXPECT_EQ(ProgramOptions.TopBarSearchWidth, 300);
    }
    // On a monitor 1280 pixels wide the boxes drop to 150, and unlike on the wide monitor above
    // the new width is also written back to the options.
    Monitors = {{"DP-1", QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024), true}};
    TfrmTopBar bar(host, false);
    bar.ApplyOptions();
    EXPECT_EQ(bar.Form().cbEntry->width(), 150);
    EXPECT_EQ(ProgramOptions.TopBarSearchWidth, 150);
    EXPECT_EQ(ProgramOptions.TopBarDatabaseWidth, 150);
}

// A monitor of 1280 pixels at 150 %: the boxes of 150 pixels would still push the last buttons off it.
TEST_F(TopBar, AMonitorTooNarrowForBoxesOf150ShrinksThemUntilTheBarFits)
{
    ProgramOptions.ShowServerFileSelector = true;
    // 1280 and 1024 divided by 1.5 and rounded down: the size in logical pixels, which is what
    // widgets measure in.
    Monitors = {{"DP-1", QRect(0, 0, 853, 682), QRect(0, 0, 853, 682), true}};
    TfrmTopBar bar(host, false);
    bar.ApplyOptions();
    EXPECT_LE(bar.width(), 853);
    // The window's width alone would prove little, as a window can be narrower than its contents
    // ask for; the panel's size hint shows that the row itself fits.
    EXPECT_LE(bar.Form().Panel1->sizeHint().width(), 853);
    EXPECT_LT(bar.Form().cbEntry->width(), 150);
    EXPECT_EQ(bar.Form().cbDatabases->width(), bar.Form().cbEntry->width());
    // What the options keep is the width for the next start, not the room of this monitor.
    EXPECT_EQ(ProgramOptions.TopBarSearchWidth, 150);
    EXPECT_EQ(ProgramOptions.TopBarFolderWidth, 150);
}

TEST_F(TopBar, AFloatingBarDraggedOffItsMonitorSnapsBackOnRelease)
{
    TfrmTopBar bar(host, false);
    bar.InitTopBar(nullptr);
    bar.Show();
    EXPECT_EQ(bar.pos(), QPoint(0, 0));
    // The folder label serves as a handle: pressing and moving on it drags the whole bar.
    QWidget* handle = bar.Form().lblFolder;
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // The event is built by hand so that it reports the left button as held and carries a global
    // position moved by exactly (900, 2000). The bar starts at (0, 0) and must follow by the same
    // offset.
    QMouseEvent drag(QEvent::MouseMove, grip + QPoint(900, 2000), handle->mapToGlobal(grip) + QPoint(900, 2000),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &drag);
    // While the button is down the bar may leave the monitor, here far below its 1080 pixels; the
    // position is corrected on release.
    EXPECT_EQ(bar.pos(), QPoint(900, 2000));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
    // Back into the work area of the monitor nearest to the bar, above the task bar's 40 pixels.
    const QRect work = Monitors[0].WorkRect;
    EXPECT_TRUE(work.contains(bar.geometry())) << bar.geometry().x() << "," << bar.geometry().y();
    // QRect::bottom() is top + height - 1, so the last row of the bar lies at 1039.
    EXPECT_EQ(bar.geometry().bottom(), work.bottom());
}

TEST_F(TopBar, PositionOneBringsAFloatingBarBackWhereItWasStored)
{
    // A bar that fits the offscreen platform's one screen, which the stored placement is fitted onto.
    ProgramOptions.ShowServerFileSelector = ProgramOptions.ShowSearchBox = ProgramOptions.TopBarShowCaptions = false;
    ProgramOptions.TopBarFolderWidth = ProgramOptions.TopBarPasswordWidth = 100;
    ProgramOptions.Position = 1;
    QWidget stored;
    stored.setGeometry(100, 200, 500, 30);
    // Stores the geometry of a plain widget under the key the bar loads from, so no earlier bar is
    // needed to create a stored position.
    SaveFormPlacement(stored, QStringLiteral("TopBar"), settings);
    {
        TfrmTopBar bar(host, false);
        bar.InitTopBar(nullptr);
        EXPECT_TRUE(bar.FormStorageActive());
        EXPECT_EQ(bar.pos(), QPoint(100, 200));
        // The new position must be stored by the end of this scope, because the next bar is built
        // from the same settings and has to start there.
        bar.move(150, 500);
        bar.Show();
        bar.Hide();
    }
    TfrmTopBar bar(host, false);
    bar.InitTopBar(nullptr);
    EXPECT_EQ(bar.pos(), QPoint(150, 500));
    // With Position 0 the stored placement is still in the settings but is ignored, and the bar
    // starts at the origin.
    ProgramOptions.Position = 0;
    TfrmTopBar unstored(host, false);
    unstored.InitTopBar(nullptr);
    EXPECT_FALSE(unstored.FormStorageActive());
    EXPECT_EQ(unstored.pos(), QPoint(0, 0));
}

TEST_F(TopBar, CloseWithAutoSaveSavesFirstAndAFailedSaveStaysModified)
{
    host.View = &view;
    ProgramOptions.AutoSave = true;
    view.IsModified = true;
    {
        TfrmTopBar bar(host, false);
        bar.Form().acClose->trigger();
    }
    // Even after a successful save the bar discards, which leaves nothing modified by the time
    // closing is passed on.
    EXPECT_EQ(viewLog, (std::vector<std::string>{"save", "discard"}));
    EXPECT_EQ(host.Log, std::vector<std::string>{"close"});
    EXPECT_FALSE(view.IsModified);

    viewLog.clear();
    host.Log.clear();
    view.IsModified = true;
    view.SaveWorks = false;
    {
        TfrmTopBar bar(host, false);
        bar.Form().acClose->trigger();
    }
    // After a failed save there is no discard, so the changes stay marked as modified. The host
    // still gets its close request.
    EXPECT_EQ(viewLog, std::vector<std::string>{"save"});
    EXPECT_TRUE(view.IsModified);
    EXPECT_EQ(host.Log, std::vector<std::string>{"close"});
}

TEST_F(TopBar, CloseWithoutAutoSaveAsksAndACancelKeepsEverything)
{
    host.View = &view;
    ProgramOptions.AutoSave = false;
    view.IsModified = true;
    view.ContinueAnswer = false;
    TfrmTopBar bar(host, false);
    bar.Form().acClose->trigger();
    // The cancel ends the close right after the question: nothing is discarded and the host hears
    // nothing.
    EXPECT_EQ(viewLog, std::vector<std::string>{"ask"});
    EXPECT_TRUE(host.Log.empty());
    view.ContinueAnswer = true;
    bar.Form().acClose->trigger();
    // The log was not cleared, so the first "ask" is the cancelled one. On the second try the view
    // agrees and the bar discards the changes before it closes.
    EXPECT_EQ(viewLog, (std::vector<std::string>{"ask", "ask", "discard"}));
    EXPECT_EQ(host.Log, std::vector<std::string>{"close"});
}

// A connected client takes precedence over both the unsaved changes and CloseAsMinimize: the view
// is not called at all and the host is told to close.
TEST_F(TopBar, CloseWithAutomationClientsNeitherAsksNorMinimises)
{
    host.View = &view;
    host.Clients = 1;
    ProgramOptions.AutoSave = false;
    ProgramOptions.CloseAsMinimize = true;
    view.IsModified = true;
    TfrmTopBar bar(host, false);
    bar.Form().acClose->trigger();
    EXPECT_TRUE(viewLog.empty());
    EXPECT_EQ(host.Log, std::vector<std::string>{"close"});
    // Without clients the option minimises instead.
    host.Clients = 0;
    host.Log.clear();
    bar.Form().acClose->trigger();
    EXPECT_EQ(host.Log, std::vector<std::string>{"minimise"});
}

TEST_F(TopBar, GeneratorAndPartialPasswordSayTheyAreNotAvailableYet)
{
    // Records the messages instead of showing them; a real modal box would stop the test until
    // someone closed it.
    test::TRecordingMessageBoxes boxes;
    TPassFile database;
    TInfo2Item* entry = test::AddEntry(database.Passwords(), QStringLiteral("Mail"));
    entry->SetPass(QStringLiteral("secret"));
    TfrmTopBar bar(host, false);
    bar.InitTopBar(&database);
    bar.SetSelectedItem(entry);
    // Triggering a disabled QAction does nothing, so without this check a missing message could
    // simply mean that the entry had not enabled the command.
    ASSERT_TRUE(bar.Form().acPartialPassword->isEnabled());
    bar.Form().acRandom->trigger();
    bar.Form().acPartialPassword->trigger();
    EXPECT_EQ(boxes.Texts(), QStringList({"This feature is not available yet.", "This feature is not available yet."}));
}

TEST_F(TopBar, CommandStatesFollowTheChosenEntry)
{
    TPassFile database;
    TInfo2Item* card = test::AddEntry(database.Passwords(), QStringLiteral("Card"), icCreditCard);
    TInfo2Item* bare = test::AddEntry(database.Passwords(), QStringLiteral("Bare"));
    card->SetLogin(QStringLiteral("Jo"));
    card->SetURL(QStringLiteral("https://bank.example"));
    ProgramOptions.TopBarUserTextButton = true;
    TfrmTopBar bar(host, false);
    bar.InitTopBar(&database);
    bar.ApplyOptions();
    // With no entry chosen the button shows its placeholder, padded from six characters to ten so
    // that the width does not change with the text.
    EXPECT_EQ(bar.Form().acUser->text(), "<USER>    ");
    bar.SetSelectedItem(card);
    EXPECT_TRUE(bar.Form().acUser->isEnabled());
    // The card has a holder and a URL but no password was set, so its password command is off
    // while the other two are on.
    EXPECT_FALSE(bar.Form().acPassword->isEnabled());
    EXPECT_TRUE(bar.Form().acOpenURL->isEnabled());
    EXPECT_EQ(bar.Form().acUser->toolTip(), "Card holder");
    EXPECT_EQ(bar.Form().acUser->text(), "Jo        ");
    EXPECT_TRUE(bar.Form().tbSuggest->isEnabled());
    // A plain entry without a login or URL turns those commands off and brings the tool tip back
    // from "Card holder" to "User name". Modifying needs just an entry, so it stays on.
    bar.SetSelectedItem(bare);
    EXPECT_FALSE(bar.Form().acUser->isEnabled());
    EXPECT_FALSE(bar.Form().acOpenURL->isEnabled());
    EXPECT_TRUE(bar.Form().acModifyPassword->isEnabled());
    EXPECT_EQ(bar.Form().acUser->toolTip(), "User name");
    bar.SetSelectedItem(nullptr);
    EXPECT_FALSE(bar.Form().acModifyPassword->isEnabled());
    // Locking does not depend on an entry and stays available when none is chosen.
    EXPECT_TRUE(bar.Form().acLock->isEnabled());
}

TEST_F(TopBar, ShortcutsWorkWhileTheBarHasTheFocus)
{
    TfrmTopBar bar(host, false);
    bar.InitTopBar(nullptr);
    bar.Show();
    QApplication::setActiveWindow(&bar);
    bar.Form().edtSearch->setFocus();
    // The keys go to the search box, so the shortcuts have to work even while a text field has the
    // focus. Ctrl+T reaches the host as NormalMode, F10 as a command run by name.
    QTest::keyClick(bar.Form().edtSearch, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(bar.Form().edtSearch, Qt::Key_F10);
    EXPECT_EQ(host.Log, (std::vector<std::string>{"normal", "acOptions"}));
}

} // namespace
} // namespace sv
