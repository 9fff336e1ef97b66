/*
 * Tests the options dialog as a round trip: OptionsToControls loads the global ProgramOptions, the
 * master-password policy and the warning switches into the controls, a test changes controls, and
 * ControlsToOptions writes them back. Edit() runs that whole path like an OK, while Open() alone,
 * dropped without storing, acts as a cancel. What the dialog needs from outside comes through
 * TOptionsDialogHost, which the fixture fills with its own policy, monitors and browsers. The
 * autostart entry is a real file, written and read back here too.
 */
#include "ui/options/OptionsForm.h"

#include "ui_OptionsForm.h"

#include "services/desktop/Autostart.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/folders/DataFolder.h"
#include "services/globals/PressEffect.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/warnings/WarningStorage.h"
#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/TestApplication.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

#include <gtest/gtest.h>


namespace sv {
namespace {

class OptionsForm : public test::OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads the platform when the application is created, so this has to come first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    OptionsForm()
    {
        // The space in the path makes the autostart tests show that the command is quoted.
        m_host.ProgramPath = QStringLiteral("/opt/sentrova vault/SentrovaVault");
        m_host.Policy = &m_policy;
        // The list is read when the dialog asks, so a test can fill m_monitors after the fixture
        // is built.
        m_host.Monitors = [this] { return m_monitors; };
        // A desktop the bar can dock on, as an X11 one.
        m_host.DockingUnavailable = [] { return QString(); };
        // Hands out plain pointers; the fixture keeps ownership of the actions.
        m_host.BrowserActions = [this] {
            std::vector<QAction*> actions;
            for (auto& action : m_browserActions)
                actions.push_back(action.get());
            return actions;
        };
        for (const char* name : {"<System Default>", "Firefox", "Work"}) {
            m_browserActions.push_back(std::make_unique<QAction>());
            // The browser list shows these status tips, in this order: index 1 is Firefox and
            // index 2 is Work.
            m_browserActions.back()->setStatusTip(QString::fromLatin1(name));
        }
    }

    std::unique_ptr<TfrmOptions> Open()
    {
        auto dialog = std::make_unique<TfrmOptions>(m_host);
        // The options are read at this moment, so a test must set them before it calls Open() or
        // Edit().
        dialog->OptionsToControls();
        return dialog;
    }

    // Loads the options into a dialog, lets change alter the controls and stores them.
    template <class Change>
    void Edit(Change change)
    {
        const auto dialog = Open();
        change(*dialog->Form());
        // Leaving this call out is what a cancelled dialog amounts to.
        dialog->ControlsToOptions();
    }

    QByteArray AutostartFile() const
    {
        QFile file(AutostartFilePath());
        // A missing file gives an empty array, so a search in it simply fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TOptionsDialogHost m_host;
    TPolicyContainer m_policy;
    std::vector<TMonitorDeviceInfo> m_monitors;
    std::vector<std::unique_ptr<QAction>> m_browserActions;
    test::TRecordingMessageBoxes m_boxes;
};

// Every option, the master-password rules and the warning switches come back unchanged from an OK
// without changes.
struct TRoundTripCase
{
    const char* Name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*Prepare)(TProgramOptions&, TMasterPasswordPolicy&);
};

class OptionsRoundTrip : public OptionsForm, public ::testing::WithParamInterface<TRoundTripCase>
{
};

TEST_P(OptionsRoundTrip, OkWithoutChangesKeepsEveryOption)
{
    // Has to run before the copies below are taken, as they are what the result is compared with.
    GetParam().Prepare(ProgramOptions, m_policy.MasterPassword);
    WarningStorage().Warnings[1].FChecked = true;
    // Warning 4 takes over the value of warning 1 when stored, so the two must be set alike to
    // come back unchanged.
    WarningStorage().Warnings[4].FChecked = true;
    WarningStorage().Warnings[7].FChecked = true;
    const TProgramOptions before = ProgramOptions;
    const TMasterPasswordPolicy rules = m_policy.MasterPassword;
    Edit([](Ui::TfrmOptions&) {});
    EXPECT_TRUE(ProgramOptions == before);
    EXPECT_TRUE(m_policy.MasterPassword == rules);
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(WarningStorage().Warnings[n].FChecked, n == 1 || n == 4 || n == 7) << n;
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionsRoundTrip,
    ::testing::Values(
        TRoundTripCase{"BuiltIn", [](TProgramOptions&, TMasterPasswordPolicy&) {}},
        TRoundTripCase{"Changed",
                       [](TProgramOptions& o, TMasterPasswordPolicy& rules) {
                           o.Language = 3;
                           o.ColorTheme = 2;
                           // Matches no entry of the list; with nothing chosen the stored value
                           // stays.
                           o.UpdateMode = -1;
                           o.UpdateInterval = 0;
                           // Whole minutes, because the dialog shows minutes and anything else
                           // would not survive the round trip.
                           o.AutoMinimizeT = 600;
                           o.IdleMinimizeT = 0;
                           o.ClipDel = 0;
                           // Actions 3 and 4 may stand together; a pair that excludes each other
                           // would be changed on loading.
                           o.DblClckAction1 = 3;
                           o.DblClckAction2 = 4;
                           o.GlobalTopbar = 0;
                           o.GlobalAuto = kHotKeyCtrl | 0x70;
                           o.TopBarMode = 2;
                           o.Position = 1;
                           o.TopBarAutoHide = false;
                           o.DefaultColor = false;
                           o.TopBarColor1 = 0x123456;
                           o.TopBarColor2 = 0x00FF00;
                           o.DefaultACM = 5;
                           o.DefaultSequence = QStringLiteral("<PASS><ENTER>");
                           o.CheckExpired = false;
                           o.DaysWarnExpired = 99;
                           o.ReconnectAuto = false;
                           o.ReconnectAttempts = 77;
                           o.SearchDelay = 0;
                           o.DepthLimitedSearch = 7;
                           // Shown with a tilde in the dialog but kept in this form as long as the
                           // text is not edited.
                           o.Passwords = QStringLiteral("%USERPROFILE%/db");
                           o.DefDomain = QStringLiteral("CORP");
                           o.PrimaryBrowser = QStringLiteral("Work");
                           o.TopBarMonitorDevice = QStringLiteral("DP-3"); // not connected
                           // Must be the entry's index: no monitor is connected here, so the
                           // missing DP-3 comes right after the main display, at 1.
                           o.TopBarMonitor = 1;
                           rules.MinLength = 12;
                           // This and IncludeAll are two radio buttons, so exactly one of them has
                           // to be set to come back unchanged.
                           rules.IncludeAtLeast = false;
                           rules.IncludeAll = true;
                           rules.SelectedGroups = kGroupUpper | kGroupDigits;
                           // May not exceed the number of selected groups, which is two here.
                           rules.MinGroups = 2;
                           rules.History = 0;
                       }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OptionsForm, MinutesAndSecondsConvertBothWays)
{
    ProgramOptions.AutoMinimizeT = 30; // below a minute: shown as five
    ProgramOptions.IdleMinimizeT = 0;
    {
        // This dialog is dropped without storing, so the 30 seconds stay in the options until the
        // Edit below.
        const auto dialog = Open();
        EXPECT_TRUE(dialog->Form()->CheckBoxAutoMinimize->isChecked());
        EXPECT_EQ(dialog->Form()->nbAutominimize->value(), 5);
        EXPECT_FALSE(dialog->Form()->CheckBoxIdleMinimize->isChecked());
        EXPECT_FALSE(dialog->Form()->nbIdleMinimize->isEnabled());
    }
    Edit([](Ui::TfrmOptions& ui) {
        ui.nbAutominimize->setValue(7);
        ui.CheckBoxIdleMinimize->setChecked(true);
        ui.nbIdleMinimize->setValue(2);
    });
    // 7 minutes are stored as 7 * 60 = 420 seconds and 2 minutes as 120.
    EXPECT_EQ(ProgramOptions.AutoMinimizeT, 420);
    EXPECT_EQ(ProgramOptions.IdleMinimizeT, 120);
    Edit([](Ui::TfrmOptions& ui) { ui.CheckBoxAutoMinimize->setChecked(false); });
    EXPECT_EQ(ProgramOptions.AutoMinimizeT, 0);
}

TEST_F(OptionsForm, TheClipboardTimeIsAtLeastTenSecondsAndOffStoresZero)
{
    ProgramOptions.ClipDel = 5;
    Edit([](Ui::TfrmOptions& ui) { EXPECT_TRUE(ui.chkDelFromClip->isChecked()); });
    // The user changed nothing, yet OK raises the 5 seconds to the lower bound.
    EXPECT_EQ(ProgramOptions.ClipDel, 10);
    ProgramOptions.ClipDel = 125;
    // 125 seconds are shown as 2 minutes and 5 seconds.
    Edit([](Ui::TfrmOptions& ui) { EXPECT_EQ(ui.dtDeleteClipbroad->time(), QTime(0, 2, 5)); });
    EXPECT_EQ(ProgramOptions.ClipDel, 125);
    Edit([](Ui::TfrmOptions& ui) { ui.chkDelFromClip->setChecked(false); });
    EXPECT_EQ(ProgramOptions.ClipDel, 0);
    // While the option is off the time box offers 30 seconds instead of zero.
    Edit([](Ui::TfrmOptions& ui) { EXPECT_EQ(ui.dtDeleteClipbroad->time(), QTime(0, 0, 30)); });
}

// Values count from one and list rows from zero: language 2 is row 1, and choosing row 4 stores 5.
TEST_F(OptionsForm, LanguageAndAutoCompleteMethodAreShownOneBelowTheirValue)
{
    ProgramOptions.Language = 2;
    ProgramOptions.DefaultACM = 1;
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_EQ(ui.cbLanguage->currentText(), QStringLiteral("German"));
        EXPECT_EQ(ui.cbAutoComplete->currentIndex(), 0);
        ui.cbLanguage->setCurrentIndex(4);
        ui.cbAutoComplete->setCurrentIndex(3);
    });
    EXPECT_EQ(ProgramOptions.Language, 5);
    EXPECT_EQ(ProgramOptions.DefaultACM, 4);
}

TEST_F(OptionsForm, UpdateModeMinusOneAndIntervalZeroAreNotStored)
{
    ProgramOptions.UpdateMode = -1;
    ProgramOptions.UpdateInterval = 0;
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_EQ(ui.cbUpdateMode->currentIndex(), -1);
        EXPECT_FALSE(ui.seUpdateInterval->isEnabled());
        // setValue works on a disabled box too, so the 9 is really there and has to be ignored on
        // storing.
        ui.seUpdateInterval->setValue(9);
    });
    EXPECT_EQ(ProgramOptions.UpdateMode, -1);
    EXPECT_EQ(ProgramOptions.UpdateInterval, 0);
    ProgramOptions.UpdateInterval = 3;
    Edit([](Ui::TfrmOptions& ui) {
        ui.cbUpdateMode->setCurrentIndex(2);
        EXPECT_FALSE(ui.seUpdateInterval->isEnabled());
        // The box is disabled again, yet this 9 is stored: what counts is that the stored interval
        // was not zero, not whether the box is enabled.
        ui.seUpdateInterval->setValue(9);
    });
    EXPECT_EQ(ProgramOptions.UpdateMode, 2);
    EXPECT_EQ(ProgramOptions.UpdateInterval, 9);
}

// Choosing an action in one list (by the user) and what the other list shows afterwards.
struct TDoubleClickCase
{
    // The three numbers are list rows; row 0 is no action.
    int Chosen;
    int OtherBefore;
    int OtherAfter;
    bool OtherEnabled;
};

class DoubleClickRules : public OptionsForm, public ::testing::WithParamInterface<TDoubleClickCase>
{
};

TEST_P(DoubleClickRules, TheOtherListFollowsBothWays)
{
    const TDoubleClickCase& c = GetParam();
    // The rules hold in both directions, so each case also runs with the two lists swapped.
    for (const bool firstList : {true, false}) {
        ProgramOptions.DblClckAction1 = 0;
        ProgramOptions.DblClckAction2 = 0;
        const auto dialog = Open();
        QComboBox* chosen = firstList ? dialog->Form()->cbDblClickAction1 : dialog->Form()->cbDblClickAction2;
        QComboBox* other = firstList ? dialog->Form()->cbDblClickAction2 : dialog->Form()->cbDblClickAction1;
        other->setCurrentIndex(c.OtherBefore);
        chosen->setCurrentIndex(c.Chosen);
        // Changing the row in code does not send activated, which Qt sends only for a choice by
        // the user, so it is sent by hand.
        emit chosen->activated(c.Chosen);
        EXPECT_EQ(other->currentIndex(), c.OtherAfter) << firstList;
        EXPECT_EQ(other->isEnabled(), c.OtherEnabled) << firstList;
    }
}

// Actions 1 and 2 allow nothing beside them: the other list goes to 0 and is disabled. With 3, 4
// and 6 the other list stays enabled and only an action that does not fit is cleared, such as the
// same one twice (4 and 4) or 7 beside 6. Choosing no action leaves the other list as it is.
INSTANTIATE_TEST_SUITE_P(Options, DoubleClickRules,
                         ::testing::Values(TDoubleClickCase{1, 6, 0, false}, TDoubleClickCase{2, 3, 0, false},
                                           TDoubleClickCase{3, 2, 0, true}, TDoubleClickCase{3, 4, 4, true},
                                           TDoubleClickCase{4, 4, 0, true}, TDoubleClickCase{4, 3, 3, true},
                                           TDoubleClickCase{6, 7, 0, true}, TDoubleClickCase{6, 3, 3, true},
                                           TDoubleClickCase{0, 5, 5, true}));

TEST_F(OptionsForm, LoadingRunsTheDoubleClickRulesListOneFirst)
{
    ProgramOptions.DblClckAction1 = 6; // copy password
    ProgramOptions.DblClckAction2 = 7; // copy URL: not beside copy password
    Edit([](Ui::TfrmOptions& ui) { EXPECT_TRUE(ui.cbDblClickAction1->isEnabled()); });
    EXPECT_EQ(ProgramOptions.DblClckAction1, 6);
    // The rules of list one run first, so its 6 stays and the 7 in list two gives way.
    EXPECT_EQ(ProgramOptions.DblClckAction2, 0);
    ProgramOptions.DblClckAction1 = 1;
    ProgramOptions.DblClckAction2 = 5;
    Edit([](Ui::TfrmOptions& ui) { EXPECT_FALSE(ui.cbDblClickAction2->isEnabled()); });
    EXPECT_EQ(ProgramOptions.DblClckAction2, 0);
}

TEST_F(OptionsForm, OneCharacterTypeStaysOnAndTheGroupCountFollows)
{
    m_policy.MasterPassword.SelectedGroups = kGroupDigits;
    m_policy.MasterPassword.MinGroups = 1;
    Edit([](Ui::TfrmOptions& ui) {
        // The last character type left on cannot be switched off; the box checks itself again.
        ui.chkBoxNumbers->setChecked(false);
        EXPECT_TRUE(ui.chkBoxNumbers->isChecked());
        ui.chkboxLowercase->setChecked(true);
        ui.upMinNumberGroups->setValue(3);
        // Two types are on, so the count is cut from 3 to 2.
        EXPECT_EQ(ui.upMinNumberGroups->value(), 2);
        ui.ChkBoxUppercase->setChecked(true);
        ui.upMinNumberGroups->setValue(3);
        // The third type had allowed a count of 3; taking it away pulls the value back to 2.
        ui.ChkBoxUppercase->setChecked(false);
        EXPECT_EQ(ui.upMinNumberGroups->value(), 2);
        ui.chkMasterPasswordMeetCompexity->setChecked(false);
        EXPECT_FALSE(ui.chkboxLowercase->isEnabled());
        EXPECT_FALSE(ui.upMinNumberGroups->isEnabled());
    });
    // Switching the rule off only disables its boxes: the chosen types and the count are still
    // stored.
    EXPECT_EQ(m_policy.MasterPassword.SelectedGroups, kGroupLower | kGroupDigits);
    EXPECT_EQ(m_policy.MasterPassword.MinGroups, 2);
    EXPECT_FALSE(m_policy.MasterPassword.MeetCompexity);
}

TEST_F(OptionsForm, MasterPasswordRulesAreWrittenIntoThePolicy)
{
    Edit([](Ui::TfrmOptions& ui) {
        ui.nbPassMinLength->setValue(300); // bounded by the box
        ui.rbAllSymbolGroups->setChecked(true);
        ui.chkBoxSpecialChr->setChecked(false);
        ui.nbMaxAge->setValue(90);
        ui.nbMinAge->setValue(0);
        ui.nbHistory->setValue(30);
    });
    const TMasterPasswordPolicy& rules = m_policy.MasterPassword;
    // The length box ends at 255 and the history box at 24, so 300 and 30 are cut when they are
    // set.
    EXPECT_EQ(rules.MinLength, 255);
    EXPECT_TRUE(rules.IncludeAll);
    EXPECT_FALSE(rules.IncludeAtLeast);
    // Taking away special characters leaves the other three, as the policy starts with all four
    // groups.
    EXPECT_EQ(rules.SelectedGroups, kGroupLower | kGroupUpper | kGroupDigits);
    EXPECT_EQ(rules.MaxAge, 90);
    EXPECT_EQ(rules.MinAge, 0);
    EXPECT_EQ(rules.History, 24);
}

TEST_F(OptionsForm, WarningFourIsHiddenAndFollowsWarningOne)
{
    WarningStorage().Warnings[3].FChecked = true;
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_TRUE(ui.chkWarning4->isHidden());
        // The boxes show the opposite of FChecked: a warning marked true appears unchecked.
        EXPECT_FALSE(ui.chkWarning3->isChecked());
        EXPECT_EQ(ui.chkWarning2->text(), WarningStorage().Warnings[2].FDescription);
        ui.chkWarning1->setChecked(false);
        // Has no effect on the result, because warning 4 is stored from the box of warning 1.
        ui.chkWarning4->setChecked(true);
        ui.chkWarning3->setChecked(true);
    });
    EXPECT_TRUE(WarningStorage().Warnings[1].FChecked);
    EXPECT_TRUE(WarningStorage().Warnings[4].FChecked);
    EXPECT_FALSE(WarningStorage().Warnings[3].FChecked);
    // Checks each box, and since the boxes are inverted the twelve switches all become false.
    Edit([](Ui::TfrmOptions& ui) { emit ui.btnCheckAll->clicked(); });
    for (int n = 1; n <= 12; ++n)
        EXPECT_FALSE(WarningStorage().Warnings[n].FChecked) << n;
}

// The second argument is returned when the text does not end in a digit, as with eDP or an empty
// string.
TEST(TrailingNumber, ReadsTheDigitsAtTheEnd)
{
    EXPECT_EQ(TrailingNumber(QStringLiteral("HDMI-1"), 7), 1);
    EXPECT_EQ(TrailingNumber(QStringLiteral("DP-12"), 7), 12);
    EXPECT_EQ(TrailingNumber(QStringLiteral("eDP"), 7), 7);
    EXPECT_EQ(TrailingNumber(QString(), 3), 3);
}

TEST_F(OptionsForm, MonitorsAreListedAndAMissingStoredOneIsKept)
{
    m_monitors = {{QStringLiteral("HDMI-1"), QRect(0, 0, 1920, 1080), {}, true},
                  {QStringLiteral("eDP"), QRect(1920, 0, 1280, 800), {}, false}};
    ProgramOptions.TopBarMonitorDevice = QStringLiteral("DP-3");
    Edit([](Ui::TfrmOptions& ui) {
        // The main display, two monitors and the stored but missing DP-3. A failed assertion
        // leaves only this lambda, so Edit still stores afterwards.
        ASSERT_EQ(ui.cbBarMonitor->count(), 4);
        EXPECT_EQ(ui.cbBarMonitor->itemText(0), QStringLiteral("<Main Display>"));
        EXPECT_EQ(ui.cbBarMonitor->itemText(1), QStringLiteral("Monitor #1 (1920x1080)"));
        // The name eDP has no number at its end, so the 2 comes from its place in the list.
        EXPECT_EQ(ui.cbBarMonitor->itemText(2), QStringLiteral("Monitor #2 (1280x800)"));
        EXPECT_EQ(ui.cbBarMonitor->itemText(3), QStringLiteral("DP-3 (?)"));
        EXPECT_EQ(ui.cbBarMonitor->currentIndex(), 3);
        EXPECT_TRUE(ui.cbBarMonitor->isEnabled());
    });
    EXPECT_EQ(ProgramOptions.TopBarMonitorDevice, QStringLiteral("DP-3"));
    EXPECT_EQ(ProgramOptions.TopBarMonitor, 3);
    // Differs from the connected eDP only in case, which is enough to find it, so no fourth entry
    // is added.
    ProgramOptions.TopBarMonitorDevice = QStringLiteral("edp");
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_EQ(ui.cbBarMonitor->count(), 3);
        EXPECT_EQ(ui.cbBarMonitor->currentIndex(), 2);
        ui.cbBarMonitor->setCurrentIndex(0);
    });
    // The main display is stored as an empty device name with index 0.
    EXPECT_EQ(ProgramOptions.TopBarMonitorDevice, QString());
    EXPECT_EQ(ProgramOptions.TopBarMonitor, 0);
    // With a single monitor there is nothing to choose, so the list is disabled.
    m_monitors.resize(1);
    EXPECT_FALSE(Open()->Form()->cbBarMonitor->isEnabled());
}

TEST_F(OptionsForm, TopBarModeSetsTheDependentBoxesOnlyWhenClicked)
{
    ProgramOptions.TopBarMode = 0;
    ProgramOptions.TopBarAutoHide = true;
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_FALSE(ui.chkAutoHide->isEnabled());
        // Loading keeps the stored tick although the box is disabled in this mode; only a click on
        // a mode changes the dependent boxes.
        EXPECT_TRUE(ui.chkAutoHide->isChecked());
        // click() sends the signal that a user's click sends, which setChecked() would not do.
        ui.rbTopEdge->click();
        EXPECT_FALSE(ui.chkAlwaysTopLeft->isEnabled());
        ui.chkAutoHide->setChecked(false);
        ui.rbFloating->click();
        EXPECT_FALSE(ui.chkAutoHide->isChecked());
        EXPECT_TRUE(ui.chkAlwaysOnTop->isChecked());
        ui.rbBottomEdge->click();
        // Choosing a screen edge ticks auto-hide again, although it was unticked by hand before.
        EXPECT_TRUE(ui.chkAutoHide->isChecked());
        EXPECT_TRUE(ui.chkAlwaysOnTop->isChecked());
    });
    EXPECT_EQ(ProgramOptions.TopBarMode, 2);
    EXPECT_TRUE(ProgramOptions.TopBarAutoHide);
}

TEST_F(OptionsForm, WithoutX11TheDockingChoicesAreOffSayWhyAndTheStoredModeStays)
{
    {
        const auto docking = Open();
        // The dialog is not shown, so isVisible() would be false in any case; isVisibleTo() tells
        // whether the label itself is hidden.
        EXPECT_FALSE(docking->Form()->lblDockingUnavailable->isVisibleTo(docking.get()));
        EXPECT_TRUE(docking->Form()->rbTopEdge->isEnabled());
    }
    // The offscreen platform of the tests has no X11 display.
    m_host.DockingUnavailable = DeskBarDockingUnavailableReason;
    ProgramOptions.TopBarMode = 2;
    ProgramOptions.TopBarAutoHide = true;
    ProgramOptions.Position = 1;
    Edit([](Ui::TfrmOptions& ui) {
        for (QWidget* docking : std::initializer_list<QWidget*>{ui.rbTopEdge, ui.rbBottomEdge, ui.chkAutoHide,
                                                                 ui.chkAlwaysOnTop})
            EXPECT_FALSE(docking->isEnabled()) << docking->objectName().toStdString();
        EXPECT_TRUE(ui.rbFloating->isEnabled());
        // The bar floats: its placement choice applies.
        EXPECT_TRUE(ui.chkAlwaysTopLeft->isEnabled());
        EXPECT_TRUE(ui.lblDockingUnavailable->isVisibleTo(ui.tsTopBar));
        EXPECT_EQ(ui.lblDockingUnavailable->text(),
                  QStringLiteral("Docking at a screen edge needs an X11 desktop; here the top bar floats."));
        // The button is disabled but keeps its tick, and that is how OK writes the stored mode
        // back.
        EXPECT_TRUE(ui.rbBottomEdge->isChecked());
    });
    // For the next session on a desktop that docks.
    EXPECT_EQ(ProgramOptions.TopBarMode, 2);
    EXPECT_TRUE(ProgramOptions.TopBarAutoHide);
}

TEST_F(OptionsForm, TheDefaultSequenceListOffersTheBuiltInOneAndTheEditorsResult)
{
    ProgramOptions.DefaultSequence = QStringLiteral("<PASS>");
    // The editors below read this through a reference, so changing it later changes what they
    // return.
    QString edited = QStringLiteral("<USER><ENTER>");
    // Gets the current sequence, replaces it in place and returns true for an accepted edit.
    m_host.ShowSequenceEditor = [&](QString& sequence) {
        EXPECT_EQ(sequence, QStringLiteral("<PASS>"));
        sequence = edited;
        return true;
    };
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_EQ(ui.cbDefaultSequence->count(), 2);
        EXPECT_EQ(ui.cbDefaultSequence->itemText(0), QStringLiteral("<USER><TAB><PASS><ENTER>"));
        emit ui.btnDefaultSequence->clicked();
        // The edited sequence is new to the list, so it is added as a third entry and chosen.
        EXPECT_EQ(ui.cbDefaultSequence->count(), 3);
    });
    EXPECT_EQ(ProgramOptions.DefaultSequence, QStringLiteral("<USER><ENTER>"));
    edited.clear();
    m_host.ShowSequenceEditor = [&](QString& sequence) {
        sequence = edited;
        return true;
    };
    Edit([](Ui::TfrmOptions& ui) {
        emit ui.btnDefaultSequence->clicked();
        // An empty result chooses no entry, and with nothing chosen the stored sequence stays.
        EXPECT_EQ(ui.cbDefaultSequence->currentIndex(), -1);
    });
    EXPECT_EQ(ProgramOptions.DefaultSequence, QStringLiteral("<USER><ENTER>"));
}

TEST_F(OptionsForm, TheDefaultBrowserIsChosenByItsCaption)
{
    ProgramOptions.PrimaryBrowser = QStringLiteral("Firefox");
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_EQ(ui.cbBrowser1->count(), 3);
        EXPECT_EQ(ui.cbBrowser1->currentIndex(), 1);
        ui.cbBrowser1->setCurrentIndex(2);
    });
    EXPECT_EQ(ProgramOptions.PrimaryBrowser, QStringLiteral("Work"));
    ProgramOptions.PrimaryBrowser = QStringLiteral("Gone");
    // A browser that is no longer offered leaves the list without a choice, and OK then keeps the
    // stored name.
    Edit([](Ui::TfrmOptions& ui) { EXPECT_EQ(ui.cbBrowser1->currentIndex(), -1); });
    EXPECT_EQ(ProgramOptions.PrimaryBrowser, QStringLiteral("Gone"));
}

TEST_F(OptionsForm, HotKeysAreEditedClearedAndTheirRegistrationShown)
{
    std::array<bool, 10> states{};
    states.fill(true);
    // The slot is found by the option it belongs to, so the test does not depend on the order of
    // the table.
    for (std::size_t slot = 0; slot < MainWindowHotKeys.size(); ++slot)
        if (MainWindowHotKeys[slot].Shortcut == &TProgramOptions::GlobalUser)
            states[slot] = false;
    m_host.HotKeyStates = [&] { return states; };
    ProgramOptions.GlobalTOTP = 0;
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_EQ(ui.lblStateGlobalUser->text(), QStringLiteral("Not registered"));
        EXPECT_EQ(ui.lblStateGlobalPass->text(), QStringLiteral("Registered"));
        // A hot key that is not set has no registration to report, although its state says true.
        EXPECT_EQ(ui.lblStateGlobalTOTP->text(), QString());
        emit ui.btnClearGlobalHotKey->clicked();
        EXPECT_TRUE(ui.hkGlobalHotKey->text().isEmpty());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::sendEvent(ui.hkGlobalTOTP, &press);
        EXPECT_FALSE(ui.hkGlobalTOTP->text().isEmpty());
    });
    // Clearing the box stores 0, which stands for no hot key.
    EXPECT_EQ(ProgramOptions.GlobalHotkey, 0);
    // The key and its modifiers are packed into one number; F9 is stored as 0x78.
    EXPECT_EQ(ProgramOptions.GlobalTOTP, kHotKeyCtrl | kHotKeyShift | 0x78);
}

TEST_F(OptionsForm, RestoreDefaultsChangesTheOptionsAtOnceEvenWhenCancelled)
{
    WriteDefaults("[Options]\nClipDel=45\nStoreMRU=0\n");
    ProgramOptions.ClipDel = 90;
    ProgramOptions.DragDelay = 333;
    ProgramOptions.GlobalHotkey = 0;
    int hooks = 0;
    m_host.PolicyHook = [&] { ++hooks; };
    {
        const auto dialog = Open();
        emit dialog->Form()->btnDefault->clicked();
        // The default is only shown in the control. As the dialog is never stored, the option
        // below is still 0.
        EXPECT_EQ(dialog->Form()->hkGlobalHotKey->text(), QStringLiteral("Ctrl+Alt+R"));
        EXPECT_EQ(dialog->Form()->dtDeleteClipbroad->time(), QTime(0, 0, 45));
        EXPECT_FALSE(dialog->Form()->chkStoreMRU->isChecked());
    } // cancelled
    // Restoring runs the policy hook exactly once.
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(ProgramOptions.ClipDel, 45);
    EXPECT_FALSE(ProgramOptions.StoreMRU);
    // Restoring does not touch this option, so the value set above survives.
    EXPECT_EQ(ProgramOptions.DragDelay, 333);
    EXPECT_EQ(ProgramOptions.GlobalHotkey, 0);
}

// Older settings name the home through an environment reference: shown the Linux way, kept as stored.
TEST_F(OptionsForm, TheSaveCardShowsTheHomeAsATildeAndStoresWhatTheUserLeftAlone)
{
    const QString stored = QStringLiteral("%UserProfile%/Documents/Sentrova Vault");
    ProgramOptions.Passwords = stored;
    ProgramOptions.Backups = stored + QStringLiteral("/Backup");
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_EQ(ui.PasswordsDirEdit->text(), QStringLiteral("~/Documents/Sentrova Vault"));
        EXPECT_EQ(ui.BackupDirEdit->text(), QStringLiteral("~/Documents/Sentrova Vault/Backup"));
        ui.BackupDirEdit->setText(QStringLiteral("/srv/backups"));
    });
    // The text was not edited, so the stored form is kept and not replaced by the tilde form that
    // was shown.
    EXPECT_EQ(ProgramOptions.Passwords, stored);
    EXPECT_EQ(ProgramOptions.Backups, QStringLiteral("/srv/backups"));
}

TEST_F(OptionsForm, ThePressEffectIsOffWhileTheDialogLives)
{
    // Set to true beforehand so that both the switching off and the restoring can be seen.
    SetDisablePressEffect(true);
    {
        const auto dialog = Open();
        EXPECT_FALSE(DisablePressEffect());
    }
    EXPECT_TRUE(DisablePressEffect());
    // The setting is global, so it is put back for the tests that follow.
    SetDisablePressEffect(false);
}

TEST_F(OptionsForm, BeginnerModeShowsThreeGroupsAndOkStillStoresEveryControl)
{
    ProgramOptions.Mode = 1;
    const auto dialog = Open();
    // The checks below use isVisible(), which is true only for widgets in a shown window.
    dialog->show();
    Ui::TfrmOptions& ui = *dialog->Form();
    EXPECT_TRUE(dialog->windowTitle().endsWith(QStringLiteral(" - Beginner Mode")));
    EXPECT_FALSE(ui.CardPanel->isVisible());
    EXPECT_FALSE(ui.vtLocations->isVisible());
    EXPECT_TRUE(ui.pnlBeginner->isVisible());
    for (QWidget* group : {static_cast<QWidget*>(ui.gbUserInterface), static_cast<QWidget*>(ui.gbBrowsers),
                           static_cast<QWidget*>(ui.gbAddons)}) {
        EXPECT_TRUE(group->isVisible());
        // Beginner mode moves the three groups from their hidden cards into this panel.
        EXPECT_TRUE(ui.pnlBeginner->isAncestorOf(group));
    }
    EXPECT_LT(ui.gbUserInterface->y(), ui.gbBrowsers->y());
    EXPECT_LT(ui.gbBrowsers->y(), ui.gbAddons->y());
    EXPECT_EQ(dialog->property("helpKeyword").toString(), QStringLiteral("beginner-mode"));
    ui.chkAddonFill->setChecked(false);
    // The control still exists and is stored, although the user cannot reach it in this mode.
    ui.chkAutoSave->setChecked(false); // on a hidden card
    dialog->ControlsToOptions();
    EXPECT_FALSE(ProgramOptions.AddonFill);
    EXPECT_FALSE(ProgramOptions.AutoSave);
}

TEST_F(OptionsForm, EachPageShowsItsCardAndHelpKeyword)
{
    const auto dialog = Open();
    Ui::TfrmOptions& ui = *dialog->Form();
    // Asserted because the items are taken by index below.
    ASSERT_EQ(ui.vtLocations->topLevelItemCount(), 12);
    ui.vtLocations->setCurrentItem(ui.vtLocations->topLevelItem(6));
    EXPECT_EQ(ui.CardPanel->currentWidget(), ui.tsClipboard);
    EXPECT_EQ(dialog->property("helpKeyword").toString(), QStringLiteral("options-clipboard"));
    // The current page is marked by a bold entry in the list.
    EXPECT_TRUE(ui.vtLocations->topLevelItem(6)->font(0).bold());
    EXPECT_FALSE(ui.vtLocations->topLevelItem(0)->font(0).bold());
    dialog->ShowCard(11);
    EXPECT_EQ(ui.CardPanel->currentWidget(), ui.tsSearch);
}

// The autostart entry as the General card writes and reads it.
TEST(AutostartCommand, TheDelayIsReadFromSevenCharactersAfterItsStart)
{
    // The start of the argument with its space, "-delay ", is seven characters long and the number
    // follows up to the next space. A missing or unreadable number gives 30.
    const std::pair<const char*, int> cases[] = {
        {"\"/opt/sv\" -delay 45", 45}, {"\"/opt/sv\" -delay", 30}, {"\"/opt/sv\" -delay x", 30},
        {"\"/opt/sv\" -delay 12 -x", 12}};
    for (const auto& [command, seconds] : cases) {
        // Set to a value that cannot be a result, so that a delay left unwritten is noticed.
        int read = -1;
        EXPECT_TRUE(ParseStartDelay(QString::fromLatin1(command), read)) << command;
        EXPECT_EQ(read, seconds) << command;
    }
    int read = -1;
    EXPECT_FALSE(ParseStartDelay(QStringLiteral("\"/opt/sv\""), read));
    // The path is put in double quotes, and a quote, dollar sign, backquote or backslash inside
    // gets a backslash in front. Without a delay no argument is added.
    EXPECT_EQ(AutostartCommand(QStringLiteral("/a b/\"q\"$`\\"), {true, false, 0}),
              QStringLiteral("\"/a b/\\\"q\\\"\\$\\`\\\\\""));
    // A percent sign starts a field code in the Exec line of a desktop entry, so a literal one is
    // doubled.
    EXPECT_EQ(AutostartCommand(QStringLiteral("/opt/100%"), {true, true, 45}), QStringLiteral("\"/opt/100%%\" -delay 45"));
}

TEST_F(OptionsForm, TheAutostartEntryIsWrittenReadBackAndDeleted)
{
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_FALSE(ui.ckbLaunchStartup->isChecked());
        EXPECT_FALSE(ui.chkStartDelay->isEnabled());
        ui.ckbLaunchStartup->setChecked(true);
        ui.chkStartDelay->setChecked(true);
        ui.trStartDelay->setValue(45);
        EXPECT_EQ(ui.lblStartDelay->text(), QStringLiteral("45 seconds"));
    });
    // The line breaks around the text make sure the whole line matches, with nothing after the
    // delay.
    EXPECT_TRUE(AutostartFile().contains("\nExec=\"/opt/sentrova vault/SentrovaVault\" -delay 45\n"));
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_TRUE(ui.ckbLaunchStartup->isChecked());
        EXPECT_TRUE(ui.chkStartDelay->isChecked());
        EXPECT_TRUE(ui.trStartDelay->isEnabled());
        EXPECT_EQ(ui.trStartDelay->value(), 45);
        ui.chkStartDelay->setChecked(false);
    });
    // Without the delay the argument is gone entirely, not written as zero.
    EXPECT_TRUE(AutostartFile().contains("\nExec=\"/opt/sentrova vault/SentrovaVault\"\n"));
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_TRUE(ui.ckbLaunchStartup->isChecked());
        EXPECT_FALSE(ui.chkStartDelay->isChecked());
        ui.ckbLaunchStartup->setChecked(false);
    });
    EXPECT_FALSE(QFileInfo::exists(AutostartFilePath()));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(OptionsForm, PortableModeShowsTheAutostartEntryButNeverChangesIt)
{
    // Written directly, not through the dialog, so that there is an entry to show and to leave
    // alone.
    WriteAutostartEntry(m_host.ProgramPath, {true, true, 60});
    const QByteArray before = AutostartFile();
    PortableMode = true;
    Edit([](Ui::TfrmOptions& ui) {
        EXPECT_TRUE(ui.ckbLaunchStartup->isChecked());
        EXPECT_EQ(ui.trStartDelay->value(), 60);
        ui.ckbLaunchStartup->setChecked(false);
    });
    // The mode is global, so it is reset as soon as the dialog has stored.
    PortableMode = false;
    EXPECT_EQ(AutostartFile(), before);
}

TEST_F(OptionsForm, AnAutostartFolderThatCannotBeMadeIsToldAndTheOptionsAreKept)
{
    // A file where the folder belongs stops even the superuser.
    const QString folder = QFileInfo(AutostartFilePath()).path();
    // Makes only the parent, because the path of the folder itself must stay free for the blocking
    // file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Edit([](Ui::TfrmOptions& ui) {
        ui.ckbLaunchStartup->setChecked(true);
        ui.chkAutoSave->setChecked(false);
    });
    // Exactly one message is expected, and the assertion guards the access to it below.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Type, mtWarning);
    // The failed autostart entry does not stop the other options from being stored.
    EXPECT_FALSE(ProgramOptions.AutoSave);
}

} // namespace
} // namespace sv
