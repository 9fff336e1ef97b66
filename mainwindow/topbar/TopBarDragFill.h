#pragma once

#include "core/common/WipingString.h"
#include "services/desktop/DesktopWindows.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QToolButton;

namespace sv {

class ITopBarHost;
class TDragImageWindow;
class TInfo2Item;
class TfrmTopBar;

// Drag-to-fill of the top bar: a value button pressed and dragged onto another program's window types
// its value there (a plain click copies it); Auto-complete, Insert Data, Suggest and a field chosen with
// Shift wait for a click into the target while an image follows the pointer and the bar holds it.
class TTopBarDragFill : public QObject
{
    Q_OBJECT

public:
    static constexpr std::uint32_t kDragDelayMs = 200;
    static constexpr int kDragDetectMs = 200;
    // The value-button drag's image stands right of the pointer.
    static constexpr int kImageOffset = 6;

    TTopBarDragFill(TfrmTopBar& bar, ITopBarHost& host, QTimer& refreshTimer);
    ~TTopBarDragFill() override;

    // Why no value can be put into another program here (no X11 display, no XTest); empty when it works.
    static QString Unavailable();

    // The click-then-point commands.
    void acAutocompleteExecute();
    void acInsertDataExecute();
    void SuggestMouseDown();
    void SuggestMouseUp();
    // A field chosen from a field menu with Shift: its value waits for the drop.
    void StartFieldDrop(const QString& value);
    // The left release that chooses the target of the mode that is on.
    void Drop(const QPoint& point);
    // The bar gave the pointer up (a drop, Cancel, Esc, another grab): the mode ends.
    void CaptureLost();
    void ProcessSuggest(TWindowHandle window);

    // The value buttons' press, the drag detection and the release.
    void ValueButtonMouseDown(QToolButton* button, Qt::MouseButton mouseButton, const QPoint& screenPoint);
    void DragDetectTimerTimer(const QPoint& cursor);
    void ValueButtonMouseMove(const QPoint& screenPoint);
    void ValueButtonMouseUp(QToolButton* button, const QPoint& screenPoint);

    bool ModeOn() const { return FillModeAutoComplete || FillModeSuggest || FillModeField || FillModeInsertData; }
    TDragImageWindow* ValueDragImage() const { return m_valueImage.get(); }

    bool FDragging = false;
    bool FDragStarted = false;
    QRect FDragRect;
    std::uint32_t FDragStartTick = 0;
    bool FillModeAutoComplete = false;
    bool FillModeSuggest = false;
    bool FillModeField = false;
    bool FillModeInsertData = false;
    bool SuggestPressed = false;
    QPoint DropPoint;
    std::optional<TWindowHandle> DropTargetWindow;
    QTimer* DragDetectTimer = nullptr;
    // Shows an entry that Suggest found in the bar.
    std::function<void(TInfo2Item*)> LocateEntry;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AnotherModeRuns() const;
    // Says why drag-to-fill is off; false then.
    bool CheckAvailable();
    // The bar takes the pointer and the keyboard with the drag cursor and the image follows the pointer.
    bool BeginCapture(const QToolButton& imageOf);
    void ReleaseCapture();
    void GrabPointer();
    void StopRefresh();
    void StartRefresh();
    void BringToFront();
    bool InBar(const QPoint& point) const;
    void ShowError(const std::exception& error);

    TfrmTopBar& m_bar;
    ITopBarHost& m_host;
    QTimer& m_refreshTimer;
    QToolButton* m_pressed = nullptr;
    std::unique_ptr<TDragImageWindow> m_valueImage;
    bool m_dragRefused = false;
    bool m_captured = false;
    bool m_barTrackedMouse = false;
    int m_grabAttempts = 0;
    // An entry's field waiting to be dropped.
    TWipingString FSelectedText;
    // Notices another window of ours taking the pointer from the bar.
    QTimer m_captureWatch;
};

} // namespace sv
