#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QTabWidget;
class QTimer;
class QWidget;

namespace sv {

class IDatabaseView;
class IMachineIdleTime;
class IServerSession;
class ITopBarWindow;
class TSessionEvents;
enum class TLockOrigin;

// What the idle timer and Lock all use of the main window.
struct TIdleWindow
{
    // The main window: minimised, hidden into the tray and shown again by the lock.
    QWidget& Window;
    // The tabs, the Home tab first, and the view of a tab; none for the Home tab.
    std::function<QTabWidget*()> Tabs;
    std::function<IDatabaseView*(int index)> ViewOfTab;
    std::function<IDatabaseView*()> CurrentView;
    // The tabs' change: the current view, the commands and the tray follow the locked tabs.
    std::function<void()> TabsChanged;
    std::function<void()> Restore;
    std::function<void()> Minimise;
    // The shown top bar; the lock hides and frees it, the mode stays.
    std::unique_ptr<ITopBarWindow>& TopBar;
    // Set when the window stays minimised after a lock, so that the hot key brings it back.
    bool& MinimisedByCommand;
    // Whether the desktop has a tray to hide in.
    std::function<bool()> TrayAvailable;
    std::shared_ptr<IServerSession> Server;
    std::function<TSessionEvents*()> SessionEvents;
    // Posts the idle action (WM_IDLE_ACTION): 0 the machine-idle lock, 1 the program's.
    std::function<void(int action)> PostIdleAction;
};

// Closes an open pop-up menu and every visible dialog, the last first, with Cancel (2), and sets the
// forced-close flag; the number of dialogs closed.
int TryToCloseModalDialogs();

// The main window's idle timer and its locking: minimises after "AutoMinimizeT" seconds without input to the
// program, locks all after "IdleMinimizeT" seconds without input on the machine, and locks all for the
// command and the session's events.
class TMainWindowIdle : public QObject
{
public:
    // machineIdle: how long the machine has gone without input; none: the session's own source.
    TMainWindowIdle(TIdleWindow window, std::shared_ptr<IMachineIdleTime> machineIdle);
    ~TMainWindowIdle() override;

    // Lock all: the command's, or one nobody asked for, whose failed saves leave recovery copies.
    void LockAll(TLockOrigin origin);
    // Whether Lock all would still do anything: close dialogs, hide the bar or the window, sign out, lock a
    // view.
    bool LockWouldAct() const;
    // The idle action the timer posted: 0 the machine-idle lock, 1 the program's (minimise, then lock as
    // the options say). Nothing over a modal dialog.
    void IdleAction(int action);
    // Suspend, a locked session, a switch of user: Lock all as the options say, unless a dialog is open.
    void SessionSuspending();
    void SessionLocked();
    void SessionDisconnected();

    void CreateIdleTimer();
    void StartAutoMinimizeTimer();
    void StopAutoMinimizeTimer();
    void TimerAutoMinimizeTimer();
    QTimer* TimerAutoMinimize() const { return m_timerAutoMinimize; }
    // The tick count of the last input to any window of the program.
    std::uint32_t LastTick() const { return FLastTick; }
    // Input came back with the window.
    void ResetLastTick();
    // Why the machine-idle lock is off; empty while it works.
    const QString& MachineIdleLockOff() const { return m_machineIdleOff; }

    // Stops the running idle timer while there is nothing to watch, and says so; input to the program
    // starts it again.
    bool ParkIdleTimerWhenNothingToWatch();

private:
    // Whether an idle tick could still change anything: a deadline to minimise at, or something a
    // machine-idle lock would still lock, hide or close.
    bool IdleWatchNeeded() const;
    // The end of Lock all without a tray: the window stays as it was, and a hidden one comes back.
    void LockInPlace();
    // After input or a restore: a parked timer runs again, and one waiting longer than the options'
    // interval looks sooner.
    void WatchSoon();
    // Closes every visible dialog before an idle lock, which then says so.
    void CloseDialogsForLock();

    TIdleWindow m_window;
    std::shared_ptr<IMachineIdleTime> m_machineIdle;
    QTimer* m_timerAutoMinimize = nullptr;
    std::uint32_t FLastTick = 0;
    QString m_machineIdleOff;
    // The idle timer stopped itself with nothing to watch.
    bool m_idleTimerParked = false;
    // An automatic lock's "could not lock" notice is shown once per idle period.
    bool m_lockFailureNotified = false;
    // The forced close of the last idle tick closed dialogs; the lock that follows says so.
    bool m_dialogsClosedByLock = false;
    bool m_lockingAll = false;
};

} // namespace sv
