/*
 * Drives the progress window through ShowProgress, UpdateProgress, ShowProgressError and
 * HideProgress and reads the result from its widgets and from the global flags that calling loops
 * poll. Those flags outlive a test, so the fixture clears them first and takes the window and the
 * clock away afterwards. The error tests replace the tick source, so the thirty second limit
 * passes without real waiting. Where a user's answer is needed, a zero timer is queued beforehand
 * and fires once ShowProgressError handles events.
 */
#include "ui/base/ProgressWindow.h"

#include "ui/base/LongWorkFlags.h"
#include "ui/base/TickCount.h"

#include "core/common/Exceptions.h"
#include "services/globals/MainWindowRef.h"

#include "tests/ui/base/GuiTest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstdint>

namespace sv {
namespace {

class ProgressWindowTest : public test::GuiTest
{
protected:
    // WaitScreenCancelled is left out here, so a test that sets it has to reset it itself.
    void SetUp() override { ProgressCancelled = ProgressIgnored = TransferCancelled = false; }
    void TearDown() override
    {
        HideProgress();
        // The installed clocks capture the fixture, so they must be gone before it is destroyed.
        SetTickCountSource(nullptr);
    }

    // A clock that moves by the step on every reading and calls the hook with the number of readings.
    void UseSteppingClock(std::uint32_t start, std::uint32_t step, std::function<void(int)> onRead = {})
    {
        m_now = start;
        m_reads = 0;
        SetTickCountSource([this, step, onRead] {
            // The value is taken before the step is added, so the first reading is the start
            // itself: 1000 with a step of 10000 gives 1000, 11000, 21000.
            const std::uint32_t now = m_now;
            // Unsigned addition wraps round: 0xFFFFF000 + 10000 becomes 5904.
            m_now += step;
            ++m_reads;
            // The hook runs before the reading is returned, so a flag it sets is already visible
            // when the waiting code goes on.
            if (onRead)
                onRead(m_reads);
            return now;
        });
    }

    // Stands in for a user who answers Ignore long after the limit, so that a broken limit fails the
    // test instead of hanging it.
    static void IgnoreLate(int reads)
    {
        // With steps of 10000 ms the fiftieth reading stands 490 s after the start, far beyond the
        // limit.
        if (reads == 50)
            ProgressIgnored = true;
    }

    std::uint32_t m_now = 0;
    int m_reads = 0;
};

// The wait screen's flag is set along with the other three to show that ShowProgress leaves it
// alone.
TEST_F(ProgressWindowTest, ShowingClearsTheThreeFlagsAndReusesTheWindow)
{
    ShowProgress(QStringLiteral("Moving"), QString(), 0, 10);
    TfrmProgress* first = ProgressWindow();
    ProgressCancelled = ProgressIgnored = TransferCancelled = WaitScreenCancelled = true;
    ShowProgress(QStringLiteral("Moving"), QString(), 0, 10);
    EXPECT_EQ(ProgressWindow(), first);
    EXPECT_FALSE(ProgressCancelled);
    EXPECT_FALSE(ProgressIgnored);
    EXPECT_FALSE(TransferCancelled);
    EXPECT_TRUE(WaitScreenCancelled);
    // Neither SetUp nor TearDown resets this flag, so it would stay set for later tests in the
    // same process.
    WaitScreenCancelled = false;
}

struct BarCase
{
    int position;
    int maximum;
    bool marquee;
};

class ProgressBars : public ProgressWindowTest, public ::testing::WithParamInterface<BarCase>
{};

// The marquee depends on the maximum alone: position 3 with maximum -1 still gives one. Range and
// value are compared only where there is a real maximum.
TEST_P(ProgressBars, MaximumOfZeroOrLessGivesAMarquee)
{
    const BarCase bar = GetParam();
    ShowProgress(QStringLiteral("Items"), QString(), bar.position, bar.maximum);
    EXPECT_EQ(ProgressWindow()->IsMarquee(), bar.marquee);
    if (!bar.marquee) {
        EXPECT_EQ(ProgressWindow()->ProgressBar1->maximum(), bar.maximum);
        EXPECT_EQ(ProgressWindow()->ProgressBar1->value(), bar.position);
    }
    // A positive maximum ends the marquee, and in the case that starts at 3 of 10 the bar also has
    // to move back to 2.
    UpdateProgress(QString(), QString(), 2, 5);
    EXPECT_FALSE(ProgressWindow()->IsMarquee());
    EXPECT_EQ(ProgressWindow()->ProgressBar1->value(), 2);
}

INSTANTIATE_TEST_SUITE_P(Maxima, ProgressBars,
                         ::testing::Values(BarCase{0, 0, true}, BarCase{3, -1, true}, BarCase{3, 10, false}));

TEST_F(ProgressWindowTest, ANewWindowIsCentredOnTheVisibleMainWindow)
{
    QWidget mainForm;
    mainForm.setGeometry(40, 60, 900, 700);
    mainForm.show();
    SetMainWindow(&mainForm);
    ShowProgress(QStringLiteral("Items"), QString(), 0, 3);
    // The window was placed by ShowProgress, so the reference to the local widget can be dropped
    // before the checks.
    SetMainWindow(nullptr);
    const QPoint offset = ProgressWindow()->frameGeometry().center() - mainForm.frameGeometry().center();
    // Centres are whole pixels, so odd and even sizes may differ by one in each direction.
    EXPECT_LE(offset.manhattanLength(), 2);
}

TEST_F(ProgressWindowTest, EmptyTextsKeepTheLines)
{
    ShowProgress(QStringLiteral("Pasting entries"), QString(), 0, 3);
    EXPECT_EQ(ProgressWindow()->Label2->text(), QStringLiteral("Please wait..."));
    UpdateProgress(QString(), QStringLiteral("Entry one"), 1, 3);
    // An empty text means "leave this line", so the entry set by the previous update must still be
    // there.
    UpdateProgress(QString(), QString(), 2, 3);
    EXPECT_EQ(ProgressWindow()->Label1->text(), QStringLiteral("Pasting entries"));
    EXPECT_EQ(ProgressWindow()->Label2->text(), QStringLiteral("Entry one"));
}

// With no window there is nobody to answer, so ShowProgressError returns at once and does not
// throw EAbort.
TEST_F(ProgressWindowTest, WithoutAWindowUpdatesAndErrorsDoNothing)
{
    UpdateProgress(QStringLiteral("x"), QStringLiteral("y"), 1, 2);
    EXPECT_NO_THROW(ShowProgressError(QStringLiteral("Failed"), QStringLiteral("y")));
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(ProgressWindowTest, TheCloseBoxHidesAndCancelsOnlyTheLoop)
{
    ShowProgress(QStringLiteral("Upload"), QString(), 0, 0);
    ProgressWindow()->close();
    // Closing only hides the window; HideProgress is what removes it. The pointer is asserted
    // because the next line uses it.
    ASSERT_NE(ProgressWindow(), nullptr);
    EXPECT_FALSE(ProgressWindow()->isVisible());
    EXPECT_TRUE(ProgressCancelled);
    EXPECT_FALSE(TransferCancelled);
}

TEST_F(ProgressWindowTest, CancelStopsBothTheLoopAndTheTransfer)
{
    ShowProgress(QStringLiteral("Upload"), QString(), 0, 0);
    ProgressWindow()->btnCancel->click();
    EXPECT_TRUE(ProgressCancelled);
    EXPECT_TRUE(TransferCancelled);
    EXPECT_TRUE(ProgressWindow()->isVisible());
}

TEST_F(ProgressWindowTest, EscapeAnswersTheCancelButton)
{
    ShowProgress(QStringLiteral("Upload"), QString(), 0, 0);
    // The event goes straight to the window and is handled before sendEvent returns, so neither
    // focus nor an event loop is needed.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(ProgressWindow(), &escape);
    EXPECT_TRUE(ProgressCancelled);
    EXPECT_TRUE(TransferCancelled);
    EXPECT_TRUE(ProgressWindow()->isVisible());
}

// The transfer's answer has to outlive the window so that it can still be read; the next
// ShowProgress clears it.
TEST_F(ProgressWindowTest, HidingClearsTheLoopsFlagButKeepsTheTransfersAnswer)
{
    ShowProgress(QStringLiteral("Upload"), QString(), 0, 0);
    ProgressWindow()->btnCancel->click();
    HideProgress();
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_FALSE(ProgressCancelled);
    EXPECT_TRUE(TransferCancelled);
}

TEST_F(ProgressWindowTest, UnansweredErrorGivesUpAfterThirtySecondsAndStaysRed)
{
    ShowProgress(QStringLiteral("Moving"), QString(), 1, 4);
    // The readings are 1000, 11000, 21000, 31000 and 41000. The fourth is exactly 30000 ms after
    // the start and still waits, the fifth is 40000 ms after it and gives up.
    UseSteppingClock(1000, 10000, IgnoreLate);
    EXPECT_THROW(ShowProgressError(QStringLiteral("Could not move"), QStringLiteral("Entry one")), EAbort);
    // Readings at 0, 10, 20 and 30 s since the start do not give up; 40 s does.
    EXPECT_GE(m_reads, 5);
    EXPECT_TRUE(ProgressCancelled);
    EXPECT_TRUE(ProgressWindow()->IsBarInError());
    // isVisibleTo asks about the button's own state and does not depend on whether the window is
    // on screen.
    EXPECT_FALSE(ProgressWindow()->btnIgnore->isVisibleTo(ProgressWindow()));
    EXPECT_EQ(ProgressWindow()->Label1->text(), QStringLiteral("Could not move"));
    EXPECT_EQ(ProgressWindow()->Label2->text(), QStringLiteral("Entry one"));
}

struct ClockCase
{
    const char* name;
    std::uint32_t start;
};

class ErrorClocks : public ProgressWindowTest, public ::testing::WithParamInterface<ClockCase>
{};

// The limit itself still counts as waiting; only a longer time gives up. Readings two to ten all
// stand on the limit, then the answer ends the wait.
TEST_P(ErrorClocks, ExactlyThirtySecondsDoNotGiveUp)
{
    ShowProgress(QStringLiteral("Moving"), QString(), 1, 4);
    const std::uint32_t start = GetParam().start;
    m_reads = 0;
    // Stands at exactly 30000 ms after the start (across the wrap for the last case), then the user
    // chooses Ignore.
    SetTickCountSource([this, start] {
        if (++m_reads == 10)
            ProgressIgnored = true;
        // The cast keeps the sum in 32 bits: 0xFFFFF000 + 30000 wraps to 25904, and 25904 minus
        // the start is 30000 again in unsigned arithmetic.
        return m_reads == 1 ? start : std::uint32_t(start + kProgressErrorTimeoutMs);
    });
    EXPECT_NO_THROW(ShowProgressError(QStringLiteral("Could not move"), QString()));
    EXPECT_FALSE(ProgressCancelled);
}

INSTANTIATE_TEST_SUITE_P(Starts, ErrorClocks,
                         ::testing::Values(ClockCase{"Plain", 5000}, ClockCase{"AcrossTheWrap", 0xFFFFF000u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressWindowTest, UnansweredErrorAcrossTheClockWrapStillGivesUp)
{
    ShowProgress(QStringLiteral("Moving"), QString(), 1, 4);
    // The clock reads 5904, 15904, 25904 and 35904 after the start, so only the unsigned
    // difference from the start shows that 40 s have passed.
    UseSteppingClock(0xFFFFF000u, 10000, IgnoreLate);
    EXPECT_THROW(ShowProgressError(QStringLiteral("Could not move"), QString()), EAbort);
}

TEST_F(ProgressWindowTest, IgnoreGoesOnWithTheBarStillRed)
{
    ShowProgress(QStringLiteral("Moving"), QString(), 1, 4);
    // At 1 ms a reading the limit is far off but finite, so a click that never arrives ends in
    // EAbort instead of a hang.
    UseSteppingClock(0, 1);
    // The timer fires only when events are handled, which here happens inside ShowProgressError.
    // The window as context object drops the timer if it is destroyed first.
    QTimer::singleShot(0, ProgressWindow(), [] { ProgressWindow()->btnIgnore->click(); });
    EXPECT_NO_THROW(ShowProgressError(QStringLiteral("Could not move"), QStringLiteral("Entry one")));
    EXPECT_TRUE(ProgressIgnored);
    EXPECT_FALSE(ProgressCancelled);
    EXPECT_FALSE(ProgressWindow()->btnIgnore->isVisibleTo(ProgressWindow()));
    UpdateProgress(QString(), QStringLiteral("Entry two"), 2, 4);
    EXPECT_EQ(ProgressWindow()->ProgressBar1->value(), 2);
    EXPECT_TRUE(ProgressWindow()->IsBarInError());
}

TEST_F(ProgressWindowTest, ErrorStateShowsIgnoreWhileItWaits)
{
    ShowProgress(QStringLiteral("Moving"), QString(), 1, 4);
    UseSteppingClock(0, 1);
    bool ignoreShown = false;
    QTimer::singleShot(0, ProgressWindow(), [&] {
        // Read during the wait and kept in a local, because the button is hidden again once the
        // error is answered.
        ignoreShown = ProgressWindow()->btnIgnore->isVisible();
        ProgressWindow()->btnIgnore->click();
    });
    ShowProgressError(QStringLiteral("Could not move"), QString());
    EXPECT_TRUE(ignoreShown);
}

struct AnswerCase
{
    const char* name;
    bool closeWindow;
    bool transferCancelled;
};

class ErrorAnswers : public ProgressWindowTest, public ::testing::WithParamInterface<AnswerCase>
{};

// Both answers end the wait with EAbort and set ProgressCancelled; only the Cancel button also
// stops the transfer.
TEST_P(ErrorAnswers, CancelOrClosingEndsWithASilentAbort)
{
    ShowProgress(QStringLiteral("Moving"), QString(), 1, 4);
    UseSteppingClock(0, 1);
    const bool closeWindow = GetParam().closeWindow;
    QTimer::singleShot(0, ProgressWindow(), [closeWindow] {
        if (closeWindow)
            ProgressWindow()->close();
        else
            ProgressWindow()->btnCancel->click();
    });
    EXPECT_THROW(ShowProgressError(QStringLiteral("Could not move"), QString()), EAbort);
    EXPECT_TRUE(ProgressCancelled);
    EXPECT_EQ(TransferCancelled, GetParam().transferCancelled);
}

INSTANTIATE_TEST_SUITE_P(Answers, ErrorAnswers,
                         ::testing::Values(AnswerCase{"CancelButton", false, true},
                                           AnswerCase{"CloseBox", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sv
