/*
 * Drives the owner-drawn tab bars with made-up mouse events and checks where close buttons,
 * captions and icons lie, what gets painted, and which window hears of a click on a close button.
 * In the main window's tabs, a press followed by a held move starts a drag, and the release drops
 * the tab. The first tab there is special: it has no close button and keeps its place. Receivers
 * are reached through a global main window reference or, for the browser tabs, through the window
 * that owns them, so a test that sets the reference must clear it before its recorder dies.
 */
#include "ui/base/OwnerDrawnTabs.h"

#include "services/globals/MainWindowRef.h"
#include "services/globals/WindowMessages.h"

#include "tests/ui/base/GuiTest.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <vector>

namespace sv {
namespace {

struct CloseRectCase
{
    const char* name;
    QTabBar::Shape shape;
    bool selected;
    QRect expected;
};

class CloseButtonRects : public ::testing::TestWithParam<CloseRectCase>
{};

// A tab at x 10..109, y 0..29 and a button 16 pixels wide.
TEST_P(CloseButtonRects, SpanTheDrawnTabAndEndFourPixelsBeforeItsRightEdge)
{
    EXPECT_EQ(CloseButtonRect(QRect(10, 0, 100, 30), GetParam().selected, GetParam().shape, 16), GetParam().expected);
}

// The tab's last pixel is 109. A button at 90 covers 90..105 and leaves 106..109 free. Selected
// top and bottom tabs are drawn 2 pixels larger above and below, hence y -2 and height 30 + 4 =
// 34. An unselected left tab ends 2 pixels earlier, so its button starts at 88.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CloseButtonRects,
    ::testing::Values(CloseRectCase{"TopTab", QTabBar::RoundedNorth, false, QRect(90, 0, 16, 30)},
                      CloseRectCase{"SelectedTopTab", QTabBar::RoundedNorth, true, QRect(90, -2, 16, 34)},
                      CloseRectCase{"SelectedBottomTab", QTabBar::RoundedSouth, true, QRect(90, -2, 16, 34)},
                      CloseRectCase{"SelectedLeftTab", QTabBar::RoundedWest, true, QRect(90, 0, 16, 30)},
                      CloseRectCase{"LeftTab", QTabBar::RoundedWest, false, QRect(88, 0, 16, 30)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CloseButtonRect, IsEmptyForATabWithoutARectangle)
{
    EXPECT_TRUE(CloseButtonRect(QRect(), false, QTabBar::RoundedNorth, 16).isEmpty());
    // A tab that begins left of 0 gets no button either, even though its size is valid.
    EXPECT_TRUE(CloseButtonRect(QRect(-5, 0, 100, 30), false, QTabBar::RoundedNorth, 16).isEmpty());
}

// Stands in for the main window: keeps every private message it gets.
class TMessageRecorder : public QObject
{
public:
    struct TReceived
    {
        int message;
        std::uintptr_t wParam;
        std::uintptr_t lParam;
    };
    std::vector<TReceived> Received;

protected:
    bool event(QEvent* event) override
    {
        // A result of 0 means the event is no private message. The cast below relies on this
        // check.
        if (const int message = MessageOf(event)) {
            const auto* received = static_cast<TMessageEvent*>(event);
            Received.push_back({message, received->WParam(), received->LParam()});
            return true;
        }
        return QObject::event(event);
    }
};

class MainTabs : public test::GuiTest
{
protected:
    void SetUp() override
    {
        // The recorder has to be registered before a test clicks, or the messages would have
        // nowhere to arrive.
        SetMainWindow(&m_mainWindow);
        m_pages.resize(700, 200);
        m_pages.addTab(new QLabel(QStringLiteral("home")), QStringLiteral("   Home   "));
        m_pages.addTab(new QLabel(QStringLiteral("one")), QStringLiteral("First database        "));
        m_pages.addTab(new QLabel(QStringLiteral("two")), QStringLiteral("Second database        "));
        m_pages.show();
    }
    // The recorder dies with the fixture, so the global reference must not outlive it.
    void TearDown() override { SetMainWindow(nullptr); }

    TTabControlStyleHookMain* Tabs() { return m_pages.MainTabBar(); }

    // Delivers the event directly, so its effects are complete on return. As in Qt, `button` is
    // the one that caused the event and `held` the state after it: a release names the left button
    // but holds none, a move names none.
    void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), QPointF(Tabs()->mapToGlobal(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(Tabs(), &event);
    }
    void Press(const QPoint& at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void MoveHeld(const QPoint& at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Hover(const QPoint& at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void Release(const QPoint& at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Click(const QPoint& at)
    {
        Press(at);
        Release(at);
    }
    QPoint Middle(int index) { return Tabs()->tabRect(index).center(); }
    QStringList Captions()
    {
        QStringList captions;
        for (int index = 0; index < Tabs()->count(); ++index)
            captions << Tabs()->tabText(index).trimmed();
        return captions;
    }
    // Reads the pages themselves, not the tab bar, so a test can tell whether the page moved along
    // with its tab. The cast needs every page to be a QLabel, as SetUp makes them.
    QStringList Pages()
    {
        QStringList pages;
        for (int index = 0; index < m_pages.count(); ++index)
            pages << static_cast<QLabel*>(m_pages.widget(index))->text();
        return pages;
    }

    TMessageRecorder m_mainWindow;
    TMainPageControl m_pages;
};

TEST_F(MainTabs, TheCloseButtonOfADatabaseTabSendsCloseTabWithItsIndexAtOnce)
{
    const QRect button = Tabs()->GetCloseButtonRect(1);
    ASSERT_FALSE(button.isEmpty());
    // The selected tab's button is 2 pixels taller at the top and at the bottom.
    EXPECT_EQ(button.height(), Tabs()->tabRect(1).height() + (Tabs()->currentIndex() == 1 ? 4 : 0));
    Click(button.center());
    // Sent, not posted: it has arrived before any event is processed.
    ASSERT_EQ(m_mainWindow.Received.size(), 1u);
    EXPECT_EQ(m_mainWindow.Received[0].message, 0x1713);
    EXPECT_EQ(m_mainWindow.Received[0].wParam, 1u);
    EXPECT_EQ(m_mainWindow.Received[0].lParam, 0u);
}

TEST_F(MainTabs, TheHomeTabHasNoCloseButton)
{
    EXPECT_FALSE(Tabs()->CarriesCloseButton(0));
    const QRect tab = Tabs()->tabRect(0);
    // Where a close button would sit on any other tab.
    Click(QPoint(tab.right() - 10, tab.center().y()));
    EXPECT_TRUE(m_mainWindow.Received.empty());
    // With no button to spare room for, the caption may use the whole tab.
    EXPECT_EQ(Tabs()->TabTextLayout(0).Rect, tab);
}

TEST_F(MainTabs, ClickingACaptionSendsNothing)
{
    // 20 pixels left of the middle keeps the click well away from the button at the right end. It
    // must still select the tab.
    Click(Middle(2) - QPoint(20, 0));
    EXPECT_TRUE(m_mainWindow.Received.empty());
    EXPECT_EQ(Tabs()->currentIndex(), 2);
}

TEST_F(MainTabs, TheHotButtonFollowsTheMouseAndLeavingClearsIt)
{
    Hover(Tabs()->GetCloseButtonRect(1).center());
    EXPECT_EQ(Tabs()->HotIndex(), 1);
    Hover(Tabs()->GetCloseButtonRect(2).center());
    EXPECT_EQ(Tabs()->HotIndex(), 2);
    EXPECT_FALSE(Tabs()->grab().isNull());
    // Near the left corner the mouse is still on the tab but off its button, and -1 stands for no
    // hot button.
    Hover(Tabs()->tabRect(2).topLeft() + QPoint(3, 3));
    EXPECT_EQ(Tabs()->HotIndex(), -1);
    Hover(Tabs()->GetCloseButtonRect(1).center());
    // Once the mouse is outside no more moves arrive, so the leave event alone has to clear the
    // index.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Tabs(), &leave);
    EXPECT_EQ(Tabs()->HotIndex(), -1);
}

TEST_F(MainTabs, SelectedCaptionHasTheNormalWeightAndTheOthersLight)
{
    m_pages.setCurrentIndex(1);
    EXPECT_EQ(Tabs()->TabTextLayout(1).Font.weight(), QFont::Normal);
    EXPECT_EQ(Tabs()->TabTextLayout(0).Font.weight(), QFont::Light);
    EXPECT_EQ(Tabs()->TabTextLayout(2).Font.weight(), QFont::Light);
    // Without an icon the caption gives up 4 pixels on the left and 18 on the right, where the
    // button sits.
    EXPECT_EQ(Tabs()->TabTextLayout(2).Rect, Tabs()->tabRect(2).adjusted(4, 0, -18, 0));
}

TEST_F(MainTabs, ALongCaptionIsShortenedInTheMiddle)
{
    // 229 characters, far too many for a tab of 240 pixels.
    const QString caption =
        QStringLiteral("/home/user/Documents/") + QString(200, QChar('x')) + QStringLiteral("/db.vltd");
    // Tabs as narrow as a crowded window gives them.
    Tabs()->setStyleSheet(QStringLiteral("QTabBar::tab { max-width: 240px; }"));
    Tabs()->setTabText(2, caption);
    const auto text = Tabs()->TabTextLayout(2);
    // Makes sure the caption really doesn't fit, otherwise the checks below would say nothing
    // about shortening.
    ASSERT_LT(text.Rect.width(), QFontMetrics(text.Font).horizontalAdvance(caption));
    // The ellipsis character. With both ends of the path still there, the cut must lie between
    // them.
    EXPECT_TRUE(text.Text.contains(QChar(0x2026)));
    EXPECT_TRUE(text.Text.startsWith(QStringLiteral("/home")));
    EXPECT_TRUE(text.Text.endsWith(QStringLiteral("db.vltd")));
}

// Whether any pixel of the rectangle has the colour.
bool Shows(const QImage& image, QRect rect, QColor colour)
{
    // Keeps the loops inside the image. A rectangle that ends up empty has its right edge before
    // its left one, so no pixel is read and the answer is false.
    rect = rect.intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

TEST_F(MainTabs, TheStorageIconIsDrawnBesideTheCaptionNotUnderIt)
{
    // A colour no style uses for tabs or text.
    const QColor marker(255, 0, 255);
    QPixmap pixmap(32, 32);
    pixmap.fill(marker);
    // The home tab gets no icon, and its icon rectangle must stay empty.
    for (int index : {1, 2})
        Tabs()->setTabIcon(index, QIcon(pixmap));
    // Leaves one tab with an icon selected and the other not, so one image covers both ways of
    // drawing.
    m_pages.setCurrentIndex(1);
    EXPECT_TRUE(Tabs()->TabIconRect(0).isEmpty());

    const QImage image = Tabs()->grab().toImage();
    for (int index : {1, 2}) {
        const QRect icon = Tabs()->TabIconRect(index);
        const QRect text = Tabs()->TabTextLayout(index).Rect;
        // An empty rectangle would show no marker, so stop here with the clearer failure.
        ASSERT_FALSE(icon.isEmpty());
        EXPECT_TRUE(Tabs()->tabRect(index).contains(icon));
        EXPECT_LE(icon.height(), Tabs()->iconSize().height());
        EXPECT_GT(text.left(), icon.right());
        EXPECT_TRUE(Shows(image, icon, marker)) << "tab " << index;
        // The marker inside the caption's rectangle would mean that the icon lies under the text.
        EXPECT_FALSE(Shows(image, text, marker)) << "tab " << index;
    }
}

TEST_F(MainTabs, DraggingADatabaseTabOntoAnotherMovesItAndItsPage)
{
    Press(Middle(2));
    MoveHeld(Middle(1));
    // Has to be asked before the release, which ends the drag.
    EXPECT_TRUE(Tabs()->IsDragging());
    Release(Middle(1));
    EXPECT_FALSE(Tabs()->IsDragging());
    EXPECT_EQ(Captions(), (QStringList{"Home", "Second database", "First database"}));
    // Moving only the tab would leave each caption above the wrong page.
    EXPECT_EQ(Pages(), (QStringList{"home", "two", "one"}));
    EXPECT_TRUE(m_mainWindow.Received.empty());
}

TEST_F(MainTabs, DraggingOntoTheHomeTabChangesNothing)
{
    Press(Middle(1));
    MoveHeld(Middle(0));
    // The drag itself starts as usual. It is the drop on the home tab that is refused, so the
    // order stays.
    EXPECT_TRUE(Tabs()->IsDragging());
    Release(Middle(0));
    EXPECT_EQ(Captions(), (QStringList{"Home", "First database", "Second database"}));
    EXPECT_EQ(Pages(), (QStringList{"home", "one", "two"}));
}

TEST_F(MainTabs, TheHomeTabCannotBeDragged)
{
    Press(Middle(0));
    // The distance is far beyond the drag threshold, so only the tab pressed can be what prevents
    // the drag.
    MoveHeld(Middle(2));
    EXPECT_FALSE(Tabs()->IsDragging());
    Release(Middle(2));
    EXPECT_EQ(Captions(), (QStringList{"Home", "First database", "Second database"}));
}

struct ThresholdCase
{
    QPoint moved;
    bool drags;
};

// Takes the parameter through WithParamInterface because MainTabs already derives from
// ::testing::Test, and TestWithParam would bring in a second copy of it.
class DragThreshold : public MainTabs, public ::testing::WithParamInterface<ThresholdCase>
{};

TEST_P(DragThreshold, StartsAfterFivePixelsEitherWay)
{
    const QPoint start = Middle(1);
    Press(start);
    MoveHeld(start + GetParam().moved);
    EXPECT_EQ(Tabs()->IsDragging(), GetParam().drags);
    Release(start + GetParam().moved);
}

// Each axis is measured by itself: (-4, 4) is about 5.7 pixels away in a straight line and still
// starts no drag, while 5 along one axis is enough in either direction.
INSTANTIATE_TEST_SUITE_P(Distances, DragThreshold,
                         ::testing::Values(ThresholdCase{QPoint(4, 0), false}, ThresholdCase{QPoint(-4, 4), false},
                                           ThresholdCase{QPoint(5, 0), true}, ThresholdCase{QPoint(-5, 0), true},
                                           ThresholdCase{QPoint(0, 5), true}));

class BrowserTabs : public test::GuiTest
{};

TEST_F(BrowserTabs, EveryTabHasACloseButtonThatTellsTheBrowserWindow)
{
    // The browser window owns its tabs; the message goes to it, not to the main window.
    class TBrowserWindow : public QWidget
    {
    public:
        std::vector<std::uintptr_t> Closed;

    protected:
        bool event(QEvent* event) override
        {
            // Only a close message is kept, and the cast is valid only after this comparison. All
            // else goes on to QWidget, which needs its events to show the window.
            if (MessageOf(event) == WM_CLOSE_TAB) {
                Closed.push_back(static_cast<TMessageEvent*>(event)->WParam());
                return true;
            }
            return QWidget::event(event);
        }
    } browser;
    TMessageRecorder mainWindow;
    // Registered only to prove that nothing reaches it. No check below ends the test early, so the
    // reference is cleared before the recorder goes out of scope.
    SetMainWindow(&mainWindow);
    auto* tabs = new TTabControlStyleHookBrowser();
    // Declared after the browser window and so destroyed before it. The other way round, the
    // parent would delete a child that lives on the stack.
    TStyledPageControl pages(tabs, &browser);
    pages.addTab(new QWidget(), QStringLiteral("First page        "));
    pages.addTab(new QWidget(), QStringLiteral("Second page        "));
    browser.resize(600, 200);
    pages.resize(600, 200);
    browser.show();
    // Unlike in the main window, the first tab can be closed too.
    EXPECT_TRUE(tabs->CarriesCloseButton(0));
    const QPoint at = tabs->GetCloseButtonRect(0).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(tabs->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(tabs->mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tabs, &press);
    QCoreApplication::sendEvent(tabs, &release);
    // One entry with the value 0, the index of the closed tab, not an empty list.
    EXPECT_EQ(browser.Closed, (std::vector<std::uintptr_t>{0}));
    EXPECT_TRUE(mainWindow.Received.empty());
    SetMainWindow(nullptr);
}

} // namespace
} // namespace sv
