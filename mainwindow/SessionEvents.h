#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class QSocketNotifier;

namespace sv {

// Suspend, shutdown and session changes as events of the main loop: logind's PrepareForSleep and
// PrepareForShutdown and the session's Lock and Active on the system bus, the screen saver's
// ActiveChanged on the session bus, and SIGTERM and SIGHUP through a pipe instead of their default action.
// Delay inhibitors for "sleep" and "shutdown" keep the machine waiting while the databases are locked.
// Every bus call is asynchronous: the window never waits on the bus.
class TSessionEvents : public QObject
{
    Q_OBJECT

public:
    TSessionEvents(const QDBusConnection& systemBus, const QDBusConnection& sessionBus, QObject* parent = nullptr);
    ~TSessionEvents() override;

    // The standard buses of the session.
    static std::shared_ptr<TSessionEvents> ForSession();

    bool Subscribed() const { return m_subscribed; }
    void TakeSleepInhibitor();
    void ReleaseSleepInhibitor();
    void TakeShutdownInhibitor();
    void ReleaseShutdownInhibitor();
    bool HoldsSleepInhibitor() const { return m_sleepLock.isValid(); }
    bool HoldsShutdownInhibitor() const { return m_shutdownLock.isValid(); }
    // The session's own signals are heard once its object is known.
    bool WatchesSession() const { return m_watchesSession; }
    // From now on SIGTERM and SIGHUP reach EndRequested instead of ending the program.
    void CatchEndSignals();

signals:
    void Suspending();
    void Resumed();
    void SessionLocked();
    void SessionDisconnected();
    // The machine shuts down or the program is told to end: nobody can answer a question.
    void EndRequested();
    void InhibitorsChanged();

private slots:
    void OnPrepareForSleep(bool start);
    void OnPrepareForShutdown(bool start);
    void OnSessionLock();
    void OnScreenSaverActive(bool active);
    void OnSessionProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void Inhibit(const QString& what, QDBusUnixFileDescriptor& target);
    void WatchSession(const QString& path);
    void ReadSignalPipe();

    QDBusConnection m_system;
    QDBusConnection m_session;
    bool m_subscribed = false;
    bool m_watchesSession = false;
    QDBusUnixFileDescriptor m_sleepLock;
    QDBusUnixFileDescriptor m_shutdownLock;
    QSocketNotifier* m_signalNotifier = nullptr;
};

} // namespace sv
