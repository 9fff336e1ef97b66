#include "mainwindow/MainWindowIdle.h"

#include "mainwindow/DatabaseView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowTray.h"

#include "core/model/UnlockedKeys.h"
#include "mainwindow/MachineIdle.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindowShared.h"
#include "mainwindow/SessionEvents.h"
#include "mainwindow/home/Manager.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/ServerSession.h"
#include "services/notify/Toast.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "ui/base/TickCount.h"
#include "ui/widgets/FormPlacement.h"
#include "view/MainView.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace sv {
namespace {

// How often the end waits for dialogs to close before it closes over them.
constexpr int kEndAttempts = 100;

// The program's activity clock: input to any of its windows, never a mouse move alone.
class TActivityFilter : public QObject
{
public:
    TActivityFilter(QObject* parent, std::uint32_t& lastTick, std::function<void()> active)
        : QObject(parent), m_lastTick(lastTick), m_active(std::move(active))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
            Active();
            break;
        case QEvent::WindowActivate:
        case QEvent::Move:
            // Only windows: a layout moving child widgets is nobody's input.
            if (watched->isWindowType() || (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))
                Active();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Active()
    {
        m_lastTick = TickCount();
        m_active();
    }

    std::uint32_t& m_lastTick;
    std::function<void()> m_active;
};

} // namespace

int TryToCloseModalDialogs()
{
    SetClosingModalDialogs(true);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    int closed = 0;
    // The modal stack from its top: each dialog's loop ends after the one it opened.
    for (int guard = 0; guard < 64; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || !dialog->isVisible())
            break;
        try {
            dialog->done(2);
            ++closed;
        } catch (...) {
            // One dialog failing to close keeps no other open.
        }
        QCoreApplication::processEvents();
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(*it);
        if (!dialog || !dialog->isVisible() || !dialog->isEnabled())
            continue;
        try {
            dialog->done(2);
            ++closed;
        } catch (...) {
        }
        QCoreApplication::processEvents();
    }
    return closed;
}

TMainWindowIdle::TMainWindowIdle(TIdleWindow window, std::shared_ptr<IMachineIdleTime> machineIdle)
    : m_window(std::move(window)), m_machineIdle(std::move(machineIdle))
{
}

TMainWindowIdle::~TMainWindowIdle() = default;

void TMainWindowIdle::CreateIdleTimer()
{
    m_timerAutoMinimize = new QTimer(this);
    m_timerAutoMinimize->setObjectName(QStringLiteral("TimerAutoMinimize"));
    m_timerAutoMinimize->setInterval(5000);
    connect(m_timerAutoMinimize, &QTimer::timeout, this, &TMainWindowIdle::TimerAutoMinimizeTimer);
    if (!m_machineIdle)
        m_machineIdle = SessionIdleTime(m_machineIdleOff);
    FLastTick = TickCount();
    // Input may bring back something to watch: a parked timer runs again and looks.
    qApp->installEventFilter(new TActivityFilter(this, FLastTick, [this] { WatchSoon(); }));
}

void TMainWindowIdle::StartAutoMinimizeTimer()
{
    m_idleTimerParked = false;
    m_timerAutoMinimize->stop();
    const int interval = IdleTimerInterval(ProgramOptions.AutoMinimizeT, ProgramOptions.IdleMinimizeT);
    FLastTick = TickCount();
    if (interval <= 0)
        return;
    m_timerAutoMinimize->setInterval(interval);
    m_timerAutoMinimize->start();
}

void TMainWindowIdle::StopAutoMinimizeTimer()
{
    m_idleTimerParked = false;
    m_timerAutoMinimize->stop();
}

bool TMainWindowIdle::IdleWatchNeeded() const
{
    if (ProgramOptions.AutoMinimizeT > 0 && !m_window.Window.isMinimized())
        return true;
    // Without a source of the machine's idle time no tick could lock.
    if (ProgramOptions.IdleMinimizeT <= 0 || !m_machineIdle)
        return false;
    return LockWouldAct();
}

bool TMainWindowIdle::ParkIdleTimerWhenNothingToWatch()
{
    if (!m_timerAutoMinimize->isActive() || IdleWatchNeeded())
        return false;
    m_timerAutoMinimize->stop();
    m_idleTimerParked = true;
    return true;
}

void TMainWindowIdle::TimerAutoMinimizeTimer()
{
    // Locked, or out of sight with nothing left to lock: a tick would only lock and repaint again.
    if (ParkIdleTimerWhenNothingToWatch())
        return;
    // Milliseconds to the nearest deadline.
    std::optional<std::uint32_t> nextDeadline;
    // A lock that is due, or a source that could not tell just now: looked at again at the usual interval.
    bool lookAgain = false;
    if (ProgramOptions.IdleMinimizeT > 0) {
        const std::uint32_t limit = std::uint32_t(ProgramOptions.IdleMinimizeT) * 1000U;
        const std::optional<std::uint32_t> idle = m_machineIdle ? m_machineIdle->IdleMilliseconds() : std::nullopt;
        if (!idle) {
            lookAgain = m_machineIdle != nullptr;
        } else if (*idle > limit) {
            lookAgain = true;
            CloseDialogsForLock();
            m_window.PostIdleAction(0);
        } else {
            // The user is back: a lock that fails again is reported again.
            m_lockFailureNotified = false;
            nextDeadline = limit - *idle + 1U;
        }
    }
    if (ProgramOptions.AutoMinimizeT > 0 && !m_window.Window.isMinimized()) {
        const std::uint32_t limit = std::uint32_t(ProgramOptions.AutoMinimizeT) * 1000U;
        const std::uint32_t quiet = std::uint32_t(TickCount() - FLastTick);
        if (quiet > limit) {
            lookAgain = true;
            if (ProgramOptions.AutoMinimizeLock) {
                CloseDialogsForLock();
                m_window.PostIdleAction(1);
            } else if (!IsInModalState()) {
                m_window.Window.showMinimized();
            }
        } else {
            nextDeadline = std::min(nextDeadline.value_or(UINT32_MAX), limit - quiet + 1U);
        }
    }
    // Idle time grows no faster than the clock, and input only puts a deadline off: one wake-up at the
    // nearest deadline replaces the ticks before it.
    if (!m_timerAutoMinimize->isActive())
        return;
    const auto interval = std::uint32_t(IdleTimerInterval(ProgramOptions.AutoMinimizeT, ProgramOptions.IdleMinimizeT));
    if (lookAgain || !nextDeadline)
        nextDeadline = std::min(nextDeadline.value_or(UINT32_MAX), interval);
    if (*nextDeadline > 0)
        m_timerAutoMinimize->start(int(std::min<std::uint32_t>(*nextDeadline, INT32_MAX)));
}

void TMainWindowIdle::ResetLastTick()
{
    FLastTick = TickCount();
    WatchSoon();
}

void TMainWindowIdle::WatchSoon()
{
    if (!m_timerAutoMinimize)
        return;
    const int interval = IdleTimerInterval(ProgramOptions.AutoMinimizeT, ProgramOptions.IdleMinimizeT);
    if (interval <= 0)
        return;
    // A window back in sight has its own deadline again, which can be nearer than the one waited for.
    if (std::exchange(m_idleTimerParked, false) ||
        (m_timerAutoMinimize->isActive() && m_timerAutoMinimize->remainingTime() > interval))
        m_timerAutoMinimize->start(interval);
}

bool TMainWindowIdle::LockWouldAct() const
{
    if (IsInModalState() || (IsTopBarMode() && m_window.TopBar) ||
        (m_window.Window.isVisible() && m_window.TrayAvailable()) || (m_window.Server && m_window.Server->Connected()))
        return true;
    const QTabWidget* tabs = m_window.Tabs();
    for (int i = 1; i < tabs->count(); ++i)
        if (const IDatabaseView* view = m_window.ViewOfTab(i); view && !view->IsLocked())
            return true;
    return false;
}

void TMainWindowIdle::CloseDialogsForLock()
{
    if (TryToCloseModalDialogs() > 0)
        m_dialogsClosedByLock = true;
}

void TMainWindowIdle::LockAll(TLockOrigin origin)
{
    if (m_lockingAll)
        return;
    m_lockingAll = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto done = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        m_lockingAll = false;
    });
    const bool dialogsClosed = std::exchange(m_dialogsClosedByLock, false);
    // The bar goes at the end; the mode stays, so that Restore shows the normal window.
    if (IsTopBarMode() && m_window.TopBar)
        m_window.TopBar->Hide();
    const auto freeBar = qScopeGuard([this] { m_window.TopBar.reset(); });
    // Without a tray there is no place to hide in, and a minimised window may have no way back on a
    // plain window manager: the window locks in place.
    SaveFormPlacement(m_window.Window, QStringLiteral("Main"), dmStorage().SettingsFile());
    const bool intoTray = m_window.TrayAvailable();
    if (intoTray)
        m_window.Window.hide();
    // Before the views: no second-password key outlives the lock.
    UnlockedKeys().Clear();
    QStringList failures;
    QWidget* stillOpen = nullptr;
    QTabWidget* tabs = m_window.Tabs();
    for (int i = tabs->count() - 1; i >= 1; --i) {
        IDatabaseView* view = m_window.ViewOfTab(i);
        if (!view || view->IsLocked())
            continue;
        if (dialogsClosed && view == m_window.CurrentView() && view->HasWorkingFile())
            view->NoteDialogsDiscarded();
        if (origin == TLockOrigin::Automatic) {
            QString failure;
            if (!view->AutoLockView(failure))
                failures << failure;
        } else {
            view->LockView();
            if (view->HasWorkingFile() && !view->IsLocked())
                stillOpen = tabs->widget(i);
        }
    }
    m_window.Server->SignOut();
    m_window.TabsChanged();
    if (!failures.isEmpty() && !m_lockFailureNotified) {
        m_lockFailureNotified = true;
        ShowToastNotification(failures.join(QLatin1Char('\n')));
    }
    // Freed before the window comes back, which would otherwise bring the bar back instead.
    m_window.TopBar.reset();
    // The user asked to lock: a database that could not be saved stays in sight with its error.
    if (stillOpen) {
        m_window.Restore();
        tabs->setCurrentWidget(stillOpen);
    } else if (!intoTray) {
        LockInPlace();
    }
    ParkIdleTimerWhenNothingToWatch();
}

void TMainWindowIdle::LockInPlace()
{
    if (m_window.Window.isMinimized()) {
        // Minimised by the user: it stays so, and the hot key brings it back as after a minimise by command.
        m_window.MinimisedByCommand = true;
    } else if (!m_window.Window.isVisible()) {
        // The top bar's place or a locked start: the normal window shows the locked tabs.
        m_window.Restore();
    }
}

void TMainWindowIdle::IdleAction(int action)
{
    if (IsInModalState())
        return;
    if (action == 1) {
        m_window.Minimise();
        if (ProgramOptions.AutoMinimizeLock)
            LockAll(TLockOrigin::Automatic);
    } else {
        LockAll(TLockOrigin::Automatic);
    }
}

void TMainWindowIdle::SessionSuspending()
{
    if (ProgramOptions.SuspendMinimize && !IsInModalState())
        LockAll(TLockOrigin::Automatic);
    // The machine may sleep now; the inhibitor comes back with the wake-up.
    m_window.SessionEvents()->ReleaseSleepInhibitor();
}

void TMainWindowIdle::SessionLocked()
{
    if (ProgramOptions.SuspendMinimize && !IsInModalState())
        LockAll(TLockOrigin::Automatic);
}

void TMainWindowIdle::SessionDisconnected()
{
    if (ProgramOptions.SessionChangeMinimize && !IsInModalState())
        LockAll(TLockOrigin::Automatic);
}

void TfrmMain::AppMinimize()
{
    if (!m_minimisedByCommand && !m_terminating && !QCoreApplication::closingDown()) {
        if (ProgramOptions.AutoLockOnMinimize) {
            m_parts.Idle->LockAll(TLockOrigin::Automatic);
        } else {
            if (IsTopBarMode() && m_topBar)
                m_topBar->Hide();
            else if (ProgramOptions.MinimizeToTray && m_parts.Tray->TrayAvailable())
                hide();
            ProgramOptions.LastState = 1;
        }
    }
    // Out of sight: only the machine-idle lock keeps the timer running.
    if (ProgramOptions.IdleMinimizeT <= 0)
        m_parts.Idle->StopAutoMinimizeTimer();
}

void TfrmMain::AppRestore()
{
    m_minimisedByCommand = false;
    m_parts.Idle->ResetLastTick();
}

void TfrmMain::EndSessionUnattended()
{
    if (m_terminating)
        return;
    // A dialog's own loop must end before the tabs under it go: close it, and come back once it has.
    if (IsInModalState() && m_endAttempts < kEndAttempts) {
        ++m_endAttempts;
        TryToCloseModalDialogs();
        QTimer::singleShot(0, this, &TfrmMain::EndSessionUnattended);
        return;
    }
    m_unattendedClose = true;
    m_tag = kCloseByCommandTag;
    close();
    m_unattendedClose = false;
    m_sessionEvents->ReleaseShutdownInhibitor();
    QCoreApplication::quit();
}

void TfrmMain::CloseByCommand(bool unattended)
{
    if (m_terminating)
        return;
    const int tag = m_tag;
    m_unattendedClose = unattended;
    m_tag = kCloseByCommandTag;
    close();
    m_unattendedClose = false;
    m_tag = tag;
}

void TfrmMain::HideIntoTray()
{
    if (m_parts.Tray->TrayAvailable()) {
        hide();
    } else {
        // Nothing hides into nothing: the taskbar keeps the way back. Minimised on purpose, so that the
        // minimise event neither locks nor records a state.
        m_minimisedByCommand = true;
        showMinimized();
    }
}

void TfrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (isMinimized() && !(before & Qt::WindowMinimized))
        AppMinimize();
    else if (!isMinimized() && (before & Qt::WindowMinimized))
        AppRestore();
    FormResize();
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmMain::FormResize()
{
    if (!isMinimized())
        m_wasMaximised = isMaximized();
}

} // namespace sv
