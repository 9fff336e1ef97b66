/*
 * Lets a press on a tool button turn into a drag that types one of the entry's values into another
 * window. The event filter feeds the button's mouse events to the handlers: a press records a
 * rectangle and tick and starts the timer, and a timer tick decides when waiting becomes dragging.
 * The release then either stays a click or ends the drag and types. FDragStarted (waiting) and
 * FDragging (running) are not true together once a handler returns, and losing the pointer clears
 * both.
 */
#include "view/details/ToolButtonDrag.h"

#include "core/common/WipingString.h"
#include "core/model/Info2Item.h"
#include "databases/items/AutoType.h"
#include "services/desktop/DesktopWindows.h"
#include "services/globals/MessageBoxes.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/autocomplete/AutoCompletion.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <exception>

namespace sv {

namespace {

// The cast keeps the low 32 bits, so the count wraps after about 49.7 days; callers may only
// subtract ticks, not compare them directly.
quint32 TickCount()
{
    using namespace std::chrono;
    return static_cast<quint32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The object name selects the value, so renaming a button in the form breaks its drag. Other names
// give an empty string.
QString DraggedValue(const QToolButton& button, const TInfo2Item& entry)
{
    const QString name = button.objectName();
    if (name == QLatin1String("tbSmall2"))
        return entry.GetLogin();
    if (name == QLatin1String("tbSmall3"))
        return entry.GetPass();
    if (name == QLatin1String("tbSmall6"))
        return entry.GetURL();
    return {};
}

} // namespace

TToolButtonDrag::TToolButtonDrag(TMainView& view) : m_view(view)
{
    Clock = TickCount;
    DragDetectTimer = new QTimer(this);
    DragDetectTimer->setObjectName(QStringLiteral("DragDetectTimer"));
    DragDetectTimer->setInterval(kDragDetectMs);
    connect(DragDetectTimer, &QTimer::timeout, this, [this] { DragDetectTimerTimer(QCursor::pos()); });
}

// Defined here because deleting m_image needs the complete TDragImageWindow, which the header only
// forward declares.
TToolButtonDrag::~TToolButtonDrag() = default;

void TToolButtonDrag::Attach(QToolButton* button)
{
    if (button != nullptr)
        button->installEventFilter(this);
}

void TToolButtonDrag::ToolButtonMouseDown(QToolButton* button, const Qt::MouseButton mouseButton,
                                          const QPoint& screenPoint)
{
    if (mouseButton != Qt::LeftButton || m_view.Changes().ActiveInfoItem() == nullptr)
        return;
    const int dx = QApplication::startDragDistance();
    // The one-pixel rectangle grows by the drag distance on each side. With a distance of 10, a
    // press at (100, 50) gives x 90 to 110 and y 40 to 60, edges included.
    FDragRect = QRect(screenPoint, screenPoint).adjusted(-dx, -dx, dx, dx);
    FDragImage = button->property("imageIndex").isValid() ? button->property("imageIndex").toInt() : -1;
    FDragStarted = true;
    FDragStartTick = Clock();
    m_button = button;
    DragDetectTimer->start();
}

void TToolButtonDrag::DragDetectTimerTimer(const QPoint& cursor)
{
    if (!FDragStarted) {
        DragDetectTimer->stop();
        return;
    }
    // Both conditions must be met on the same tick: at exactly 200 ms the wait goes on. Unsigned
    // subtraction survives the wrap: a press at 4294967290 and a tick at 200 give 206.
    if (Clock() - FDragStartTick <= kDragDelayMs || FDragRect.contains(cursor))
        return;
    DragDetectTimer->stop();
    FDragStarted = false;
    FDragging = true;
    const QIcon icon = m_button ? m_button->icon() : QIcon();
    m_image = std::make_unique<TDragImageWindow>(icon.pixmap(16, 16));
    m_image->move(cursor + QPoint(kImageOffset, 0));
    m_image->show();
    // Qt stacks override cursors, so each call here needs exactly one restore, which EndDrag
    // makes.
    QApplication::setOverrideCursor(Qt::DragCopyCursor);
}

void TToolButtonDrag::ToolButtonMouseMove(const QPoint& screenPoint)
{
    if (FDragging && m_image)
        m_image->move(screenPoint + QPoint(kImageOffset, 0));
}

bool TToolButtonDrag::ToolButtonMouseUp(const QPoint& screenPoint)
{
    DragDetectTimer->stop();
    FDragStarted = false;
    if (!FDragging)
        return false;
    // Image, cursor and flag are reset before anything that can return early or throw, so no later
    // path leaves the drag running.
    EndDrag();
    TInfo2Item* entry = m_view.Changes().ActiveInfoItem();
    const std::optional<TWindowHandle> target = DesktopWindows().WindowUnderPointer();
    // Our own window gets nothing typed into it.
    const bool own = target && m_view.window() != nullptr && *target == m_view.window()->winId();
    // Still true although nothing is typed: the drag took place, so the release must not count as
    // a click.
    if (entry == nullptr || !target || own || !m_button)
        return true;
    DropTarget() = TDropTarget{screenPoint, target};
    try {
        const TWipingString value(DraggedValue(*m_button, *entry));
        ClickAndTypeText(entry, screenPoint, value.Text());
    } catch (const std::exception& error) {
        // An exception must not escape into Qt's event dispatch, so it ends here as a message.
        MessageBoxes().ShowMessage(mtError, QString(), QString::fromUtf8(error.what()));
    }
    return true;
}

void TToolButtonDrag::CaptureLost()
{
    DragDetectTimer->stop();
    FDragStarted = false;
    if (FDragging)
        EndDrag();
}

void TToolButtonDrag::EndDrag()
{
    m_image.reset();
    FDragging = false;
    QApplication::restoreOverrideCursor();
}

bool TToolButtonDrag::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button == nullptr)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        ToolButtonMouseDown(button, mouse->button(), mouse->globalPosition().toPoint());
        return false;
    }
    case QEvent::MouseMove:
        ToolButtonMouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return false;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Releasing another mouse button while the left one is held leaves the wait or drag
        // untouched.
        if (mouse->button() != Qt::LeftButton || button != m_button)
            return false;
        if (!ToolButtonMouseUp(mouse->globalPosition().toPoint()))
            return false;
        // A drag is no click: the button comes up without running its copy command.
        button->setDown(false);
        return true;
    }
    case QEvent::UngrabMouse:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // An ordinary left release has already cleared both flags, so a later ungrab does nothing
        // here.
        if (button == m_button && (FDragStarted || FDragging))
            CaptureLost();
        return false;
    default:
        return false;
    }
}

} // namespace sv
