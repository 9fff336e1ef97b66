#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

namespace sv {

class IMachineIdleTime;

// What the idle timer uses of the main window.
struct TIdleWindow
{
    std::function<bool()> IsMinimized;
    std::function<void()> ShowMinimized;
    // Whether Lock all would still close dialogs, hide the bar or the window, sign out or lock a view.
    std::function<bool()> LockWouldAct;
    // Closes every visible dialog before an idle lock, which then says so.
    std::function<void()> CloseDialogsForLock;
    // Posts the idle action (WM_IDLE_ACTION): 0 the machine-idle lock, 1 the program's.
    std::function<void(int action)> PostIdleAction;
    // The user is back: a lock that fails again is reported again.
    std::function<void()> UserBack;
};

// The main window's idle timer: minimises after "AutoMinimizeT" seconds without input to the program, locks
// all after "IdleMinimizeT" seconds without input on the machine.
class TMainWindowIdle : public QObject
{
public:
    // machineIdle: how long the machine has gone without input; none: the session's own source.
    TMainWindowIdle(TIdleWindow window, std::shared_ptr<IMachineIdleTime> machineIdle);
    ~TMainWindowIdle() override;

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

    TIdleWindow m_window;
    std::shared_ptr<IMachineIdleTime> m_machineIdle;
    QTimer* m_timerAutoMinimize = nullptr;
    std::uint32_t FLastTick = 0;
    QString m_machineIdleOff;
    // The idle timer stopped itself with nothing to watch.
    bool m_idleTimerParked = false;
};

} // namespace sv
