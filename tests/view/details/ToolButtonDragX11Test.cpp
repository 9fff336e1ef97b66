// Dragging a value from the details tool bar's copy buttons on the private X server: the pointer and its
// button are driven through the X server itself, and the value must arrive in a window of the test's.
#include "view/details/ToolButtonDrag.h"

#include "tests/view/ScreenshotView.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "tests/support/KeyCounter.h"
#include "tests/support/TextBoxWindow.h"
#include "ui/base/TickCount.h"
#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/autocomplete/AutoCompletion.h"
#include "view/details/DetailsPane.h"
#include "view/lists/ViewLists.h"
#include "view/menus/ViewMenus.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

namespace sv {
namespace {

bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 5000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

class ToolButtonDragX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto database = std::make_unique<TPassFile>();
        m_entry = database->Passwords().AddNewItem(icPassword);
        m_entry->ID = QStringLiteral("Mail");
        m_entry->SetLogin(QStringLiteral("ann"));
        m_entry->SetPass(QStringLiteral("s3cret"));
        m_entry->SetURL(QStringLiteral("https://mail.example.org"));
        ASSERT_TRUE(m_screen.Show(std::move(database), QSize(900, 500)));
        // The commands of the copy buttons, as the main window's tab gives them to its view.
        CreateDatabaseActions(View());
        // Each copy comes long after the last, so that the mass-access guard never asks.
        SetTickCountSource([tick = std::uint32_t{0}]() mutable { return tick += 10000; });
        View().Lists().SelectEntryRow(m_entry);
        View().DetailsPane().ShowDetails();
        View().DetailsPane().RefreshToolbar();
        View().Menus().UpdateMenuItems();
        QGuiApplication::clipboard()->clear();
        // Below the view, wherever the window manager put it.
        const QRect view = m_screen.Window().frameGeometry();
        m_target.emplace(QPoint(view.left() + 40, view.bottom() + 60), QStringLiteral("Drop target"));
        ASSERT_TRUE(m_target->WaitUntilShown()) << "the other program's window never showed";
        ASSERT_FALSE(m_target->Box().intersects(m_screen.Window().frameGeometry())) << "it lies over the view";
        QCoreApplication::instance()->installEventFilter(&m_keys);
    }
    void TearDown() override
    {
        QCoreApplication::instance()->removeEventFilter(&m_keys);
        SetTickCountSource(nullptr);
        Pointer().PrimaryButtonEvent(false);
    }

    TMainView& View() const { return m_screen.View(); }
    static IAutoTypeInput& Pointer() { return AutoTypeInput(); }
    QToolButton* Button(const char* name) const { return View().DetailsPane().tbSmallButton(name); }
    static QPoint Centre(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

    // Moves the pointer there through the X server and waits until this program has seen it arrive.
    static void MovePointer(const QPoint& to)
    {
        Pointer().MoveCursor(to);
        EXPECT_TRUE(WaitUntil([&to] { return QCursor::pos() == to; })) << "the pointer never got there";
        QTest::qWait(50);
    }

    // Presses on the button, holds the press past the drag delay, drags to the drop point and lets go there.
    void Drag(QToolButton* button, const QPoint& drop)
    {
        MovePointer(Centre(*button));
        Pointer().PrimaryButtonEvent(true);
        ASSERT_TRUE(WaitUntil([this] { return View().ToolButtonDrag().DragStarted(); }))
            << "the press never reached the button";
        QTest::qWait(int(TToolButtonDrag::kDragDelayMs) + 100);
        const QPoint start = Centre(*button);
        for (int step = 1; step <= 4; ++step)
            MovePointer(start + (drop - start) * step / 4);
        ASSERT_TRUE(WaitUntil([this] { return View().ToolButtonDrag().Dragging(); })) << "the drag never started";
        ASSERT_NE(View().ToolButtonDrag().DragImage(), nullptr);
        EXPECT_TRUE(WaitUntil([this, &drop] {
            return View().ToolButtonDrag().DragImage()->pos() == drop + QPoint(TToolButtonDrag::kImageOffset, 0);
        })) << "the image follows the pointer";
        Pointer().PrimaryButtonEvent(false);
        EXPECT_TRUE(WaitUntil([this] { return !View().ToolButtonDrag().Dragging(); }));
    }

    test::ScreenshotView m_screen;
    TInfo2Item* m_entry = nullptr;
    std::optional<test::TextBoxWindow> m_target;
    test::KeyCounter m_keys;
};

TEST_F(ToolButtonDragX11, APlainClickCopiesAndTypesNothing)
{
    QToolButton* button = Button("tbSmall3");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    MovePointer(Centre(*button));
    Pointer().PrimaryButtonEvent(true);
    ASSERT_TRUE(WaitUntil([this] { return View().ToolButtonDrag().DragStarted(); }));
    Pointer().PrimaryButtonEvent(false);
    EXPECT_TRUE(WaitUntil([] { return QGuiApplication::clipboard()->text() == QStringLiteral("s3cret"); }))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_FALSE(View().ToolButtonDrag().Dragging());
    QTest::qWait(300);
    EXPECT_EQ(m_keys.Presses, 0);
    EXPECT_TRUE(m_target->Text().isEmpty());
}

TEST_F(ToolButtonDragX11, ADragOntoAnotherWindowTypesThePasswordThere)
{
    Drag(Button("tbSmall3"), m_target->Box().center());
    EXPECT_TRUE(WaitUntil([this] { return m_target->Text() == QStringLiteral("s3cret"); }))
        << "arrived: \"" << m_target->Text().toStdString() << "\"";
    EXPECT_EQ(m_keys.Presses, 0) << "nothing went to this program's own windows";
    EXPECT_FALSE(Button("tbSmall3")->isDown());
    EXPECT_EQ(View().ToolButtonDrag().DragImage(), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "a drag is no click";
}

TEST_F(ToolButtonDragX11, ADropOnTheViewsOwnWindowTypesNothing)
{
    QToolButton* button = Button("tbSmall3");
    const QRect window = m_screen.Window().geometry();
    Drag(button, QPoint(window.left() + 60, window.bottom() - 60));
    QTest::qWait(500);
    EXPECT_EQ(m_keys.Presses, 0);
    EXPECT_TRUE(m_target->Text().isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

} // namespace
} // namespace sv
