// The customise dialog of the top bar, offscreen: it works on the bar's row at once, and the layout is
// stored only after Save.
#include "tests/mainwindow/CustomizeTopBarDialog.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarLayout.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/TestApplication.h"
#include "ui/widgets/deskbar/MonitorDevices.h"
#include "ui_CustomizeTopBar.h"
#include "ui_TopBar.h"

#include <QApplication>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace sv {
namespace {

using namespace test;

TEST(CustomizeMoves, AButtonMovesPastTheNextVisibleOneWhateverHiddenOnesLieBetween)
{
    // The flags describe the row without the moved button, and From is the place it had. Up and
    // Down are places to insert it in that shorter row, so they may equal its length. In the third
    // case From is 0 and the next visible button is at 2, so Down is 3; nothing visible comes
    // before, so Up is 0. In the first, going back from 3 skips the hidden 2 and 1 and stops at A,
    // so Up is 0.
    struct Case
    {
        std::vector<bool> VisibleAfterTakingOut;
        int From;
        int Up;
        int Down;
    } cases[] = {
        // [A, h, h, B] with B (3) taken out: up goes before A; down from A's neighbour.
        {{true, false, false}, 3, 0, 3},
        // [h, A, h, B]: up stops at A.
        {{false, true, false}, 3, 1, 3},
        // [B, h, h, A, h] with B (0) out: down lands right after A.
        {{false, false, true, false}, 0, 0, 3},
        // [X, B, Y]: one step each way.
        {{true, true}, 1, 0, 2},
        // Nothing visible after it: the end.
        {{false, false}, 0, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveUpIndex(c.VisibleAfterTakingOut, c.From), c.Up) << c.From;
        EXPECT_EQ(MoveDownIndex(c.VisibleAfterTakingOut, c.From), c.Down) << c.From;
    }
}

// Sets up a customising bar and a dialog working on it for each test. The tests use the dialog's
// controls directly and then look at the bar, the lists and ProgramOptions. Those that need the
// real modal dialog drop this one first.
class CustomizeTopBar : public ::testing::Test, protected TopBarSandbox<>
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads the platform when the application object is created, so it has to be set before
        // that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
    void SetUp() override
    {
        // One fixed monitor, 3840 by 1080 with 40 pixels taken off the work area, keeps the bar
        // independent of the machine's screens.
        SetMonitorSource([] {
            return TMonitorDeviceInfoArray{{"DP-1", QRect(0, 0, 3840, 1080), QRect(0, 0, 3840, 1040), true}};
        });
        ProgramOptions.Mode = 0;
        bar.emplace(host, false, true);
        // The order matters: the bar first takes its row from the stored layout, and LoadButtons
        // then fills the dialog's lists from that row.
        bar->LoadToolbar();
        bar->ApplyOptions();
        dialog.emplace(*bar);
        dialog->LoadButtons();
    }
    void TearDown() override
    {
        // The dialog holds on to the bar, so it goes first; the monitor source is cleared once
        // neither is left.
        dialog.reset();
        bar.reset();
        SetMonitorSource({});
    }
    Ui::TfrmCustomizeTopBar& Form() { return dialog->Form(); }

    // Optional, so that SetUp can build them late and a test can drop the dialog early. The order
    // of declaration also destroys the dialog before the bar.
    std::optional<TfrmTopBar> bar;
    std::optional<TfrmCustomizeTopBar> dialog;
};

TEST_F(CustomizeTopBar, ListsFollowTheRowAndTheirCommandStatesTheSelection)
{
    EXPECT_EQ(Captions(*Form().lbCurrent),
              QStringList({"Modify Password", "Username", "Password", "Custom Fields", "Open URL", "Auto-complete",
                           "Restore", "Lock", "Minimize", "Close"}));
    // The 10 shown and 14 available buttons make up the 24 that the list holds once all are
    // visible.
    EXPECT_EQ(Form().lbAvailable->count(), 14);
    EXPECT_FALSE(Form().btnAdd->isEnabled()) << "nothing chosen yet";
    Select(*Form().lbCurrent, "Modify Password");
    EXPECT_TRUE(Form().btnRemove->isEnabled());
    EXPECT_FALSE(Form().btnMoveUp->isEnabled()) << "the first";
    EXPECT_TRUE(Form().btnMoveDown->isEnabled());
    Select(*Form().lbCurrent, "Close");
    EXPECT_TRUE(Form().btnMoveUp->isEnabled());
    EXPECT_FALSE(Form().btnMoveDown->isEnabled()) << "the last";

    // Every button shown: nothing to add.
    for (TTopBarSlot& slot : ProgramOptions.TopBarLayout)
        slot.Visible = true;
    // Changing the layout in ProgramOptions does not move the lists. The bar has to read the
    // layout first and the dialog the bar after it; the other way round the lists would show the
    // old row.
    bar->LoadToolbar();
    dialog->LoadButtons();
    EXPECT_EQ(Form().lbAvailable->count(), 0);
    EXPECT_EQ(Form().lbCurrent->count(), 24);
    EXPECT_FALSE(Form().btnAdd->isEnabled());

    // None shown: nothing to remove or move.
    for (TTopBarSlot& slot : ProgramOptions.TopBarLayout)
        slot.Visible = false;
    bar->LoadToolbar();
    dialog->LoadButtons();
    EXPECT_EQ(Form().lbCurrent->count(), 0);
    EXPECT_FALSE(Form().btnRemove->isEnabled());
    EXPECT_FALSE(Form().btnMoveUp->isEnabled());
    EXPECT_FALSE(Form().btnMoveDown->isEnabled());
    Select(*Form().lbAvailable, "TOTP");
    EXPECT_TRUE(Form().btnAdd->isEnabled());
}

TEST_F(CustomizeTopBar, ARemovedButtonGoesBackToItsRowPlaceAndMovesSkipHiddenButtons)
{
    // Password is third in the list, after Modify Password and Username, so taking it out moves
    // the selection back to Username.
    Select(*Form().lbCurrent, "Password");
    Form().btnRemove->click();
    EXPECT_TRUE(bar->Form().tbPass->isHidden());
    EXPECT_EQ(Form().lbAvailable->currentItem()->text(), QStringLiteral("Password"));
    EXPECT_EQ(Form().lbCurrent->currentItem()->text(), QStringLiteral("Username")) << "the one before it";
    // Modify stands before the user-name button and after every other hidden one: between them.
    Select(*Form().lbCurrent, "Modify Password");
    Form().btnRemove->click();
    // Expects three neighbours in the available list: Global Fields, Modify Password, Password. A
    // removed button returns to its place in the row and is not added at the end.
    const QStringList available = Captions(*Form().lbAvailable);
    EXPECT_EQ(available.indexOf("Modify Password") + 1, available.indexOf("Password"))
        << available.join(", ").toStdString();
    EXPECT_EQ(available.indexOf("Modify Password") - 1, available.indexOf("Global Fields"));
    EXPECT_EQ(Form().lbCurrent->currentRow(), Form().lbCurrent->count() - 1) << "the first went: the last";

    // The user-name button down past the hidden password and custom-fields buttons: right after Open URL.
    Select(*Form().lbCurrent, "Custom Fields");
    // Now Username and Open URL are next to each other in the list, while the hidden Password and
    // Custom Fields still lie between them in the row.
    Form().btnRemove->click();
    Select(*Form().lbCurrent, "Username");
    // One click has to pass both hidden buttons; a move by one place in the row would leave the
    // visible order as it was.
    Form().btnMoveDown->click();
    EXPECT_EQ(ShownButtons(*bar).mid(0, 3), QStringList({"tbOpenURL", "tbUser", "tbAutocomlte"}));
    EXPECT_EQ(Captions(*Form().lbCurrent).mid(0, 2), QStringList({"Open URL", "Username"}));
    EXPECT_EQ(Form().lbCurrent->currentItem()->text(), QStringLiteral("Username"));
    Form().btnMoveUp->click();
    EXPECT_EQ(ShownButtons(*bar).mid(0, 2), QStringList({"tbUser", "tbOpenURL"}));

    // Added back, a button takes its row place among the shown ones.
    Select(*Form().lbAvailable, "Password");
    Form().btnAdd->click();
    EXPECT_FALSE(bar->Form().tbPass->isHidden());
    // The list is compared with the bar and not with a fixed number, because the moves may have
    // changed the side of Username on which the hidden Password lies.
    EXPECT_EQ(Captions(*Form().lbCurrent).indexOf("Password"), ShownButtons(*bar).indexOf("tbPass"));
}

TEST_F(CustomizeTopBar, TheTextLengthBoxTakesFourToTwentyAndTheButtonShowsItAtOnce)
{
    TPassFile database;
    TInfo2Item* entry = database.Passwords().AddNewItem(icPassword);
    entry->SetLogin(QStringLiteral("alexandra.longname"));
    bar->SetSelectedItem(entry);
    Form().chkTopBarUserTextButton->setChecked(true);
    EXPECT_TRUE(ProgramOptions.TopBarUserTextButton);
    EXPECT_EQ(bar->Form().tbUser->toolButtonStyle(), Qt::ToolButtonTextOnly);
    // The length is still the default 10, and the dots count towards it: seven letters and three
    // dots.
    EXPECT_EQ(bar->Form().tbUser->text(), QStringLiteral("alexand..."));
    struct Case
    {
        int Typed;
        int Kept;
        const char* Shown;
    } cases[] = {{3, 4, "a..."}, {25, 20, "alexandra.longname  "}, {6, 6, "ale..."}};
    // The box limits the typed value: 3 becomes 4, which leaves one letter and the dots, and 25
    // becomes 20. The name has 18 characters, so at 20 it is padded with two blanks, and at 6 it
    // keeps three letters.
    for (const Case& c : cases) {
        Form().seTopBarLengthTextButton->setValue(c.Typed);
        EXPECT_EQ(ProgramOptions.TopBarLengthTextButton, c.Kept) << c.Typed;
        EXPECT_EQ(bar->Form().tbUser->text(), QLatin1String(c.Shown)) << c.Typed;
    }
    // The list shows the button's name, never the value it carries.
    EXPECT_EQ(Captions(*Form().lbCurrent).count(QStringLiteral("Username")), 1);
}

TEST_F(CustomizeTopBar, ResetBringsTheDefaultRowAndSwitchesTheTextButtonsOff)
{
    // The default row, taken before any change, is what Reset has to bring back.
    const QStringList standard = ShownButtons(*bar);
    Select(*Form().lbAvailable, "TOTP");
    Form().btnAdd->click();
    Select(*Form().lbCurrent, "Close");
    Form().btnRemove->click();
    Form().chkTopBarUserTextButton->setChecked(true);
    Form().chkTopBarPasswordTextButton->setChecked(true);
    Form().seTopBarLengthTextButton->setValue(16);
    // Makes sure there is something to reset. One button was added and one removed, so the count
    // alone would not show the change.
    ASSERT_NE(ShownButtons(*bar), standard);

    Form().btnReset->click();
    EXPECT_EQ(ShownButtons(*bar), standard);
    EXPECT_FALSE(ProgramOptions.TopBarUserTextButton);
    EXPECT_FALSE(ProgramOptions.TopBarPasswordTextButton);
    // 10 is the default length; 16 was set above so that a reset that left it alone would be
    // noticed.
    EXPECT_EQ(ProgramOptions.TopBarLengthTextButton, 10);
    EXPECT_FALSE(Form().chkTopBarUserTextButton->isChecked());
    EXPECT_EQ(Form().seTopBarLengthTextButton->value(), 10);
    EXPECT_EQ(bar->Form().tbPass->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(Form().lbCurrent->count(), standard.size());
}

TEST_F(CustomizeTopBar, ChangesStayOnCancelButOnlySaveStoresTheLayout)
{
    // CustomizeLayout opens a dialog of its own, so the fixture's is dropped first.
    dialog.reset();
    const TTopBarLayout stored = ProgramOptions.TopBarLayout;
    WhenTheDialogOpens(
        [](TfrmCustomizeTopBar& open) {
            Select(*open.Form().lbAvailable, "TOTP");
            open.Form().btnAdd->click();
        },
        false);
    EXPECT_FALSE(bar->CustomizeLayout());
    EXPECT_FALSE(bar->Form().tbTOTP->isHidden()) << "the change stays on the bar";
    EXPECT_EQ(ProgramOptions.TopBarLayout, stored) << "but is not stored";

    // Nothing is changed in this pass. TOTP is still on the bar from the cancelled one, and Save
    // stores the row as it stands.
    WhenTheDialogOpens([](TfrmCustomizeTopBar&) {}, true);
    EXPECT_TRUE(bar->CustomizeLayout());
    EXPECT_NE(ProgramOptions.TopBarLayout, stored);
    // Reads the row back from the stored layout, so TOTP now shows because it was saved and not
    // because it was left on the bar.
    bar->LoadToolbar();
    EXPECT_FALSE(bar->Form().tbTOTP->isHidden()) << "the stored layout holds it";
}

TEST_F(CustomizeTopBar, TheBarsCustomizeCommandIsShownAndOpensTheDialog)
{
    // The command opens its own dialog, so the fixture's has to go first.
    dialog.reset();
    EXPECT_TRUE(bar->Form().acCustomize->isVisible());
    bool opened = false;
    // Queued before the trigger; opened stays false if no customise dialog comes up.
    WhenTheDialogOpens([&opened](TfrmCustomizeTopBar&) { opened = true; }, false);
    bar->Form().acCustomize->trigger();
    EXPECT_TRUE(opened);
}

} // namespace
} // namespace sv
