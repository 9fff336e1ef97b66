// The partial password builder on the private X server: its picture, and a drag that types the partial
// password into another program's window but not into the builder itself.
#include "ui_PartialPassword.h"

#include "tests/support/PictureChecks.h"
#include "tests/support/TextBoxWindow.h"
#include "tests/tools/GeneratorFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/MassAccessGuard.h"
#include "tools/PartialPassword.h"

#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QTest>

namespace sv {
namespace {

// Opens the builder on a twelve-character password with three positions ticked, so the tests start
// from a known partial password. The view's database is inherited and outlives the builder
// declared here.
class PartialPasswordX11 : public test::GeneratorTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads the platform name while the application object is constructed, so it has to be
        // in the environment before the next call.
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }

    PartialPasswordX11()
    {
        m_entry = m_view.Database.Passwords().AddNewItem(icPassword);
        m_entry->ID = QStringLiteral("Online banking");
        m_entry->SetPass(QStringLiteral("Tr0ub4dor&3x"));
        SetLastUsedItem(m_entry);
        m_builder.LoadEntry(m_entry);
        // Positions count from 1: in "Tr0ub4dor&3x" the second, fifth and eighth characters are r,
        // b and o, hence the "rbo" expected below.
        for (int position : {2, 5, 8})
            m_builder.findChild<QCheckBox*>(QStringLiteral("chkPosition%1").arg(position))->click();
    }

    // Presses on the partial password, waits out the delay and releases at the point.
    void DragTo(const QPoint& point)
    {
        QLineEdit* source = m_builder.Form().edtPassword;
        const QPoint start = source->mapToGlobal(source->rect().center());
        QCursor::setPos(start);
        m_builder.edtPasswordMouseDown(Qt::LeftButton, start);
        // The press is dated back to one tick past the drag delay, so the next timer call starts
        // the drag without a real wait.
        m_builder.FDragStartTick = PartialPasswordTicks() - TfrmPartialPassword::kDragDelayMs - 1;
        QCursor::setPos(point);
        // The X server moves the pointer asynchronously; the timer handler must not run before the
        // new position can be read back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == point; }, 5000));
        m_builder.DragDetectTimerTimer(point);
        ASSERT_TRUE(m_builder.FDragging);
        m_builder.edtPasswordMouseUp(point);
    }

    TInfo2Item* m_entry = nullptr;
    TfrmPartialPassword m_builder;
};

TEST_F(PartialPasswordX11, PictureShowsTheColumnsAndThePartialPassword)
{
    m_builder.Form().chkHide->setChecked(false);
    const QImage picture = test::KeepPicture(m_builder, QStringLiteral("partial-password.png"));
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(m_builder.Form().edtPassword->text(), "rbo");
}

TEST_F(PartialPasswordX11, ADragTypesThePartialPasswordIntoTheOtherWindowAndNotIntoTheBuilder)
{
    m_builder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_builder));
    const QRect own = m_builder.frameGeometry();
    // The gap of 80 pixels keeps the two windows apart, so a release point belongs to just one of
    // them.
    test::TextBoxWindow target(QPoint(own.left(), own.bottom() + 80), QStringLiteral("Partial target"));
    ASSERT_TRUE(target.WaitUntilShown());
    ASSERT_FALSE(target.Box().intersects(own));

    // The first release falls on the builder's own label. The pause gives wrongly sent keys time
    // to arrive before the target is found empty.
    DragTo(m_builder.Form().lblMainInstruction->mapToGlobal(QPoint(5, 5)));
    QTest::qWait(300);
    EXPECT_TRUE(target.Text().isEmpty());
    EXPECT_EQ(target.Presses(), 0);

    // The same drag released over the foreign text box must type there, and the text arrives with
    // a delay, hence the wait.
    DragTo(target.Box().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.Text() == QStringLiteral("rbo"); }, 5000))
        << "arrived: \"" << target.Text().toStdString() << "\"";
}

} // namespace
} // namespace sv
