#pragma once

#include "ui/widgets/deskbar/DeskBarGeometry.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QSocketNotifier;

namespace sv {

namespace x11 {
class TX11Display;
class TX11FullScreenWatch;
} // namespace x11

// A window that docks at the top or bottom edge of a monitor as an X11 dock (type dock, a strut reserving
// its strip of the screen) and can hide itself to a thin strip that slides out under the mouse; or floats
// above other windows. Without an X11 display it always floats.
class TAppDeskBar : public QWidget
{
public:
    // asAppBar: the bar is to dock (registration), else it floats for its whole life.
    explicit TAppDeskBar(QWidget* owner, bool asAppBar = true);
    ~TAppDeskBar() override;

    // Docks the bar at the edge of the target monitor; a refused dock (no X11 display) leaves it free.
    void InitializeBar(TAppBarEdge side, bool autoHide, bool alwaysOnTop);
    // The monitor to dock on by its device name (empty: the primary one); does not move the bar.
    void InitializeMonitor(const QString& device);
    // Docks a docked bar anew on its monitor, after the screens changed.
    virtual void UpdateBarPosition();

    const QString& TargetDevice() const { return m_targetDevice; }
    bool AlwaysOnTop() const { return m_alwaysOnTop; }
    void SetAlwaysOnTop(bool onTop);
    int DefaultBarWidth() const { return m_defaultBarWidth; }
    void SetDefaultBarWidth(int width) { m_defaultBarWidth = width; }
    int DefaultBarHeight() const { return m_defaultBarHeight; }
    void SetDefaultBarHeight(int height) { m_defaultBarHeight = height; }

    TAppBarEdge Side() const { return m_side; }
    bool IsDocked() const { return IsDockedEdge(m_side); }
    bool Registered() const { return m_registered; }
    bool AutoHide() const { return m_autoHide; }
    bool Hiding() const { return m_hiding; }
    bool Sliding() const { return m_slideTimer.isActive(); }
    // A full-screen window is active on the bar's monitor: a docked bar stands back below it.
    bool FullScreenAppOpen() const { return m_fullScreenAppOpen; }
    // Where the bar stands when it is not hidden, and its monitor's whole rectangle.
    QRect ShownRect() const { return m_shownRect; }
    QRect BarMonitorRect() const { return m_monitorRect; }
    // The thickness of the strip an auto-hidden bar leaves on the screen, in logical pixels.
    static int HiddenThickness() { return kHiddenDeskBarThickness; }

    void HideBar();
    void ShowBar();
    // What a click on the bar does to an auto-hidden docked bar: shows it, without the hide watch.
    void ClickActivate();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Puts the bar above others again without moving it.
    void ApplyZOrder();
    // Whether one of the program's windows is in front.
    virtual bool ProgramWindowInFront() const;

private:
    void RefreshMonitorRect();
    void SetBarRect(TAppBarEdge side, const QRect& rect);
    void RepositionBar();
    void ApplyStrut();
    void SlideTo(const QRect& target);
    void SlideStep();
    void HideWatchTick();
    void ShowWatchTick();
    void DeactivatedTick();
    void FullScreenAppTick();
    bool StaysAbove() const { return m_alwaysOnTop && !m_fullScreenAppOpen; }

    bool m_registered = false;
    TAppBarEdge m_side = TAppBarEdge::abeFloating;
    bool m_autoHide = false;
    bool m_alwaysOnTop = true;
    int m_defaultBarHeight = kDefaultDeskBarHeight;
    int m_defaultBarWidth = kDefaultDeskBarWidth;
    bool m_hiding = false;
    QString m_targetDevice;
    QRect m_monitorRect;
    QRect m_shownRect;

    bool m_fullScreenAppOpen = false;

    std::unique_ptr<x11::TX11Display> m_display;
    std::unique_ptr<x11::TX11FullScreenWatch> m_fullScreenWatch;
    std::unique_ptr<QSocketNotifier> m_fullScreenNotifier;
    QBasicTimer m_hideWatch;    // 500 ms
    QBasicTimer m_showWatch;    // 50 ms
    QBasicTimer m_displayWatch; // 300 ms
    QTimer m_slideTimer;
    QElapsedTimer m_slideClock;
    TSlide m_slide;
};

} // namespace sv
