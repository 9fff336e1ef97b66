/*
 * Places, shows and resizes a borderless pop-up under a control of the bar. Popup decides whether
 * and where to show it, using the time that hideEvent recorded to refuse a reopening that comes
 * too soon. As the window has no system frame, the three mouse handlers do the resizing: a press
 * stores the edges, pointer position and geometry, moves apply the distance from that start, and
 * release ends the drag. Sizes convert to and from 96 dots per inch through the widget's logical
 * DPI.
 */
#include "mainwindow/topbar/TopBarPopupForm.h"

#include "ui/base/TickCount.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QTreeView>

namespace sv {

namespace {

constexpr int kDefaultDpi = 96;

// Rounds to nearest for values that are not negative: 2 at 120 DPI gives (240 + 48) / 96 = 3. The
// 64-bit product avoids overflow, and a zero denominator returns the value unchanged.
int MulDiv(int value, int numerator, int denominator)
{
    return denominator == 0 ? value : int((qint64(value) * numerator + denominator / 2) / denominator);
}

} // namespace

// For a width of 100 and a grip of 8, x from 0 to 7 counts as left and from 92 as right. If the
// pop-up is narrower than two grips both can hold, and left wins.
Qt::Edges PopupGripEdges(QPoint at, QSize size, int grip)
{
    const bool left = at.x() < grip;
    const bool right = at.x() >= size.width() - grip;
    const bool top = at.y() < grip;
    const bool bottom = at.y() >= size.height() - grip;
    // Corners first, so that a small pop-up still offers them.
    if (left && top)
        return Qt::LeftEdge | Qt::TopEdge;
    if (left && bottom)
        return Qt::LeftEdge | Qt::BottomEdge;
    if (right && top)
        return Qt::RightEdge | Qt::TopEdge;
    if (right && bottom)
        return Qt::RightEdge | Qt::BottomEdge;
    if (left)
        return Qt::LeftEdge;
    if (right)
        return Qt::RightEdge;
    if (bottom)
        return Qt::BottomEdge;
    if (top)
        return Qt::TopEdge;
    return {};
}

// The kept-open kind is a tool window that refuses focus, so typing stays in the box; the other is
// a Qt popup, which closes at an outside click.
TTopBarPopupForm::TTopBarPopupForm(QWidget& parentControl, bool keepOpen)
    : QWidget(parentControl.window(),
              keepOpen ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                       : Qt::Popup | Qt::FramelessWindowHint),
      FParent(parentControl), FKeepOpen(keepOpen)
{
    setAttribute(Qt::WA_ShowWithoutActivating, keepOpen);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // Without tracking, moves arrive only while a button is down and the resize cursor would not
    // show on hovering.
    setMouseTracking(true);
}

void TTopBarPopupForm::SetTree(QTreeView& tree)
{
    FTree = &tree;
    tree.setFrameShape(QFrame::NoFrame);
}

int TTopBarPopupForm::FromDpi96(int value) const
{
    return MulDiv(value, logicalDpiY(), kDefaultDpi);
}

int TTopBarPopupForm::ToDpi96(int value) const
{
    return MulDiv(value, kDefaultDpi, logicalDpiY());
}

QSize TTopBarPopupForm::SizeAt96Dpi() const
{
    return {ToDpi96(width()), ToDpi96(height())};
}

void TTopBarPopupForm::ResizeFrom96Dpi(QSize size)
{
    resize(FromDpi96(size.width()), FromDpi96(size.height()));
}

int TTopBarPopupForm::GripSize() const
{
    return FromDpi96(8);
}

// Returns true at once if already visible, without moving the pop-up.
bool TTopBarPopupForm::Popup(QWidget* focusHolder)
{
    if (isVisible())
        return true;
    // FHiddenOnce keeps the initial FHideTick of 0 from counting as a real hiding, which could
    // block the first opening.
    if (FHiddenOnce && TickCount() - FHideTick < kPopupReopenDelayMs) {
        if (focusHolder)
            focusHolder->setFocus();
        return false;
    }
    // The margin leaves a rim that the layout's children do not cover, so the form itself gets the
    // mouse there.
    const int margin = FromDpi96(2);
    if (layout())
        layout()->setContentsMargins(margin, margin, margin, margin);
    QPoint at = FParent.mapToGlobal(QPoint(0, FParent.height()));
    const QScreen* monitor = QGuiApplication::screenAt(at);
    if (monitor == nullptr)
        monitor = FParent.screen();
    // QRect's bottom() is the last row inside, hence the + 1: with bottom() 1079, a pop-up ending
    // at 1080 still fits, and one ending at 1081 goes above the control.
    if (monitor && at.y() + height() > monitor->availableGeometry().bottom() + 1)
        at.setY(FParent.mapToGlobal(QPoint(0, 0)).y() - height());
    move(at);
    show();
    if (!FKeepOpen) {
        raise();
        activateWindow();
        if (FTree)
            FTree->setFocus();
    }
    return true;
}

void TTopBarPopupForm::hideEvent(QHideEvent* event)
{
    FHideTick = TickCount();
    FHiddenOnce = true;
    // Ends a drag cut short by the hiding; otherwise the next mouse move after reopening would go
    // on resizing.
    m_resizing = {};
    QWidget::hideEvent(event);
}

void TTopBarPopupForm::mousePressEvent(QMouseEvent* event)
{
    const Qt::Edges edges = PopupGripEdges(event->position().toPoint(), size(), GripSize());
    if (event->button() != Qt::LeftButton || edges == Qt::Edges()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_resizing = edges;
    // Global coordinates, because dragging the left or top edge moves the window and with it the
    // local origin.
    m_resizeStart = event->globalPosition().toPoint();
    m_startGeometry = geometry();
}

void TTopBarPopupForm::mouseMoveEvent(QMouseEvent* event)
{
    if (m_resizing == Qt::Edges()) {
        const Qt::Edges edges = PopupGripEdges(event->position().toPoint(), size(), GripSize());
        // The two diagonal corners are tested before the general corner case, which then stands
        // for the other two.
        const bool diagonal = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        const bool corner = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
        setCursor(diagonal                                 ? Qt::SizeFDiagCursor
                  : corner                                 ? Qt::SizeBDiagCursor
                  : edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor
                  : edges & (Qt::TopEdge | Qt::BottomEdge) ? Qt::SizeVerCursor
                                                           : Qt::ArrowCursor);
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - m_resizeStart;
    QRect rect = m_startGeometry;
    // The limit holds the opposite edge still and stops the pop-up from collapsing. At 96 DPI it
    // is 8 * 4 = 32, and as QRect's edges are inclusive the smallest side is 33 pixels.
    const int least = GripSize() * 4;
    if (m_resizing & Qt::LeftEdge)
        rect.setLeft(std::min(rect.left() + delta.x(), rect.right() - least));
    if (m_resizing & Qt::RightEdge)
        rect.setRight(std::max(rect.right() + delta.x(), rect.left() + least));
    if (m_resizing & Qt::TopEdge)
        rect.setTop(std::min(rect.top() + delta.y(), rect.bottom() - least));
    if (m_resizing & Qt::BottomEdge)
        rect.setBottom(std::max(rect.bottom() + delta.y(), rect.top() + least));
    setGeometry(rect);
}

void TTopBarPopupForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_resizing != Qt::Edges() && event->button() == Qt::LeftButton) {
        m_resizing = {};
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace sv
