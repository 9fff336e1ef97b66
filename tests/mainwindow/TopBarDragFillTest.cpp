// Drag-to-fill offscreen: without an X11 display nothing waits for a drop and the bar says why; an
// Insert Data drop hands the point to the active view.
#include "mainwindow/topbar/TopBarDragFill.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "mainwindow/topbar/TopBar.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/mainwindow/StubDatabaseView.h"
#include "tests/mainwindow/TopBarFixture.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/TestApplication.h"
#include "tests/view/ViewFixture.h"
#include "ui/base/TickCount.h"
#include "ui_TopBar.h"
#include "view/autocomplete/AutoCompleteMode.h"
#include "view/autocomplete/AutoCompletion.h"
#include "view/commands/InsertDataMenu.h"
#include "view/commands/ViewCommands.h"

#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Puts a real top bar, with one selected entry, on Qt's offscreen platform. Time comes from m_now
// and messages are recorded, so a test can step through a drag without a real mouse, clock or
// message box.
class TopBarDragFillOffscreen : public ::testing::Test, protected test::TopBarSandbox<>
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable when the application object is created, so it has to be set
        // before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
    void SetUp() override
    {
        // Time stands still unless a test moves m_now, which makes the delays exact. The lambda
        // holds this fixture, so TearDown has to take it out again.
        SetTickCountSource([this] { return m_now; });
        m_entry = m_database.Passwords().AddNewItem(icPassword);
        m_entry->SetLogin(QStringLiteral("ann"));
        m_entry->SetPass(QStringLiteral("s3cret"));
        m_entry->Template = QStringLiteral("<USER>");
        m_bar.emplace(host, false);
        // The bar gets its database first and then the selection, which is an entry of that
        // database.
        m_bar->InitTopBar(&m_database);
        m_bar->SetSelectedItem(m_entry);
    }
    void TearDown() override
    {
        // The bar goes first, while the clock and the database it refers to are still there.
        m_bar.reset();
        SetTickCountSource(nullptr);
    }

    test::TRecordingMessageBoxes m_boxes;
    TPassFile m_database;
    TInfo2Item* m_entry = nullptr;
    std::uint32_t m_now = 5000;
    std::optional<TfrmTopBar> m_bar;
};

TEST_F(TopBarDragFillOffscreen, NoClickThenPointModeStartsAndEachSaysWhy)
{
    TTopBarDragFill& fill = m_bar->DragFill();
    // Each way of starting a click or point mode runs in turn. Without an X11 display each one
    // must leave no mode, window or drag image behind and give exactly one message.
    const std::function<void()> starts[] = {
        [&] { fill.acInsertDataExecute(); },
        [&] { fill.acAutocompleteExecute(); },
        [&] { fill.SuggestMouseDown(); },
        [&] { fill.StartFieldDrop(QStringLiteral("value")); },
    };
    for (const auto& start : starts) {
        // Emptied for each start, so that the count of one below belongs to this start alone.
        m_boxes.Clear();
        start();
        EXPECT_FALSE(fill.ModeOn());
        EXPECT_FALSE(fill.SuggestPressed);
        EXPECT_TRUE(AutoCompleteModeWindow().isNull());
        EXPECT_EQ(DragImageWindow(), nullptr);
        ASSERT_EQ(m_boxes.Texts().size(), 1);
        EXPECT_TRUE(m_boxes.Texts().front().contains(QStringLiteral("X11"))) << m_boxes.Texts().front().toStdString();
    }
}

TEST_F(TopBarDragFillOffscreen, AValueDragIsRefusedWithTheReasonAndCopiesNothing)
{
    TTopBarDragFill& fill = m_bar->DragFill();
    QToolButton* button = m_bar->Form().tbUser;
    const QPoint press(10, 10), far(600, 600);
    fill.ValueButtonMouseDown(button, Qt::LeftButton, press);
    EXPECT_TRUE(fill.FDragStarted);
    // One tick more than the delay, with the cursor far from the press: both conditions for a drag
    // are met, so what stops it here is the missing X11 display.
    m_now += TTopBarDragFill::kDragDelayMs + 1;
    // The timer's handler is called directly with a cursor position, so no event loop has to run.
    // The refusal is kept back until the button is released below.
    fill.DragDetectTimerTimer(far);
    EXPECT_FALSE(fill.FDragging);
    EXPECT_EQ(fill.ValueDragImage(), nullptr);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << "not while the button is held";
    fill.ValueButtonMouseUp(button, far);
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts().front().contains(QStringLiteral("X11")));
}

TEST_F(TopBarDragFillOffscreen, TheDragWaitsForBothTheDelayAndTheDragRectangle)
{
    TTopBarDragFill& fill = m_bar->DragFill();
    const QPoint press(10, 10), far(600, 600);
    struct Case
    {
        std::uint32_t Elapsed;
        QPoint Cursor;
        bool StillWaiting;
    } cases[] = {
        {TTopBarDragFill::kDragDelayMs, far, true},       // not more than 200 ms
        {TTopBarDragFill::kDragDelayMs + 1, press, true}, // inside the rectangle
        {TTopBarDragFill::kDragDelayMs + 1, far, false},  // both: the drag starts (and here is refused)
    };
    // Only the time since the press counts, so the clock may run on from case to case. With a
    // delay of 200 the presses come at 5000, 5200 and 5401, and the handler runs at 5200, 5401 and
    // 5602, which is 200, 201 and 201 later.
    for (const Case& c : cases) {
        fill.ValueButtonMouseDown(m_bar->Form().tbUser, Qt::LeftButton, press);
        m_now += c.Elapsed;
        fill.DragDetectTimerTimer(c.Cursor);
        EXPECT_EQ(fill.FDragStarted, c.StillWaiting) << c.Elapsed;
        EXPECT_EQ(fill.DragDetectTimer->isActive(), c.StillWaiting) << c.Elapsed;
        // No release is sent, so a case that is still waiting would leave the drag armed and the
        // timer running for the next one.
        fill.FDragStarted = false;
        fill.DragDetectTimer->stop();
    }
}

// The main window's tab of a view, as far as the bar uses it.
class DragFillViewTab : public test::StubDatabaseView
{
public:
    explicit DragFillViewTab(TMainView& view) : StubDatabaseView(&view), m_view(view) {}
    // The stub returns null here, while the bar needs the view's real database to match its own.
    TPassFile* WorkingFile() const override { return m_view.WorkingFile(); }
    TMainView* MainView() const override { return &m_view; }

private:
    TMainView& m_view;
};

class InsertDataDrop : public test::ViewFixture
{
protected:
    // Declared before the host, which keeps a reference to it.
    TSVIniFile m_settings{m_sandbox.Path(QStringLiteral("bar.cfg"))};
    test::StubTopBarHost m_barHost{m_settings};
};

TEST_F(InsertDataDrop, ADropBesideTheBarStartsTheViewsInsertDataAndOneOnItNothing)
{
    TMainView& view = OpenView(LocalFile(QStringLiteral("a.vltd")));
    TInfo2Item* entry = view.WorkingFile()->Passwords().AddNewItem(icPassword);
    entry->SetLogin(QStringLiteral("ann"));
    // Created before the bar and so destroyed after it, which keeps the host's View pointer valid
    // for as long as the bar lives.
    DragFillViewTab tab(view);
    m_barHost.View = &tab;
    TfrmTopBar bar(m_barHost, false);
    bar.InitTopBar(view.WorkingFile());
    bar.Show();
    bar.SetSelectedItem(entry);
    TTopBarDragFill& fill = bar.DragFill();

    // Set by hand, because the command that normally turns this mode on is refused on a platform
    // without X11.
    fill.FillModeInsertData = true;
    fill.Drop(bar.frameGeometry().center());
    EXPECT_FALSE(fill.ModeOn());
    // The timer may not have been created yet, so a null pointer counts as not started just as a
    // stopped timer does.
    EXPECT_TRUE(view.Commands().InsertData().TimerInsertData == nullptr ||
                !view.Commands().InsertData().TimerInsertData->isActive())
        << "not on the bar itself";

    // 200 pixels right of and below the bar's corner, and so clearly outside its frame.
    const QPoint beside = bar.frameGeometry().bottomRight() + QPoint(200, 200);
    // The first drop ended the mode, so it has to be turned on again for the second.
    fill.FillModeInsertData = true;
    fill.Drop(beside);
    EXPECT_FALSE(fill.ModeOn());
    ASSERT_NE(view.Commands().InsertData().TimerInsertData, nullptr);
    EXPECT_TRUE(view.Commands().InsertData().TimerInsertData->isActive());
    // The drop point must arrive unchanged both in the shared drop target and in the bar's own
    // record.
    EXPECT_EQ(DropTarget().Point, beside);
    EXPECT_EQ(fill.DropPoint, beside);
    EXPECT_TRUE(bar.RefreshTimer().isActive()) << "the refresh runs again after the drop";
}

} // namespace
} // namespace sv
