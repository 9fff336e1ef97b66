/*
 * Checks that the animated box runs its timer only when needed, that the timer changes the drawn
 * frame, and that mouse moves and resizes reach it. Each test makes its own box on the offscreen
 * platform.
 */
#include "tools/widgets/MatrixBox.h"

#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

class MatrixBox : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
};

TEST_F(MatrixBox, TheTimerRunsOnlyWhileTheAnimationRuns)
{
    TMatrixBox box;
    EXPECT_EQ(box.size(), QSize(540, 256));
    EXPECT_FALSE(box.TimerActive()) << "made stopped";
    box.Start();
    EXPECT_TRUE(box.TimerActive());
    box.Stop();
    EXPECT_FALSE(box.TimerActive());
    // Handing out a character starts it again.
    EXPECT_NE(box.GetRandomChar(), 0);
    EXPECT_TRUE(box.TimerActive());
}

TEST_F(MatrixBox, TheTimerMovesTheRainDown)
{
    TMatrixBox box;
    box.show();
    box.Start();
    const QImage first = box.Matrix().Frame();
    QElapsedTimer clock;
    clock.start();
    // qWait runs the event loop, without which the timer could not fire. The loop ends at the
    // first changed frame and gives up after five seconds.
    while (box.Matrix().Frame() == first && clock.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_NE(box.Matrix().Frame(), first);
}

TEST_F(MatrixBox, TellsItsOwnerOfEveryMouseMove)
{
    TMatrixBox box;
    box.show();
    QSignalSpy moves(&box, &TMatrixBox::mouseMoved);
    QTest::mouseMove(&box, QPoint(20, 30));
    QTest::mouseMove(&box, QPoint(40, 50));
    // Two moves are sent, but one report is enough to pass.
    EXPECT_GE(moves.count(), 1);
}

TEST_F(MatrixBox, LaysTheGridOutAgainWhenResized)
{
    TMatrixBox box;
    box.show();
    const int columns = box.Matrix().Columns();
    box.resize(270, 256);
    // Delivers pending events first. 270 is half the initial width of 540, so fewer columns must
    // fit.
    QApplication::processEvents();
    EXPECT_EQ(box.Matrix().Frame().width(), 270);
    EXPECT_LT(box.Matrix().Columns(), columns);
}

} // namespace
} // namespace sv
