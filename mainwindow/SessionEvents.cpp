/*
 * Turns desktop and process events into Qt signals on the main loop. The constructor subscribes to
 * the buses, asks logind for the session object and requests both delay inhibitors; replies arrive
 * later through watchers. Signals from the buses land in the slots, which pass them on as
 * Suspending, SessionLocked, EndRequested and the like. SIGTERM and SIGHUP join in once
 * CatchEndSignals is called: the handler writes to a pipe shared by the whole process, and a
 * socket notifier reads it.
 */
#include "mainwindow/SessionEvents.h"

#include "services/globals/ProgramTitle.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace sv {
namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

// The read end, then the write end. -1 means not created yet; the pipe is made once and reused by
// later objects.
int g_signalPipe[2] = {-1, -1};
// The objects that take the end signals; the default action comes back when the last one goes.
int g_signalCatchers = 0;

void WriteSignal(int number)
{
    const char byte = char(number);
    // Nothing else is safe in a signal handler; a full pipe has the news already.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

TSessionEvents::TSessionEvents(const QDBusConnection& systemBus, const QDBusConnection& sessionBus, QObject* parent)
    : QObject(parent), m_system(systemBus), m_session(sessionBus)
{
    // Without a system bus there are no sleep, shutdown or session signals, but the screen saver
    // and the end signals can still work.
    if (m_system.isConnected()) {
        m_system.connect(kLogin, kLoginPath, kManager, QStringLiteral("PrepareForSleep"), this,
                         SLOT(OnPrepareForSleep(bool)));
        m_system.connect(kLogin, kLoginPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                         SLOT(OnPrepareForShutdown(bool)));
        // Our own session's object, found by our process.
        QDBusMessage ask =
            QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, QStringLiteral("GetSessionByPID"));
        ask << uint(::getpid());
        // A child of this object, so a reply that comes after destruction calls nothing.
        auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(ask), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<QDBusObjectPath> reply = *call;
            // On an error reply WatchesSession stays false and the manager's signals go on
            // working.
            if (reply.isValid())
                WatchSession(reply.value().path());
            call->deleteLater();
        });
        TakeSleepInhibitor();
        TakeShutdownInhibitor();
    }
    if (m_session.isConnected())
        m_session.connect(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                          QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                          SLOT(OnScreenSaverActive(bool)));
    // Says that a bus was connected, not that logind or the screen saver answers on it.
    m_subscribed = m_system.isConnected() || m_session.isConnected();
}

TSessionEvents::~TSessionEvents()
{
    // An object that never caught the signals has no notifier and must not lower the count.
    if (m_signalNotifier && --g_signalCatchers == 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    }
}

std::shared_ptr<TSessionEvents> TSessionEvents::ForSession()
{
    return std::make_shared<TSessionEvents>(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
}

void TSessionEvents::WatchSession(const QString& path)
{
    m_system.connect(kLogin, path, kSession, QStringLiteral("Lock"), this, SLOT(OnSessionLock()));
    m_system.connect(kLogin, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"), this,
                     SLOT(OnSessionProperties(QString, QVariantMap, QStringList)));
    m_watchesSession = true;
}

// Asks logind for a delay lock and stores the descriptor it returns; logind waits, up to its own
// limit, as long as that descriptor is open. The target must be a member of this object, because
// the reply handler writes to it after this method has returned.
void TSessionEvents::Inhibit(const QString& what, QDBusUnixFileDescriptor& target)
{
    if (!m_system.isConnected() || target.isValid())
        return;
    QDBusMessage ask = QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, QStringLiteral("Inhibit"));
    ask << what << kProgramTitle << QStringLiteral("The open databases are locked first.") << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, &target](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        // Two requests can be under way if the second was made before the first reply. The first
        // descriptor is kept, and the later one closes together with its reply.
        if (reply.isValid() && !target.isValid()) {
            target = reply.value();
            emit InhibitorsChanged();
        }
        call->deleteLater();
    });
}

void TSessionEvents::TakeSleepInhibitor()
{
    Inhibit(QStringLiteral("sleep"), m_sleepLock);
}

void TSessionEvents::ReleaseSleepInhibitor()
{
    // Dropping the last copy of the descriptor closes it, which tells logind that it need not wait
    // any longer.
    m_sleepLock = QDBusUnixFileDescriptor();
    emit InhibitorsChanged();
}

void TSessionEvents::TakeShutdownInhibitor()
{
    Inhibit(QStringLiteral("shutdown"), m_shutdownLock);
}

void TSessionEvents::ReleaseShutdownInhibitor()
{
    m_shutdownLock = QDBusUnixFileDescriptor();
    emit InhibitorsChanged();
}

void TSessionEvents::CatchEndSignals()
{
    if (m_signalNotifier)
        return;
    // If the pipe cannot be made, the signals keep their default action. Non-blocking matters at
    // both ends: the handler must not hang on a full pipe, and the read loop must stop at an empty
    // one.
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    ++g_signalCatchers;
    connect(m_signalNotifier, &QSocketNotifier::activated, this, &TSessionEvents::ReadSignalPipe);
    // Installed last, when the pipe and its reader exist, so that the handler never writes to
    // descriptor -1.
    struct sigaction action = {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are resumed where the system allows it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void TSessionEvents::ReadSignalPipe()
{
    char bytes[16];
    bool any = false;
    // Emptied completely, or the notifier would fire again. Several signals waiting together give
    // one EndRequested; which signal it was makes no difference.
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0)
        any = true;
    if (any)
        emit EndRequested();
}

void TSessionEvents::OnPrepareForSleep(bool start)
{
    if (start) {
        emit Suspending();
    } else {
        // The lock has to be given up for the machine to sleep, so a new one is taken for the next
        // time. If the old one is still held, Inhibit returns at once.
        TakeSleepInhibitor();
        emit Resumed();
    }
}

void TSessionEvents::OnPrepareForShutdown(bool start)
{
    if (start)
        emit EndRequested();
}

void TSessionEvents::OnSessionLock()
{
    emit SessionLocked();
}

void TSessionEvents::OnScreenSaverActive(bool active)
{
    // The end of the screen saver is ignored: it unlocks nothing.
    if (active)
        emit SessionLocked();
}

void TSessionEvents::OnSessionProperties(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    // PropertiesChanged reports other properties as well. Just an Active that turned false counts,
    // as when the user switches to another session.
    if (interface == kSession && changed.contains(QStringLiteral("Active")) &&
        !changed.value(QStringLiteral("Active")).toBool())
        emit SessionDisconnected();
}

} // namespace sv
