#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QTimer;
class QToolButton;

namespace sv {

class TDragImageWindow;
class TMainView;

// Dragging the user name, password or URL of the focused entry from the details tool bar's copy buttons
// onto another program's window, where it is typed. A press, a release within the drag delay or inside
// the drag rectangle is a plain click: the button's copy command runs. The button keeps the pointer
// (the press's implicit grab) while a small image follows it.
class TToolButtonDrag : public QObject
{
public:
    // More than this since the press, and outside the drag rectangle, starts the drag.
    static constexpr quint32 kDragDelayMs = 200;
    static constexpr int kDragDetectMs = 100;
    // The image sits this far right of the pointer.
    static constexpr int kImageOffset = 6;

    explicit TToolButtonDrag(TMainView& view);
    ~TToolButtonDrag() override;

    // tbSmall2 (user name), tbSmall3 (password) and tbSmall6 (URL).
    void Attach(QToolButton* button);

    // The tick count in milliseconds; tests replace it.
    std::function<quint32()> Clock;
    QTimer* DragDetectTimer = nullptr;

    void ToolButtonMouseDown(QToolButton* button, Qt::MouseButton mouseButton, const QPoint& screenPoint);
    // One tick of DragDetectTimer with the pointer there.
    void DragDetectTimerTimer(const QPoint& cursor);
    void ToolButtonMouseMove(const QPoint& screenPoint);
    // True when the release ended a drag, so that the click (the copy) must not run.
    bool ToolButtonMouseUp(const QPoint& screenPoint);
    // The button lost the pointer during a drag: the drag ends without typing.
    void CaptureLost();

    TDragImageWindow* DragImage() const { return m_image.get(); }
    // A press waits for the drag to start; a drag runs.
    bool DragStarted() const { return FDragStarted; }
    bool Dragging() const { return FDragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndDrag();

    TMainView& m_view;
    QPointer<QToolButton> m_button;
    std::unique_ptr<TDragImageWindow> m_image;
    bool FDragStarted = false;
    quint32 FDragStartTick = 0;
    QRect FDragRect;
    qint32 FDragImage = -1;
    bool FDragging = false;
};

} // namespace sv
