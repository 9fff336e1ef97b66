// Drag-to-fill without an X11 display: nothing waits for a drop and the bar says why.
#include "mainwindow/topbar/TopBarDragFill.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarHost.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/TestApplication.h"
#include "ui/base/TickCount.h"
#include "ui_TopBar.h"
#include "view/autocomplete/AutoCompleteMode.h"
#include "view/autocomplete/AutoCompletion.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

class NoHost : public ITopBarHost
{
public:
    explicit NoHost(TSVIniFile& settings) : m_settings(settings) {}
    IDatabaseView* ActiveView() const override { return nullptr; }
    void RunCommand(const QString&) override {}
    void NormalMode() override {}
    void SelectHomeTab() override {}
    void MinimizeApplication() override {}
    void CloseMainWindow() override {}
    int AutomationClients() const override { return 0; }
    TSVIniFile& Settings() override { return m_settings; }

private:
    TSVIniFile& m_settings;
};

class TopBarDragFillOffscreen : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
    void SetUp() override
    {
        SetTickCountSource([this] { return m_now; });
        m_entry = m_database.Passwords().AddNewItem(icPassword);
        m_entry->SetLogin(QStringLiteral("ann"));
        m_entry->SetPass(QStringLiteral("s3cret"));
        m_entry->Template = QStringLiteral("<USER>");
        m_bar.emplace(m_host, false);
        m_bar->InitTopBar(&m_database);
        m_bar->SetSelectedItem(m_entry);
    }
    void TearDown() override
    {
        m_bar.reset();
        SetTickCountSource(nullptr);
    }

    test::ProgramSandbox m_sandbox;
    test::TSandboxedDataModule m_dataModule{m_sandbox};
    TSVIniFile m_settings{m_sandbox.Path(QStringLiteral("bar.cfg"))};
    NoHost m_host{m_settings};
    test::TRecordingMessageBoxes m_boxes;
    TPassFile m_database;
    TInfo2Item* m_entry = nullptr;
    std::uint32_t m_now = 5000;
    std::optional<TfrmTopBar> m_bar;
};

TEST_F(TopBarDragFillOffscreen, NoClickThenPointModeStartsAndEachSaysWhy)
{
    TTopBarDragFill& fill = m_bar->DragFill();
    const std::function<void()> starts[] = {
        [&] { fill.acInsertDataExecute(); },
        [&] { fill.acAutocompleteExecute(); },
        [&] { fill.SuggestMouseDown(); },
        [&] { fill.StartFieldDrop(QStringLiteral("value")); },
    };
    for (const auto& start : starts) {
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
    m_now += TTopBarDragFill::kDragDelayMs + 1;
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
        {TTopBarDragFill::kDragDelayMs, far, true},      // not more than 200 ms
        {TTopBarDragFill::kDragDelayMs + 1, press, true}, // inside the rectangle
        {TTopBarDragFill::kDragDelayMs + 1, far, false},  // both: the drag starts (and here is refused)
    };
    for (const Case& c : cases) {
        fill.ValueButtonMouseDown(m_bar->Form().tbUser, Qt::LeftButton, press);
        m_now += c.Elapsed;
        fill.DragDetectTimerTimer(c.Cursor);
        EXPECT_EQ(fill.FDragStarted, c.StillWaiting) << c.Elapsed;
        EXPECT_EQ(fill.DragDetectTimer->isActive(), c.StillWaiting) << c.Elapsed;
        fill.FDragStarted = false;
        fill.DragDetectTimer->stop();
    }
}

} // namespace
} // namespace sv
