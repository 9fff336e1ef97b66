/*
 * Draws tab bars with their own captions, icons and close buttons, and turns a left click on a
 * close button into a message to the receiver the derived bar names. The same rectangle functions
 * serve painting and mouse hit-testing, so a change to them moves both together. Mouse moves keep
 * the index of the hot button, which painting reads to choose the button's look. The main window's
 * bar adds reordering by dragging on top of this, and the page controls put such a bar into a tab
 * widget.
 */
#include "ui/base/OwnerDrawnTabs.h"

#include "services/globals/MainWindowRef.h"
#include "services/globals/WindowMessages.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTab>

#include <algorithm>
#include <cmath>

namespace sv {

namespace {
bool IsHorizontal(QTabBar::Shape shape)
{
    switch (shape) {
    case QTabBar::RoundedNorth:
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularNorth:
    case QTabBar::TriangularSouth:
        return true;
    default:
        return false;
    }
}

// The close glyph is drawn at four fifths of the button's size.
constexpr double kCloseGlyphScale = 0.8;
} // namespace

// An unselected top tab at x 100, y 0, 120 wide and 30 high, with a button width of 16, has its
// right limit at 100 + 120 - 4 = 216, giving a button at x 200, 16 wide and 30 high. When
// selected, it starts at y -2 and is 34 high.
QRect CloseButtonRect(const QRect& tabRect, bool selected, QTabBar::Shape shape, int buttonWidth)
{
    // A tab that begins left of the bar, as when scrolled partly out, gets an empty rectangle, so
    // its button is neither drawn nor clickable.
    if (tabRect.isEmpty() || tabRect.left() < 0)
        return QRect();
    QRect drawn = tabRect;
    if (IsHorizontal(shape)) {
        if (selected)
            drawn.adjust(0, -2, 0, 2);
    } else if (selected) {
        // On side tabs the selected one grows 2 pixels to the left and its button stays put; an
        // unselected one ends 2 pixels earlier, which moves its button left by 2.
        drawn.adjust(-2, 0, 0, 0);
    } else {
        drawn.adjust(0, 0, -2, 0);
    }
    // Uses x plus width because QRect::right() is one less than the true edge.
    const int right = drawn.x() + drawn.width() - kCloseButtonRightGap;
    return QRect(right - buttonWidth, drawn.y(), buttonWidth, drawn.height());
}

TStyledTabBar::TStyledTabBar(QWidget* parent) : QTabBar(parent)
{
    // Without tracking, move events arrive only while a button is held, and hovering would never
    // light a close button.
    setMouseTracking(true);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
}

int TStyledTabBar::CloseButtonWidth() const
{
    return std::max(0, style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, this));
}

QRect TStyledTabBar::GetCloseButtonRect(int index) const
{
    return CloseButtonRect(tabRect(index), index == currentIndex(), shape(), CloseButtonWidth());
}

int TStyledTabBar::CloseButtonAt(const QPoint& position) const
{
    for (int index = 0; index < count(); ++index)
        if (CarriesCloseButton(index) && GetCloseButtonRect(index).contains(position))
            return index;
    return -1;
}

QRect TStyledTabBar::TabIconRect(int index) const
{
    const QRect tab = tabRect(index);
    if (tab.isEmpty() || tabIcon(index).isNull())
        return QRect();
    // An icon larger than the tab is cut down to the tab's size, so the centring below never
    // starts above the tab.
    const QSize size = iconSize().boundedTo(tab.size());
    QRect icon(QPoint(tab.left() + kTabTextLeftInset, 0), size);
    icon.moveTop(tab.top() + (tab.height() - size.height()) / 2);
    return icon;
}

// A closable tab 120 wide at x 100 leaves 120 - 4 - 18 = 98 pixels for the caption. With an icon
// 16 wide, covering 104 to 119, the caption starts at 119 + 1 + 4 = 124 and 78 pixels remain. A
// tab without a close button and icon uses its full rectangle.
TStyledTabBar::TTabText TStyledTabBar::TabTextLayout(int index) const
{
    TTabText text;
    text.Rect = tabRect(index);
    if (CarriesCloseButton(index))
        text.Rect.adjust(kTabTextLeftInset, 0, -kTabTextRightInset, 0);
    if (const QRect icon = TabIconRect(index); !icon.isEmpty())
        text.Rect.setLeft(std::max(text.Rect.left(), icon.right() + 1 + kTabIconTextGap));
    text.Font = font();
    text.Font.setWeight(index == currentIndex() ? QFont::Normal : QFont::Light);
    // Measured with the font that draws the caption, so the weight has to be set before this; the
    // selected tab's heavier weight can shorten a text sooner.
    text.Text = QFontMetrics(text.Font).elidedText(tabText(index), Qt::ElideMiddle, std::max(0, text.Rect.width()));
    return text;
}

void TStyledTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int index = 0; index < count(); ++index)
        if (index != currentIndex())
            DrawTab(painter, index);
    // The selected tab overlaps its neighbours, so it comes last.
    if (currentIndex() >= 0)
        DrawTab(painter, currentIndex());
}

void TStyledTabBar::DrawTab(QPainter& painter, int index)
{
    QStyleOptionTab option;
    initStyleOption(&option, index);
    // Tabs scrolled out of the bar cost no drawing.
    if (!option.rect.intersects(rect()))
        return;
    const bool horizontal = IsHorizontal(shape());
    // The style would put the icon where our caption goes: both are drawn here, side by side.
    if (horizontal) {
        option.text.clear();
        option.icon = QIcon();
    }
    style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
    // Side tabs are left entirely to the style, which still has their text and icon in the option.
    if (!horizontal)
        return;

    const bool enabled = isEnabled() && isTabEnabled(index);
    if (const QRect icon = TabIconRect(index); !icon.isEmpty())
        tabIcon(index).paint(&painter, icon, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    const TTabText text = TabTextLayout(index);
    // The painter is shared by all tabs of one paint event, so font and pen are put back for the
    // next one.
    painter.save();
    painter.setFont(text.Font);
    painter.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(text.Rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.Text);
    painter.restore();

    if (!CarriesCloseButton(index))
        return;
    const QRect button = GetCloseButtonRect(index);
    if (button.height() <= 0 || button.width() <= 0)
        return;
    QStyleOption closeOption;
    closeOption.initFrom(this);
    // The smaller side decides, which keeps the glyph square: a button 16 by 30 gives 16 * 0.8 =
    // 12.8, rounded to 13.
    const int glyph = int(std::lround(std::min(button.width(), button.height()) * kCloseGlyphScale));
    closeOption.rect = QRect(0, 0, glyph, glyph);
    closeOption.rect.moveCenter(button.center());
    // Hovering is tested first, so the selected tab's button also lights up under the mouse.
    if (index == FHotIndex)
        closeOption.state = QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Raised;
    else if (index == currentIndex())
        closeOption.state = QStyle::State_Enabled | QStyle::State_Selected;
    else
        closeOption.state = QStyle::State_None;
    style()->drawPrimitive(QStyle::PE_IndicatorTabClose, &closeOption, &painter, this);
}

void TStyledTabBar::mouseMoveEvent(QMouseEvent* event)
{
    QTabBar::mouseMoveEvent(event);
    const int hot = CloseButtonAt(event->position().toPoint());
    // Repaints only when the mouse enters or leaves a button, not on each move.
    if (hot != FHotIndex) {
        FHotIndex = hot;
        update();
    }
}

void TStyledTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    QTabBar::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int index = CloseButtonAt(event->position().toPoint());
    if (index < 0)
        return;
    // Sent, not posted: the receiver closes the tab before the next event reaches this bar.
    SendMessage(CloseMessageReceiver(), WM_CLOSE_TAB, std::uintptr_t(index), 0);
}

void TStyledTabBar::enterEvent(QEnterEvent* event)
{
    QTabBar::enterEvent(event);
    FHotIndex = -1;
}

void TStyledTabBar::leaveEvent(QEvent* event)
{
    QTabBar::leaveEvent(event);
    if (FHotIndex >= 0) {
        FHotIndex = -1;
        update();
    }
}

TTabControlStyleHookMain::TTabControlStyleHookMain(QWidget* parent) : TStyledTabBar(parent) {}

QObject* TTabControlStyleHookMain::CloseMessageReceiver() const
{
    return MainWindow();
}

// Only a drag that passed the threshold has set a cursor, so only then is there one to take back.
void TTabControlStyleHookMain::ForgetDrag()
{
    if (m_dragging)
        unsetCursor();
    m_dragIndex = -1;
    m_dragging = false;
}

void TTabControlStyleHookMain::mousePressEvent(QMouseEvent* event)
{
    // Clears what is left of a drag whose release never reached the bar.
    ForgetDrag();
    TStyledTabBar::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int index = tabAt(event->position().toPoint());
    // Leaves out the Home tab (0) and a press beside the tabs (-1), so neither can start a drag.
    if (index > 0) {
        m_dragIndex = index;
        m_dragStart = event->position().toPoint();
    }
}

void TTabControlStyleHookMain::mouseMoveEvent(QMouseEvent* event)
{
    TStyledTabBar::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || m_dragIndex < 0)
        return;
    const QPoint position = event->position().toPoint();
    if (!m_dragging) {
        const QPoint moved = position - m_dragStart;
        // Each axis is compared alone: a move by 4 and 4 is still a click, while 5 along one axis
        // starts the drag.
        if (std::abs(moved.x()) < kTabDragThreshold && std::abs(moved.y()) < kTabDragThreshold)
            return;
        m_dragging = true;
    }
    const int target = tabAt(position);
    setCursor(target > 0 ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    // The Home tab never moves and no tab moves before it.
    if (target > 0 && target != m_dragIndex) {
        moveTab(m_dragIndex, target);
        // The tab now has the target's index, and the next move must start from there; otherwise
        // it would pick up a different tab.
        m_dragIndex = target;
    }
}

void TTabControlStyleHookMain::mouseReleaseEvent(QMouseEvent* event)
{
    // Has to be read before ForgetDrag clears it.
    const bool dragged = m_dragging;
    ForgetDrag();
    if (dragged) {
        // Goes past TStyledTabBar on purpose of the drop: its release handler would close a tab if
        // the mouse came up over a close button.
        QTabBar::mouseReleaseEvent(event);
        return;
    }
    TStyledTabBar::mouseReleaseEvent(event);
}

TTabControlStyleHookBrowser::TTabControlStyleHookBrowser(QWidget* parent) : TStyledTabBar(parent) {}

// The top-level window that holds the bar at the time of the click, looked up anew for each
// message.
QObject* TTabControlStyleHookBrowser::CloseMessageReceiver() const
{
    return window();
}

TStyledPageControl::TStyledPageControl(TStyledTabBar* tabs, QWidget* parent) : QTabWidget(parent), m_tabs(tabs)
{
    // QTabWidget takes ownership of the bar and wants it set before the first tab is added; m_tabs
    // is just a typed pointer to it.
    setTabBar(tabs);
}

TMainPageControl::TMainPageControl(QWidget* parent) : TStyledPageControl(new TTabControlStyleHookMain(), parent) {}

TTabControlStyleHookMain* TMainPageControl::MainTabBar() const
{
    // The cast holds because the constructor above creates exactly this type and m_tabs is not
    // changed later.
    return static_cast<TTabControlStyleHookMain*>(StyledTabBar());
}

} // namespace sv
