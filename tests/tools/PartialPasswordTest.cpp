// The partial password builder offscreen: its columns, the partial password, the masking, the copy, the
// drag detection and the main window hidden while it is open.
#include "ui_PartialPassword.h"

#include "tests/tools/GeneratorFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/MassAccessGuard.h"
#include "services/globals/MainWindowRef.h"
#include "tools/PartialPassword.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace sv {
namespace {

class PartialPassword : public test::GeneratorTest
{
protected:
    // Adds the entry to the fixture's database and returns a pointer into it, so the caller must
    // not delete it.
    TInfo2Item* Entry(const QString& password)
    {
        TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icPassword);
        entry->ID = QStringLiteral("Bank");
        entry->SetPass(password);
        return entry;
    }

    std::unique_ptr<TfrmPartialPassword> Builder(const QString& password)
    {
        auto builder = std::make_unique<TfrmPartialPassword>();
        builder->LoadEntry(Entry(password));
        return builder;
    }

    // Looks for edtPosition1, edtPosition2 and so on until a name is missing, so the numbers must
    // have no gap. Position n is found at index n - 1 of the list.
    static QList<QLineEdit*> Columns(TfrmPartialPassword& builder)
    {
        QList<QLineEdit*> edits;
        for (int position = 1;; ++position) {
            auto* edit = builder.findChild<QLineEdit*>(QStringLiteral("edtPosition%1").arg(position));
            if (!edit)
                return edits;
            edits << edit;
        }
    }

    // Clicks the box and so toggles it: a second call for the same position removes the tick.
    // Positions count from 1 and the box must exist.
    static void Tick(TfrmPartialPassword& builder, int position)
    {
        builder.findChild<QCheckBox*>(QStringLiteral("chkPosition%1").arg(position))->click();
    }
};

TEST_F(PartialPassword, AnEmptyPasswordShowsNoColumnsAndCannotBeCopied)
{
    auto builder = Builder(QString());
    EXPECT_TRUE(Columns(*builder).isEmpty());
    EXPECT_FALSE(builder->Form().btnOK->isEnabled());
}

TEST_F(PartialPassword, TickedPositionsJoinInPositionOrder)
{
    auto builder = Builder(QStringLiteral("abcdef"));
    ASSERT_EQ(Columns(*builder).size(), 6);
    EXPECT_EQ(Columns(*builder)[2]->text(), "c");
    // Ticked as 3 and then 1 on purpose: the result is "ac" and not "ca", because the position
    // decides and not the order of the clicks.
    Tick(*builder, 3);
    Tick(*builder, 1);
    EXPECT_EQ(builder->Form().edtPassword->text(), "ac");
    EXPECT_TRUE(builder->Form().btnOK->isEnabled());
    Tick(*builder, 3);
    EXPECT_EQ(builder->Form().edtPassword->text(), "a");
    Tick(*builder, 1);
    // With the last tick gone the partial password is empty again, and there is nothing to copy.
    EXPECT_FALSE(builder->Form().btnOK->isEnabled());
}

TEST_F(PartialPassword, ACharacterOutsideTheBasicPlaneTakesTwoColumns)
{
    // Columns are made per UTF-16 unit. U+1F600 is stored as the pair D83D DE00, so these three
    // characters take 1 + 2 + 1 = 4 columns.
    auto builder = Builder(QStringLiteral("a\U0001F600b"));
    const QList<QLineEdit*> columns = Columns(*builder);
    ASSERT_EQ(columns.size(), 4);
    EXPECT_TRUE(columns[1]->text().at(0).isHighSurrogate());
    EXPECT_TRUE(columns[2]->text().at(0).isLowSurrogate());
    EXPECT_EQ(columns[3]->text(), "b");
}

TEST_F(PartialPassword, HidingMasksEveryColumnAndThePartialPasswordAtOnce)
{
    auto builder = Builder(QStringLiteral("xyz"));
    ASSERT_TRUE(builder->Form().chkHide->isChecked());
    EXPECT_EQ(builder->Form().edtPassword->echoMode(), QLineEdit::Password);
    for (QLineEdit* column : Columns(*builder))
        EXPECT_EQ(column->echoMode(), QLineEdit::Password);
    builder->Form().chkHide->click();
    EXPECT_EQ(builder->Form().edtPassword->echoMode(), QLineEdit::Normal);
    for (QLineEdit* column : Columns(*builder))
        EXPECT_EQ(column->echoMode(), QLineEdit::Normal);
}

TEST_F(PartialPassword, ShownUnmaskedWhenTheDatabaseLastShowedThePassword)
{
    // Set before the builder loads the entry, because the state of chkHide is taken over from the
    // database when the window is prepared.
    m_view.Database.LastShowEditPass = true;
    auto builder = Builder(QStringLiteral("xyz"));
    EXPECT_FALSE(builder->Form().chkHide->isChecked());
    EXPECT_EQ(Columns(*builder)[0]->echoMode(), QLineEdit::Normal);
}

TEST_F(PartialPassword, AlwaysOnTopKeepsTheWindowAboveOthers)
{
    auto builder = Builder(QStringLiteral("xyz"));
    EXPECT_FALSE(builder->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    builder->Form().chkTopMost->click();
    EXPECT_TRUE(builder->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    builder->Form().chkTopMost->click();
    EXPECT_FALSE(builder->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(PartialPassword, ADragStartsOnlyAfterTheDelayAndOutsideTheDragZone)
{
    auto builder = Builder(QStringLiteral("abc"));
    const QPoint press(100, 100);
    const QPoint outside = press + QPoint(50, 0);

    // No partial password: nothing to drag.
    builder->edtPasswordMouseDown(Qt::LeftButton, press);
    // An empty partial password is checked first, since the tick below would already give the
    // press something to drag.
    EXPECT_FALSE(builder->FDragStarted);
    Tick(*builder, 2);

    // Only the left button can begin a drag.
    builder->edtPasswordMouseDown(Qt::RightButton, press);
    EXPECT_FALSE(builder->FDragStarted);
    builder->edtPasswordMouseDown(Qt::LeftButton, press);
    ASSERT_TRUE(builder->FDragStarted);
    EXPECT_TRUE(builder->DragDetectTimer()->isActive());
    // Within the delay, even far outside the zone.
    builder->DragDetectTimerTimer(outside);
    // The timer handler is called by hand with a pointer position, so the test needs neither a
    // real mouse nor a running event loop.
    EXPECT_FALSE(builder->FDragging);
    // After the delay but inside the zone.
    builder->FDragStartTick = PartialPasswordTicks() - TfrmPartialPassword::kDragDelayMs - 1;
    builder->DragDetectTimerTimer(press + QPoint(1, 1));
    EXPECT_FALSE(builder->FDragging);
    // The delay is still over from before, so now the distance alone decides: one pixel each way
    // was too little, 50 pixels are enough.
    builder->DragDetectTimerTimer(outside);
    EXPECT_TRUE(builder->FDragging);
    // Once the drag runs, the waiting state ends: the start flag is cleared and the timer stopped,
    // so the drag cannot begin twice.
    EXPECT_FALSE(builder->FDragStarted);
    EXPECT_FALSE(builder->DragDetectTimer()->isActive());
    builder->edtPasswordMouseUp(outside);
    EXPECT_FALSE(builder->FDragging);

    // A release within the delay starts nothing.
    builder->edtPasswordMouseDown(Qt::LeftButton, press);
    // The release comes straight after the press, so although the pointer is outside the zone the
    // waiting is ended and no drag follows.
    builder->edtPasswordMouseUp(outside);
    EXPECT_FALSE(builder->FDragStarted);
    EXPECT_FALSE(builder->DragDetectTimer()->isActive());
}

// Runs the builder through ShowPartialPassword, with a visible main window registered for it to
// hide and show again.
class PartialPasswordRun : public PartialPassword
{
protected:
    PartialPasswordRun()
    {
        m_main.show();
        SetMainWindow(&m_main);
    }
    // The destructor body runs before m_main is destroyed, so the global reference never points to
    // a dead window.
    ~PartialPasswordRun() override { SetMainWindow(nullptr); }

    QWidget m_main;
};

TEST_F(PartialPasswordRun, CloseShowsTheHiddenMainWindowAgainAndCopiesNothing)
{
    // A known text on the clipboard shows afterwards whether anything was copied.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    bool hiddenMeanwhile = false;
    test::WhenModalOpens<TfrmPartialPassword>([&](TfrmPartialPassword& builder) {
        // Read while the dialog is open, because the main window is visible again by the time
        // ShowPartialPassword returns.
        hiddenMeanwhile = !m_main.isVisible();
        builder.Form().btnClose->click();
    });
    // The result is false when the window is closed without copying and true after a copy.
    EXPECT_FALSE(ShowPartialPassword(Entry(QStringLiteral("abc"))));
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(m_main.isVisible());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

TEST_F(PartialPasswordRun, CopyPutsThePartialPasswordOnTheClipboard)
{
    // Registered before ShowPartialPassword is called, which does not return until the dialog has
    // been closed.
    test::WhenModalOpens<TfrmPartialPassword>([&](TfrmPartialPassword& builder) {
        builder.findChild<QCheckBox*>(QStringLiteral("chkPosition2"))->click();
        builder.findChild<QCheckBox*>(QStringLiteral("chkPosition4"))->click();
        builder.Form().btnOK->click();
    });
    TInfo2Item* entry = Entry(QStringLiteral("s3cr3t"));
    // The same entry as the last one used: no question about many entries used in a row.
    SetLastUsedItem(entry);
    EXPECT_TRUE(ShowPartialPassword(entry));
    EXPECT_TRUE(m_main.isVisible());
    // In "s3cr3t" position 2 holds "3" and position 4 holds "r", which join to "3r".
    EXPECT_EQ(QApplication::clipboard()->text(), "3r");
}

} // namespace
} // namespace sv
