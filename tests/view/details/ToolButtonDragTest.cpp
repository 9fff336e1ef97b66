// Typing a value into another program's window: dragged from the details tool bar's copy buttons, or
// chosen from the insert-data menu after the top bar's drop.
#include "view/details/ToolButtonDrag.h"

#include "tests/support/ScopedInstall.h"
#include "tests/view/ViewFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "services/desktop/DesktopWindows.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/TickCount.h"
#include "view/MainView.h"
#include "view/autocomplete/AutoCompletion.h"
#include "view/commands/InsertDataMenu.h"
#include "view/commands/ViewCommands.h"
#include "view/details/DetailsPane.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Only has to differ from the id of the view's own window, which is what the drop code is tested
// against.
constexpr TWindowHandle kOtherWindow = 0x4242;

// A desktop on which a test decides, through Under, which window lies below the pointer; an empty
// Under means none. Every other query reports nothing, and TypeTextIntoWindow refuses, so text
// that a test sees as typed has come through TypedInput.
class PointedWindow : public IDesktopWindows
{
public:
    std::optional<TWindowHandle> Under;
    std::optional<TWindowHandle> FindProcessWindow(std::int64_t) override { return std::nullopt; }
    bool TypeTextIntoWindow(TWindowHandle, const QString&) override { return false; }
    std::optional<TWindowHandle> ForegroundWindow() override { return std::nullopt; }
    QStringList ListTopLevelWindows() override { return {}; }
    std::optional<TWindowHandle> WindowUnderPointer() override { return Under; }
};

// Keeps the typed characters and where the pointer was sent.
class TypedInput : public IAutoTypeInput
{
public:
    // Both references are kept, so the string and the point must outlive this object.
    explicit TypedInput(QString& typed, QPoint& cursor) : m_typed(typed), m_cursor(cursor) {}
    QString Unavailable() override { return {}; }
    // Converts one code point at a time, so a character beyond 16 bits is stored as a whole
    // surrogate pair. The callback is ignored and never run.
    void TypeCharacter(char32_t character, bool, const std::function<void()>&) override
    {
        m_typed += QString::fromUcs4(&character, 1);
    }
    void KeyEvent(x11::TX11KeySym, bool) override {}
    bool CapsLockOn() override { return false; }
    void SetCapsLock(bool) override {}
    void PrimaryButtonEvent(bool) override {}
    // Reads back what MoveCursor stored, so code that asks for the pointer finds it where it was
    // last sent.
    QPoint CursorPos() override { return m_cursor; }
    void MoveCursor(const QPoint& point) override { m_cursor = point; }

private:
    QString& m_typed;
    QPoint& m_cursor;
};

// Opens a database holding a login and an information entry, with the login selected and shown in
// the details pane. Desktop, input, typing pause, tick count and drag clock are all replaced, so
// the outcome depends on neither real time nor other windows.
class TypedIntoWindows : public test::ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_tab->resize(1200, 700);
        // Typing runs through without waiting.
        SetAutoTypePause([](int, bool) {});
        // Each copy comes long after the last, so that the mass-access guard never asks.
        SetTickCountSource([tick = std::uint32_t{0}]() mutable { return tick += 10000; });
        auto database = std::make_unique<TPassFile>();
        m_entry = database->Passwords().AddNewItem(icPassword);
        m_entry->ID = QStringLiteral("Mail");
        m_entry->SetLogin(QStringLiteral("ann"));
        m_entry->SetPass(QStringLiteral("s3cret"));
        m_entry->SetURL(QStringLiteral("https://mail.example.org"));
        m_note = database->Passwords().AddNewItem(icInformation);
        m_note->ID = QStringLiteral("Note");
        // The database is handed over here, while m_entry and m_note go on pointing at its
        // entries.
        OpenView(LocalFile(QStringLiteral("Drag.vltd")), std::move(database));
        m_tab->show();
        m_view->Lists().SelectEntryRow(m_entry);
        m_view->DetailsPane().ShowDetails();
        // Drag timing is read from m_now, so time passes for a drag only when a test adds to it.
        m_view->ToolButtonDrag().Clock = [this] { return m_now; };
        m_windows->Under = kOtherWindow;
    }
    // These two hooks were set through free functions and are not held by a scoped install like
    // the desktop and the input, so they have to be reset by hand. The base class is torn down
    // last.
    void TearDown() override
    {
        SetTickCountSource(nullptr);
        SetAutoTypePause(nullptr);
        ViewFixture::TearDown();
    }

    QToolButton* Button(const char* name) const { return m_view->DetailsPane().tbSmallButton(name); }
    // A press on the button, the pointer seen at offset after elapsed ms (one detection tick), the release
    // where it was seen (back at the press when it does not start a drag, so that it clicks).
    void PressMoveRelease(QToolButton* button, const QPoint& offset, quint32 elapsed)
    {
        // Local to the button, as QTest's mouse calls expect. The detection tick takes screen
        // coordinates, hence the mapToGlobal below.
        const QPoint start = button->rect().center();
        QTest::mousePress(button, Qt::LeftButton, {}, start);
        // Has to come between press and tick, so that the tick reads a clock that is elapsed ms
        // later than the press.
        m_now += elapsed;
        m_view->ToolButtonDrag().DragDetectTimerTimer(button->mapToGlobal(start + offset));
        const QPoint release = m_view->ToolButtonDrag().Dragging() ? start + offset : start;
        QTest::mouseMove(button, release);
        QTest::mouseRelease(button, Qt::LeftButton, {}, release);
    }

    quint32 m_now = 1000;
    TInfo2Item* m_entry = nullptr;
    TInfo2Item* m_note = nullptr;
    // Owned by m_windowsInstall, which wraps this pointer in its initialiser, so this member must
    // be declared first. The plain pointer stays here for tests to set Under.
    PointedWindow* m_windows = new PointedWindow;
    test::TScopedInstall<IDesktopWindows> m_windowsInstall{SetDesktopWindows,
                                                           std::unique_ptr<IDesktopWindows>(m_windows)};
    // The installed input refers to m_typed and m_cursor. Declaring them before m_inputInstall
    // means that they are destroyed after it.
    QString m_typed;
    QPoint m_cursor;
    test::TScopedInstall<IAutoTypeInput> m_inputInstall{SetAutoTypeInput,
                                                        std::make_unique<TypedInput>(m_typed, m_cursor)};
};

struct TDraggedValue
{
    const char* Button;
    const char* Value;
};

class DraggedValues : public TypedIntoWindows, public ::testing::WithParamInterface<TDraggedValue>
{};

// Goes through the drag step by step instead of calling PressMoveRelease, so that the state can be
// checked after the press, the tick, the move and the release. The press only arms the detection
// timer; the tick turns it into a drag and stops the timer.
TEST_P(DraggedValues, ADragOntoAnotherWindowTypesTheButtonsValueThereAndCopiesNothing)
{
    QToolButton* button = Button(GetParam().Button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QSignalSpy copies(button, &QToolButton::clicked);
    const QPoint start = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, start);
    EXPECT_TRUE(m_view->ToolButtonDrag().DragStarted());
    EXPECT_TRUE(m_view->ToolButtonDrag().DragDetectTimer->isActive());
    m_now += 250;
    const QPoint drop = button->mapToGlobal(start + QPoint(200, 40));
    // Called directly with a chosen point, so neither the running timer nor the real pointer
    // position matters.
    m_view->ToolButtonDrag().DragDetectTimerTimer(drop);
    EXPECT_TRUE(m_view->ToolButtonDrag().Dragging());
    EXPECT_FALSE(m_view->ToolButtonDrag().DragDetectTimer->isActive());
    ASSERT_NE(m_view->ToolButtonDrag().DragImage(), nullptr);
    QTest::mouseMove(button, start + QPoint(200, 40));
    // The image follows the pointer at the same height, shifted sideways by kImageOffset.
    EXPECT_EQ(m_view->ToolButtonDrag().DragImage()->pos(), drop + QPoint(TToolButtonDrag::kImageOffset, 0));
    QTest::mouseRelease(button, Qt::LeftButton, {}, start + QPoint(200, 40));

    EXPECT_EQ(m_typed, QString::fromUtf8(GetParam().Value));
    EXPECT_EQ(m_cursor, drop);
    // The drop target is kept outside the view and read through a free function, so it can still
    // be checked once the drag is over.
    EXPECT_EQ(DropTarget().Window, std::optional<std::uint64_t>(kOtherWindow));
    EXPECT_EQ(copies.count(), 0) << "a drag is no click";
    EXPECT_FALSE(m_view->ToolButtonDrag().Dragging());
    EXPECT_EQ(m_view->ToolButtonDrag().DragImage(), nullptr);
    // The press had put the button down, and it must come up again even though no click was sent.
    EXPECT_FALSE(button->isDown());
}

// The expected texts are the login, password and address that SetUp gave to m_entry, so the two
// places must change together.
INSTANTIATE_TEST_SUITE_P(CopyButtons, DraggedValues,
                         ::testing::Values(TDraggedValue{"tbSmall2", "ann"}, TDraggedValue{"tbSmall3", "s3cret"},
                                           TDraggedValue{"tbSmall6", "https://mail.example.org"}));

// Offset is the horizontal distance in pixels from the press, Elapsed the milliseconds until the
// detection tick.
struct TPlainClick
{
    const char* Name;
    int Offset;
    quint32 Elapsed;
};

class PlainClicks : public TypedIntoWindows, public ::testing::WithParamInterface<TPlainClick>
{};

TEST_P(PlainClicks, RunTheCopyAndTypeNothing)
{
    QSignalSpy copies(Button("tbSmall3"), &QToolButton::clicked);
    PressMoveRelease(Button("tbSmall3"), QPoint(GetParam().Offset, 0), GetParam().Elapsed);
    EXPECT_EQ(copies.count(), 1);
    EXPECT_TRUE(m_typed.isEmpty());
    // The press alone sets DragStarted and starts the timer, so a release without a drag must
    // clear both.
    EXPECT_FALSE(m_view->ToolButtonDrag().DragStarted());
    EXPECT_FALSE(m_view->ToolButtonDrag().DragDetectTimer->isActive());
}

// Each case meets one condition for a drag and misses the other. The first moves 200 pixels but
// waits exactly kDragDelayMs, which shows that the delay must be exceeded; the second waits 500 ms
// but moves a single pixel. The names become part of the test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(CopyButtons, PlainClicks,
                         ::testing::Values(TPlainClick{"TooSoon", 200, TToolButtonDrag::kDragDelayMs},
                                           TPlainClick{"InsideTheDragRectangle", 1, 500}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TypedIntoWindows, ADropOnTheViewsOwnWindowTypesNothing)
{
    m_windows->Under = m_view->window()->winId();
    QSignalSpy copies(Button("tbSmall3"), &QToolButton::clicked);
    PressMoveRelease(Button("tbSmall3"), QPoint(200, 0), 300);
    EXPECT_TRUE(m_typed.isEmpty());
    // The drag had begun, so the release counts as a drop and not as a click, even though nothing
    // is typed.
    EXPECT_EQ(copies.count(), 0);
    EXPECT_FALSE(m_view->ToolButtonDrag().Dragging());
}

TEST_F(TypedIntoWindows, LosingThePointerEndsTheDragWithoutTyping)
{
    QToolButton* button = Button("tbSmall2");
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    m_now += 300;
    m_view->ToolButtonDrag().DragDetectTimerTimer(button->mapToGlobal(QPoint(500, 500)));
    ASSERT_TRUE(m_view->ToolButtonDrag().Dragging());
    // No release is sent in this test. sendEvent delivers at once, so the result can be checked on
    // the next line and the event may live on the stack.
    QEvent ungrab(QEvent::UngrabMouse);
    QCoreApplication::sendEvent(button, &ungrab);
    EXPECT_FALSE(m_view->ToolButtonDrag().Dragging());
    EXPECT_EQ(m_view->ToolButtonDrag().DragImage(), nullptr);
    EXPECT_TRUE(m_typed.isEmpty());
}

TEST_F(TypedIntoWindows, TheInsertDataMenuPopsUpAtTheDropAndTypesTheChosenValueThere)
{
    const QPoint drop(640, 360);
    // Only records the target and starts the timer; the menu is built when the timer's handler
    // runs.
    m_view->Commands().InsertData().StartInsertData(drop, kOtherWindow);
    ASSERT_NE(m_view->Commands().InsertData().TimerInsertData, nullptr);
    EXPECT_TRUE(m_view->Commands().InsertData().TimerInsertData->isActive());
    EXPECT_EQ(m_view->Commands().InsertData().TimerInsertData->interval(), 300);
    EXPECT_EQ(DropTarget().Point, drop);

    // Calling the handler directly spares the test the 300 ms wait. It must also stop the timer,
    // or the menu would pop up again.
    m_view->Commands().InsertData().TimerInsertDataTimer();
    EXPECT_FALSE(m_view->Commands().InsertData().TimerInsertData->isActive());
    ASSERT_NE(m_view->Commands().InsertData().pmInsertData, nullptr);
    EXPECT_TRUE(m_view->Commands().InsertData().pmInsertData->isVisible());
    QStringList captions;
    QAction* password = nullptr;
    for (QAction* item : m_view->Commands().InsertData().pmInsertData->actions()) {
        captions << item->text();
        if (item->text() == QStringLiteral("Password"))
            password = item;
    }
    // Compares just the first two captions, so entries further down may change freely.
    EXPECT_EQ(captions.mid(0, 2), (QStringList{"User name", "Password"}));
    ASSERT_NE(password, nullptr);
    password->trigger();
    EXPECT_EQ(m_typed, QStringLiteral("s3cret"));
    EXPECT_EQ(m_cursor, drop);
    // Triggering an action from code does not close a popup menu, so it is hidden by hand.
    m_view->Commands().InsertData().pmInsertData->hide();
}

TEST_F(TypedIntoWindows, TheInsertDataMenuOfAnInformationEntryNeverShows)
{
    // Replaces the login that SetUp selected.
    m_view->Lists().SelectEntryRow(m_note);
    m_view->Commands().InsertData().StartInsertData(QPoint(10, 10), kOtherWindow);
    m_view->Commands().InsertData().TimerInsertDataTimer();
    // The menu may be missing or merely hidden; the null test comes first so that a missing one is
    // not dereferenced.
    EXPECT_TRUE(m_view->Commands().InsertData().pmInsertData == nullptr ||
                !m_view->Commands().InsertData().pmInsertData->isVisible());
}

} // namespace
} // namespace sv
