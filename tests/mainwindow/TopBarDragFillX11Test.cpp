// Drag-to-fill from the top bar on the private X server: the pointer, its button and the keys are driven
// through the X server itself, and what the bar puts into another program must arrive in a window of the
// test's own, which reports every press and every change of its text box.
#include "mainwindow/topbar/TopBarDragFill.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "mainwindow/topbar/TopBar.h"
#include "services/datamodule/DmStorage.h"
#include "services/images/SvgImages.h"
#include "services/neighbours/BrowserIntegration.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/mainwindow/TopBarFixture.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/KeyCounter.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TextBoxWindow.h"
#include "ui/base/TickCount.h"
#include "ui_TopBar.h"
#include "view/autocomplete/AutoCompleteMode.h"
#include "view/autocomplete/AutoCompletion.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace sv {
namespace {

// An X11 keysym rather than a Qt key code, because Key() hands it to the X server and not to Qt.
constexpr x11::TX11KeySym kEscape = 0xff1b;

// Runs the event loop while it waits, so the bar's timers and posted events go on, and returns as
// soon as the condition holds. On a timeout it returns false and reports nothing itself, so the
// caller has to check the result.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 5000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// The suggest chooser of the browser integration: records what it was offered and picks the last.
class RecordingChooser : public IBrowserIntegration
{
public:
    TInfo2Item* SelectPasswordForURL(QWidget*, const QString&) override { return nullptr; }
    bool ShowInternalBrowser(TInfo2Item&) override { return false; }
    TInfo2Item* ChooseSuggestEntry(TWindowHandle, const std::vector<TInfo2Item*>& entries) override
    {
        // Overwritten by each call and left alone when the chooser is not asked, so an empty list
        // proves that no call has come since the object was made, not just since the last step.
        Offered = entries;
        // Taking the last entry tells the chooser's pick apart from a plain "first match wins".
        return entries.empty() ? nullptr : entries.back();
    }
    std::vector<TInfo2Item*> Offered;
};

// Each test starts with a shown bar that has m_mail selected, a clock that stands still and a
// target window clear of the bar. Input goes in through Pointer() and so takes the real way
// through the X server; results are read from the target's text and press count, from the
// clipboard and from m_keys, which counts key presses that land in this program by mistake.
class TopBarDragFillX11 : public ::testing::Test, protected test::TopBarSandbox<>
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable when the application object is created, so it must be set before
        // EnsureWidgetsApplication.
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }
    void SetUp() override
    {
        ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
        ProgramOptions.Mode = 0;
        ProgramOptions.TopBarMode = 0;
        ProgramOptions.DragDelay = 20;
        // The value buttons and the click-then-point commands all on the bar.
        for (TTopBarSlot& slot : ProgramOptions.TopBarLayout)
            if (slot.Id == 12 || slot.Id == 13 || slot.Id == 16 || slot.Id == 23)
                slot.Visible = true;
        m_mail = AddEntry(icPassword, "Mail", "Mail login");
        m_mail->SetLogin(QStringLiteral("ann"));
        m_mail->SetPass(QStringLiteral("s3cret"));
        m_mail->SetURL(QStringLiteral("https://mail.example.org"));
        // Its own auto-complete sequence.
        m_mail->Template = QStringLiteral("<USER>");
        // This window title is the beginning of the next entry's. A window called "Bank portal"
        // therefore matches one entry and "Bank portal backup" matches both, which the suggest
        // test relies on.
        m_bank = AddEntry(icPassword, "Bank", "Bank portal");
        m_bankBackup = AddEntry(icPassword, "Bank backup", "Bank portal backup");
        m_passkey = AddEntry(icPasskey, "Site passkey", "");
        // A value that must not turn up in the target: the passkey test drags the password button
        // and expects an empty text.
        m_passkey->SetPass(QStringLiteral("private-key-material"));
        m_identity = AddEntry(icIdentity, "Me", "");

        // The clock of the drag delay stands still unless a test moves it.
        SetTickCountSource([this] { return m_now; });
        m_bar.emplace(host, false);
        m_bar->InitializeMonitor(QStringLiteral("no such monitor"));
        m_bar->InitTopBar(&m_database);
        m_bar->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*m_bar));
        m_bar->SetSelectedItem(m_mail);
        // The clipboard outlives a single test. Text left there by an earlier one would break the
        // checks that a drag copies nothing.
        QGuiApplication::clipboard()->clear();
        const QRect bar = m_bar->frameGeometry();
        m_target.emplace(QPoint(bar.left() + 100, bar.bottom() + 200), QStringLiteral("Fill target"));
        ASSERT_TRUE(m_target->WaitUntilShown()) << "the other program's window never showed";
        // A window may end up elsewhere than it was asked to be. If the box overlapped the bar, a
        // drop on it would count as a drop on the bar and type nothing.
        ASSERT_FALSE(m_target->Box().intersects(m_bar->frameGeometry()));
        // Installed on the application object, the filter sees the events of all widgets in this
        // program. It comes last, so nothing from the set-up is counted.
        QCoreApplication::instance()->installEventFilter(&m_keys);
    }
    void TearDown() override
    {
        QCoreApplication::instance()->removeEventFilter(&m_keys);
        // A test that stops at a failed assertion may leave the button down, and the X server
        // would keep it pressed for the next test.
        Pointer().PrimaryButtonEvent(false);
        m_target.reset();
        m_bar.reset();
        // No event loop runs at this point, so objects given to deleteLater are deleted here by
        // hand, while the fixture and its clock still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The clock's lambda holds this fixture's address. It is taken out after the bar has gone
        // and before the fixture goes.
        SetTickCountSource(nullptr);
    }

    // The entry lives in m_database; the pointer returned is for reference and the fixture does
    // not delete it.
    TInfo2Item* AddEntry(TInfoClass type, const char* name, const char* windowTitle)
    {
        TInfo2Item* entry = m_database.Passwords().AddNewItem(type);
        entry->ID = QString::fromUtf8(name);
        entry->WndTitle = QString::fromUtf8(windowTitle);
        return entry;
    }

    TTopBarDragFill& Fill() const { return m_bar->DragFill(); }
    Ui::TfrmTopBar& Form() const { return m_bar->Form(); }
    static IAutoTypeInput& Pointer() { return AutoTypeInput(); }
    static QPoint Centre(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }
    QPoint TargetPoint() const { return m_target->Box().center(); }

    static void MovePointer(const QPoint& to)
    {
        // The server moves the pointer in its own time, so the position is asked for until it
        // matches; a button pressed too early would hit whatever lay under the old position.
        Pointer().MoveCursor(to);
        EXPECT_TRUE(WaitUntil([&to] { return QCursor::pos() == to; })) << "the pointer never got there";
        // The motion has reached this program's windows too.
        QGuiApplication::sync();
    }
    static void Click()
    {
        Pointer().PrimaryButtonEvent(true);
        // The press is served before the release comes, as a hand's click is.
        QGuiApplication::sync();
        Pointer().PrimaryButtonEvent(false);
    }
    // Waits for what is not to come: keys or clicks in the other program, which sends no event for
    // nothing. Keys that do come arrive in far less than this.
    static void LetStrayInputArrive() { QTest::qWait(300); }
    static void Key(x11::TX11KeySym key)
    {
        // Press and release go to the server, which decides who receives them. The key is not
        // addressed to a certain widget, as it would be with QTest::keyClick.
        Pointer().KeyEvent(key, true);
        Pointer().KeyEvent(key, false);
    }
    // Moves the pointer in steps, so that the bar sees it travel.
    static void Travel(const QPoint& from, const QPoint& to)
    {
        // Multiplying before dividing makes the fourth step land exactly on the end point: from
        // (0,0) to (100,40) the stops are (25,10), (50,20), (75,30) and (100,40).
        for (int step = 1; step <= 4; ++step)
            MovePointer(from + (to - from) * step / 4);
    }

    // Presses the button, holds it past the drag delay, drags to the drop point and lets go there.
    void Drag(QToolButton* button, const QPoint& drop)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the lines after
        // Drag() still run and may report failures that merely follow from the first.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        MovePointer(Centre(*button));
        Pointer().PrimaryButtonEvent(true);
        // The clock may move only once the bar has seen the press. Otherwise the time added below
        // would already have passed when the press is noted, and the drag would look too young.
        ASSERT_TRUE(WaitUntil([this] { return Fill().FDragStarted; })) << "the press never reached the button";
        m_now += TTopBarDragFill::kDragDelayMs + 50;
        Travel(Centre(*button), drop);
        ASSERT_TRUE(WaitUntil([this] { return Fill().FDragging; })) << "the drag never started";
        // Has to be fatal, as the condition below dereferences the image.
        ASSERT_NE(Fill().ValueDragImage(), nullptr);
        EXPECT_TRUE(WaitUntil([this, &drop] {
            return Fill().ValueDragImage()->pos() == drop + QPoint(TTopBarDragFill::kImageOffset, 0);
        })) << "the image follows the pointer at x + 6";
        EXPECT_FALSE(m_bar->RefreshTimer().isActive()) << "the refresh waits while a drag runs";
        Pointer().PrimaryButtonEvent(false);
        // This waits for the end of the drag, not for the keys to arrive in the other program.
        // Callers wait for the target's text themselves.
        EXPECT_TRUE(WaitUntil([this] { return !Fill().FDragging; }));
    }

    // Starts a click-then-point mode and waits until the bar holds the pointer.
    void WaitForCapture()
    {
        // The caller has already started the mode; this just waits. Both signs are needed: the bar
        // as Qt's mouse grabber and the image that follows the pointer.
        ASSERT_TRUE(WaitUntil([this] { return QWidget::mouseGrabber() == &*m_bar && DragImageWindow(); }))
            << "the bar never took the pointer";
    }
    // The mode flag and the mode window are waited for, the latter because its pointer turns null
    // only when the window is really deleted. The image, the grab and the refresh timer are looked
    // at once, so the bar must have dealt with them by then.
    void ExpectModeEnded()
    {
        EXPECT_TRUE(WaitUntil([this] { return !Fill().ModeOn(); }));
        EXPECT_EQ(DragImageWindow(), nullptr) << "the image went";
        EXPECT_TRUE(WaitUntil([] { return AutoCompleteModeWindow().isNull(); })) << "the mode window went";
        EXPECT_NE(QWidget::mouseGrabber(), &*m_bar);
        EXPECT_TRUE(m_bar->RefreshTimer().isActive()) << "the refresh runs again";
    }

    // Declared before m_bar, which is given its address, so that the database is destroyed after
    // the bar.
    TPassFile m_database;
    TInfo2Item* m_mail = nullptr;
    TInfo2Item* m_bank = nullptr;
    TInfo2Item* m_bankBackup = nullptr;
    TInfo2Item* m_passkey = nullptr;
    TInfo2Item* m_identity = nullptr;
    // Milliseconds as the bar sees them. Drag() is the one place that moves them on; elsewhere
    // real waiting does not make a press any older.
    std::uint32_t m_now = 1000000;
    std::optional<TfrmTopBar> m_bar;
    std::optional<test::TextBoxWindow> m_target;
    test::KeyCounter m_keys;
};

TEST_F(TopBarDragFillX11, AReleaseWithin200msCopiesEvenFarOutsideTheDragRectangle)
{
    MovePointer(Centre(*Form().tbPass));
    Pointer().PrimaryButtonEvent(true);
    ASSERT_TRUE(WaitUntil([this] { return Fill().FDragStarted; }));
    // The refresh stops at the press already, before it is known whether this becomes a click or a
    // drag.
    EXPECT_FALSE(m_bar->RefreshTimer().isActive());
    Travel(Centre(*Form().tbPass), TargetPoint());
    // The detection runs meanwhile, but the clock says the press is younger than 200 ms: the wait lets
    // the detection's timer fire twice, which is the behaviour under test.
    QTest::qWait(TTopBarDragFill::kDragDetectMs * 2 + 50);
    EXPECT_FALSE(Fill().FDragging);
    // With no drag begun, the release counts as a click on the button and copies the password,
    // although the pointer is now over the target.
    Pointer().PrimaryButtonEvent(false);
    EXPECT_TRUE(WaitUntil([] { return QGuiApplication::clipboard()->text() == QStringLiteral("s3cret"); }))
        << QGuiApplication::clipboard()->text().toStdString();
    LetStrayInputArrive();
    EXPECT_TRUE(m_target->Text().isEmpty());
    EXPECT_EQ(m_target->Presses(), 0);
    EXPECT_EQ(m_keys.Presses, 0);
    EXPECT_TRUE(m_bar->RefreshTimer().isActive());
}

TEST_F(TopBarDragFillX11, ADragTypesTheValueIntoTheOtherProgramsWindow)
{
    Drag(Form().tbUser, TargetPoint());
    EXPECT_TRUE(WaitUntil([this] { return m_target->Text() == QStringLiteral("ann"); }))
        << "arrived: \"" << m_target->Text().toStdString() << "\"";
    EXPECT_EQ(m_keys.Presses, 0) << "nothing went to this program's own windows";
    EXPECT_EQ(Fill().ValueDragImage(), nullptr);
    EXPECT_FALSE(Form().tbUser->isDown());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "a drag is no click";
    EXPECT_EQ(Fill().DropPoint, TargetPoint());
    EXPECT_TRUE(m_bar->RefreshTimer().isActive());

    // Without this the second value would be typed into a box that still holds "ann", and the
    // exact comparison below could fail.
    EXPECT_TRUE(m_target->Command(QStringLiteral("clear")));
    Drag(Form().tbURL, TargetPoint());
    EXPECT_TRUE(WaitUntil([this] { return m_target->Text() == QStringLiteral("https://mail.example.org"); }))
        << "arrived: \"" << m_target->Text().toStdString() << "\"";
}

TEST_F(TopBarDragFillX11, ADropOnTheBarItselfTypesNothing)
{
    Drag(Form().tbPass, Centre(*Form().cbEntry));
    LetStrayInputArrive();
    EXPECT_EQ(m_keys.Presses, 0);
    EXPECT_TRUE(m_target->Text().isEmpty());
    // Dropped on the bar the value goes nowhere: the release does not fall back to a click that
    // copies the password.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(TopBarDragFillX11, APasskeysPasswordDragsAsAnEmptyText)
{
    m_bar->SetSelectedItem(m_passkey);
    Drag(Form().tbPass, TargetPoint());
    // The drop double-clicks the target even when there is nothing to type. Waiting for both
    // presses proves that the drop took place, so the empty text below is a result and not just a
    // drag that got lost.
    EXPECT_TRUE(WaitUntil([this] { return m_target->Presses() == 2; })) << "the double click arrived";
    LetStrayInputArrive();
    EXPECT_TRUE(m_target->Text().isEmpty()) << "arrived: \"" << m_target->Text().toStdString() << "\"";
    EXPECT_EQ(m_keys.Presses, 0);
}

TEST_F(TopBarDragFillX11, InsertDataStartedTwiceWaitsOnceAndEscapeEndsItWithoutTyping)
{
    Form().acInsertData->trigger();
    WaitForCapture();
    EXPECT_TRUE(Fill().FillModeInsertData);
    EXPECT_FALSE(m_bar->RefreshTimer().isActive());
    const QPointer<TfrmAutoCompleteMode> mode = AutoCompleteModeWindow();
    ASSERT_FALSE(mode.isNull());
    TDragImageWindow* image = DragImageWindow();

    Form().acInsertData->trigger();
    EXPECT_EQ(AutoCompleteModeWindow(), mode) << "no second mode window";
    EXPECT_EQ(DragImageWindow(), image);
    EXPECT_EQ(QWidget::mouseGrabber(), &*m_bar);
    // Nor does another mode start while this one waits.
    Form().acAutocomplete->trigger();
    Fill().StartFieldDrop(QStringLiteral("value"));
    EXPECT_FALSE(Fill().FillModeAutoComplete || Fill().FillModeField);
    EXPECT_EQ(AutoCompleteModeWindow(), mode);

    // The server may grant the grab a moment after Qt reports it, and a motion before that goes elsewhere.
    const QPoint following = TargetPoint() + QPoint(16, 0);
    // Each attempt steps one pixel aside and back, since a move to where the pointer already
    // stands gives no motion for the bar to follow. The inner wait may fail without harm; the
    // check after the loop decides.
    for (int attempt = 0; attempt < 5 && image->pos() != following; ++attempt) {
        MovePointer(TargetPoint() + QPoint(0, 1));
        MovePointer(TargetPoint());
        WaitUntil([&] { return image->pos() == following; }, 1000);
    }
    EXPECT_EQ(image->pos(), following) << "the image follows the pointer at x + 16";
    Key(kEscape);
    ExpectModeEnded();
    LetStrayInputArrive();
    EXPECT_TRUE(m_target->Text().isEmpty());
    EXPECT_EQ(m_target->Presses(), 0);
}

TEST_F(TopBarDragFillX11, AutoCompleteWaitsOnlyForItsTypesAndPlaysTheSequenceAtTheDrop)
{
    m_bar->SetSelectedItem(m_identity);
    // Called directly rather than through the action, so the method's own check of the entry type
    // is tested whether or not the action is enabled.
    Fill().acAutocompleteExecute();
    EXPECT_FALSE(Fill().ModeOn()) << "an identity is never auto-completed";
    EXPECT_TRUE(AutoCompleteModeWindow().isNull());
    EXPECT_EQ(DragImageWindow(), nullptr);

    m_bar->SetSelectedItem(m_mail);
    Form().acAutocomplete->trigger();
    WaitForCapture();
    EXPECT_TRUE(Fill().FillModeAutoComplete);
    MovePointer(TargetPoint());
    Click();
    // The entry's template is "<USER>" alone, so exactly "ann" must arrive. Any trace of the
    // password would show that the template had been passed over.
    EXPECT_TRUE(WaitUntil([this] { return m_target->Text() == QStringLiteral("ann"); }))
        << "arrived: \"" << m_target->Text().toStdString() << "\"";
    ExpectModeEnded();
}

TEST_F(TopBarDragFillX11, AClickOnTheModeWindowsCancelEndsAutoCompleteWithoutTyping)
{
    Form().acAutocomplete->trigger();
    WaitForCapture();
    const QPointer<TfrmAutoCompleteMode> mode = AutoCompleteModeWindow();
    ASSERT_FALSE(mode.isNull());
    // The cancel button's place on the screen is worked out next, so the window has to be up
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mode.data()));
    MovePointer(Centre(*mode->btnCancel()));
    Click();
    ExpectModeEnded();
    LetStrayInputArrive();
    EXPECT_TRUE(m_target->Text().isEmpty());
    EXPECT_EQ(m_keys.Presses, 0);
}

TEST_F(TopBarDragFillX11, AFieldChosenWithShiftIsTypedWhereTheNextClickLands)
{
    Fill().StartFieldDrop(QStringLiteral("field-value"));
    WaitForCapture();
    MovePointer(TargetPoint());
    Click();
    EXPECT_TRUE(WaitUntil([this] { return m_target->Text() == QStringLiteral("field-value"); }))
        << "arrived: \"" << m_target->Text().toStdString() << "\"";
    ExpectModeEnded();

    // Dropped on the bar, it types nothing.
    Fill().StartFieldDrop(QStringLiteral("other"));
    WaitForCapture();
    MovePointer(Centre(*Form().cbFolder));
    Click();
    ExpectModeEnded();
    LetStrayInputArrive();
    // The text of the first drop is still there unchanged, which shows that "other" was neither
    // added nor put in its place.
    EXPECT_EQ(m_target->Text(), QStringLiteral("field-value"));
}

TEST_F(TopBarDragFillX11, AnotherGrabEndsTheMode)
{
    Form().acInsertData->trigger();
    WaitForCapture();
    QWidget other(nullptr, Qt::Tool);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.grabMouse();
    // Checked while the other widget still holds the mouse, so the bar must give up its mode and
    // not take the grab back.
    ExpectModeEnded();
    other.releaseMouse();
}

TEST_F(TopBarDragFillX11, SuggestChoosesTheEntryOfTheWindowAndKeepsTheChoiceWhenNoneMatches)
{
    auto chooser = std::make_unique<RecordingChooser>();
    // Taken before the pointer is moved away. The move hands over ownership but leaves the object
    // where it is, so the reference stays good while the chooser is installed.
    RecordingChooser& choices = *chooser;
    test::TScopedInstall<IBrowserIntegration> installed(SetBrowserIntegration, std::move(chooser));

    // One full round: name the target window, press the suggest button, let go, then click in the
    // target. It ends with the mode over, so rounds can follow one another in a test.
    const auto suggestOn = [this](const QString& title) {
        EXPECT_TRUE(m_target->Command(QStringLiteral("title ") + title)) << title.toStdString();
        ASSERT_TRUE(Form().tbSuggest->isEnabled());
        MovePointer(Centre(*Form().tbSuggest));
        Pointer().PrimaryButtonEvent(true);
        ASSERT_TRUE(WaitUntil([this] { return Fill().SuggestPressed; }));
        EXPECT_FALSE(AutoCompleteModeWindow().isNull()) << "the suggest form shows while the button is held";
        Pointer().PrimaryButtonEvent(false);
        WaitForCapture();
        EXPECT_TRUE(Fill().FillModeSuggest);
        Travel(Centre(*Form().tbSuggest), TargetPoint());
        Click();
        ExpectModeEnded();
    };

    // Only the first 48 characters count: the mail entry's title further on does not.
    suggestOn(QStringLiteral("Bank portal") + QString(40, u' ') + QStringLiteral("Mail login"));
    // "Bank portal" and the 40 blanks make 51 characters, so "Mail login" starts at the 52nd,
    // beyond the 48 that are compared, and one entry is left.
    EXPECT_EQ(m_bar->SelectedItem(), m_bank);
    EXPECT_TRUE(choices.Offered.empty()) << "one match needs no chooser";
    EXPECT_EQ(m_keys.Presses, 0);
    EXPECT_EQ(m_target->Presses(), 0) << "suggest clicks nothing in the target";

    suggestOn(QStringLiteral("Nothing like any entry"));
    EXPECT_EQ(m_bar->SelectedItem(), m_bank) << "the choice stays";

    // Two matches: the suggest chooser picks.
    suggestOn(QStringLiteral("Bank portal backup"));
    EXPECT_EQ(choices.Offered.size(), 2u);
    // The window title contains both bank titles. The chooser takes the last entry it is offered,
    // so the choice moves on from m_bank, where the earlier rounds left it.
    EXPECT_EQ(m_bar->SelectedItem(), m_bankBackup);
}

} // namespace
} // namespace sv
