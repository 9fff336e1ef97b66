// The session's events as logind and the screen saver send them, and the machine's idle time under
// Wayland, each over a private bus.
#include "tests/mainwindow/MainWindowFixture.h"

#include "mainwindow/MachineIdle.h"
#include "mainwindow/SessionEvents.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace sv {
namespace {

using test::mainwindow::FakeView;
using test::mainwindow::IdleLock;

// logind as far as the program uses it: inhibitor descriptors it watches being closed, the session of a
// process, and its signals.
class FakeLogind : public QDBusVirtualObject
{
public:
    // Only the read ends are left to close here: `handleMessage` closes its own copy of each write
    // end after handing it out.
    ~FakeLogind() override
    {
        for (int fd : m_watched)
            ::close(fd);
    }
    QStringList Inhibited;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Imitates an inhibitor lock with a pipe: the caller gets the write end and the fake keeps
        // the read end, so the caller letting go of the lock shows up as end-of-file in `Closed`.
        if (message.member() == QStringLiteral("Inhibit")) {
            Inhibited << message.arguments().value(0).toString();
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
                return false;
            m_watched.push_back(ends[0]);
            // `QDBusUnixFileDescriptor` duplicates the descriptor, so the original write end has
            // to be closed at once. Left open, it would keep the pipe alive and `Closed` could not
            // become true.
            const QDBusUnixFileDescriptor handed(ends[1]);
            ::close(ends[1]);
            connection.send(message.createReply(QVariant::fromValue(handed)));
            return true;
        }
        if (message.member() == QStringLiteral("GetSessionByPID")) {
            // The process id in the call is ignored; whoever asks gets session c1, the path on
            // which the tests later emit session signals.
            connection.send(message.createReply(
                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/c1")))));
            return true;
        }
        return false;
    }
    // Whether every copy of the n-th descriptor handed out is closed.
    bool Closed(int n) const
    {
        // An index not handed out yet counts as not closed, so a test may poll for it before the
        // request has arrived.
        if (n >= int(m_watched.size()))
            return false;
        // `poll` with a zero timeout only samples the state. While a write end is open and nothing
        // was written it returns 0, hence false; once the last one closes, the hang-up makes it
        // return 1 and `read` gives 0 bytes.
        pollfd poll{m_watched[n], POLLIN, 0};
        char byte;
        return ::poll(&poll, 1, 0) == 1 && ::read(m_watched[n], &byte, 1) == 0;
    }

private:
    // Read ends in the order of the Inhibit calls; the tests rely on 0 being sleep and 1 being
    // shutdown.
    std::vector<int> m_watched;
};

// Runs a private bus daemon with three named connections to it: "fake-logind" serves and emits,
// while "sv-system" and "sv-session" are given to `TSessionEvents` as its two buses. The fake and
// the program share the test's thread, so replies and signals move only while `WaitFor` runs the
// event loop.
class LogindSignals : public IdleLock
{
protected:
    LogindSignals()
    {
        // `--nofork` keeps the daemon the direct child that `terminate` reaches later, and
        // `--print-address` writes the address of the new bus to standard output, where it is read
        // below.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // A constructor cannot use the fatal gtest assertions, so the result is kept and each test
        // asserts it first.
        m_started = m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QDBusConnection server = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-logind"));
        // The object is registered before the service name, so whoever finds the name on the bus
        // also finds something answering behind it.
        server.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &m_logind);
        server.registerService(QStringLiteral("org.freedesktop.login1"));
        // The screen saver's signals come from the same fake.
        server.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
        m_sessionEvents =
            std::make_shared<TSessionEvents>(QDBusConnection::connectToBus(m_address, QStringLiteral("sv-system")),
                                             QDBusConnection::connectToBus(m_address, QStringLiteral("sv-session")));
    }
    ~LogindSignals() override
    {
        // Taken down from user to used: the window, then the event source, then the connections,
        // and the daemon last.
        CloseWindow();
        m_sessionEvents.reset();
        // Qt keeps connections by name for the whole process, and `connectToBus` returns an
        // existing one for a known name. Without this the next test would get connections to a
        // daemon that has ended.
        for (const char* name : {"fake-logind", "sv-system", "sv-session"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    // Sends over the connection that owns both service names, so a subscription bound to either
    // service accepts the signal.
    void Emit(const QString& path, const QString& interface, const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal.setArguments(arguments);
        QDBusConnection(QStringLiteral("fake-logind")).send(signal);
    }
    // logind sends these signals twice: with true before the event and with false once it is over.
    void EmitManager(const char* name, bool start)
    {
        Emit(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
             QString::fromLatin1(name), {start});
    }
    // Runs the event loop in slices of at most 20 ms for up to 5 seconds. The condition is
    // evaluated once more at the end, so one that comes true in the last slice still counts.
    bool WaitFor(const std::function<bool()>& condition)
    {
        const QDeadlineTimer deadline(5000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    // Match rules for signals are sent without waiting for the bus; a call on the same connection returns
    // only after the bus has read them, so a signal sent next is delivered.
    bool WatchingSession()
    {
        if (!WaitFor([this] { return m_sessionEvents->WatchesSession(); }))
            return false;
        // The bus daemon itself answers GetId, so this blocking call does not need the test's
        // event loop, which stands still meanwhile.
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        for (const char* name : {"sv-system", "sv-session"})
            if (QDBusConnection(QString::fromLatin1(name)).call(ask).type() != QDBusMessage::ReplyMessage)
                return false;
        return true;
    }

    QProcess m_daemon;
    bool m_started = false;
    QString m_address;
    // Destroyed after the destructor's body has disconnected the connection it is registered on.
    FakeLogind m_logind;
};

TEST_F(LogindSignals, SleepLocksAllThenFreesTheSleepInhibitorAndTakesANewOneOnWaking)
{
    ASSERT_TRUE(m_started);
    ProgramOptions.SuspendMinimize = true;
    WindowWithDatabases();
    // `Inhibited` grows when the request arrives, but the program holds the descriptor only after
    // the reply, so both are waited for.
    ASSERT_TRUE(WaitFor([this] { return m_logind.Inhibited.size() == 2 && m_sessionEvents->HoldsSleepInhibitor(); }));
    EXPECT_EQ(m_logind.Inhibited, (QStringList{QStringLiteral("sleep"), QStringLiteral("shutdown")}));
    // Still open before the signal, so a later close can be put down to the sleep.
    EXPECT_FALSE(m_logind.Closed(0));

    EmitManager("PrepareForSleep", true);
    ASSERT_TRUE(WaitFor([this] { return LockedViews() == 2; }));
    EXPECT_TRUE(WaitFor([this] { return m_logind.Closed(0); })) << "the machine may sleep once all is locked";
    // Going to sleep must not give up the shutdown inhibitor, which is still needed after waking.
    EXPECT_FALSE(m_logind.Closed(1));

    // Waking brings a third Inhibit call; the freed descriptor is not used again.
    EmitManager("PrepareForSleep", false);
    ASSERT_TRUE(WaitFor([this] { return m_logind.Inhibited.size() == 3; }));
    EXPECT_EQ(m_logind.Inhibited.last(), QStringLiteral("sleep"));
}

TEST_F(LogindSignals, TheSessionsLockSignalLocksAll)
{
    ASSERT_TRUE(m_started);
    WindowWithDatabases();
    ASSERT_TRUE(WaitFor([this] { return m_logind.Inhibited.size() == 2; }));
    // The session's object is found asynchronously; its signals count once it is.
    ASSERT_TRUE(WatchingSession());
    // The bus does not keep signals for later subscribers, so this one would be lost without the
    // `WatchingSession` wait above.
    Emit(QStringLiteral("/org/freedesktop/login1/session/c1"), QStringLiteral("org.freedesktop.login1.Session"),
         QStringLiteral("Lock"), {});
    EXPECT_TRUE(WaitFor([this] { return LockedViews() == 2; }));
}

TEST_F(LogindSignals, AnInactiveSessionAndAnActiveScreenSaverLockAsTheirOptionsSay)
{
    ASSERT_TRUE(m_started);
    ProgramOptions.SessionChangeMinimize = true;
    WindowWithDatabases();
    ASSERT_TRUE(WatchingSession());
    // The arguments follow the standard PropertiesChanged form: the interface, the changed values
    // and the names of invalidated properties. Active turning false means the user switched to
    // another session.
    Emit(QStringLiteral("/org/freedesktop/login1/session/c1"), QStringLiteral("org.freedesktop.DBus.Properties"),
         QStringLiteral("PropertiesChanged"),
         {QStringLiteral("org.freedesktop.login1.Session"),
          QVariant::fromValue(QVariantMap{{QStringLiteral("Active"), false}}), QStringList()});
    ASSERT_TRUE(WaitFor([this] { return LockedViews() == 2; }));

    // The views are unlocked by hand so that a count of 0 at the end shows that the screen saver
    // locked none.
    for (FakeView* view : m_views)
        view->Locked = false;
    ProgramOptions.SuspendMinimize = false;
    QDBusMessage saver =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                   QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"));
    saver << true;
    // That nothing gets locked cannot be waited for. Counting `SessionLocked` proves the signal
    // reached the program before the views are checked.
    int heard = 0;
    QObject::connect(m_sessionEvents.get(), &TSessionEvents::SessionLocked, [&heard] { ++heard; });
    QDBusConnection(QStringLiteral("fake-logind")).send(saver);
    ASSERT_TRUE(WaitFor([&heard] { return heard == 1; }));
    EXPECT_EQ(LockedViews(), 0) << "\"SuspendMinimize\" off leaves the databases open";
}

TEST_F(LogindSignals, ShutdownClosesWithoutMinimisingAndThenFreesTheShutdownInhibitor)
{
    ASSERT_TRUE(m_started);
    // With this option on, closing would normally minimise; the tabs must go all the same when the
    // machine shuts down.
    ProgramOptions.CloseAsMinimize = true;
    WindowWithDatabases();
    ASSERT_TRUE(
        WaitFor([this] { return m_logind.Inhibited.size() == 2 && m_sessionEvents->HoldsShutdownInhibitor(); }));
    EmitManager("PrepareForShutdown", true);
    // The one tab left is the window's own first tab; the databases start at index 1.
    ASSERT_TRUE(WaitFor([this] { return TabCount() == 1; }));
    EXPECT_TRUE(WaitFor([this] { return m_logind.Closed(1); }));
}

// An idle monitor of the session: answers its method with a fixed idle time.
class FakeIdleMonitor : public QDBusVirtualObject
{
public:
    // The type inside `idle` decides the type on the bus: a qulonglong goes out as a 64-bit
    // number, a uint as a 32-bit one.
    FakeIdleMonitor(QString method, QVariant idle) : m_method(std::move(method)), m_idle(std::move(idle)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != m_method)
            return false;
        connection.send(message.createReply(m_idle));
        return true;
    }

private:
    QString m_method;
    QVariant m_idle;
};

// Makes the process look like a Wayland session with a bus of its own, on which a test offers one
// idle monitor or none. The question is asked from a second thread while the test's thread
// answers.
class WaylandIdle : public ::testing::Test
{
protected:
    WaylandIdle()
    {
        // The platform has to be chosen before the application object exists; offscreen needs no
        // display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
        // `qgetenv` gives a null array for an unset variable and an empty one for a variable set
        // to nothing. The destructor uses the difference to restore the environment exactly.
        m_wayland = qgetenv("WAYLAND_DISPLAY");
        qputenv("WAYLAND_DISPLAY", "wayland-test");
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        m_started = m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~WaylandIdle() override
    {
        for (const char* name : {"fake-monitor", "sv-idle"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        if (m_wayland.isNull())
            qunsetenv("WAYLAND_DISPLAY");
        else
            qputenv("WAYLAND_DISPLAY", m_wayland);
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    void Offer(FakeIdleMonitor& monitor, const QString& service, const QString& path)
    {
        // `monitor` is registered by address and not copied, so the caller keeps it alive while
        // questions are asked.
        QDBusConnection server = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-monitor"));
        ASSERT_TRUE(server.registerVirtualObject(path, &monitor));
        ASSERT_TRUE(server.registerService(service));
    }
    // The bus calls are answered by this thread, so the source asks from another.
    std::optional<std::uint32_t> AskFromAnotherThread(QString& reason)
    {
        // `answer` and `reason` are written by the asking thread and read only after `join`, so
        // they need no lock; the atomic `finished` just ends the event loop below.
        std::optional<std::uint32_t> answer;
        std::atomic<bool> finished{false};
        std::thread asking([&] {
            const QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("sv-idle"));
            // Without a source `answer` stays empty, and `reason` is what tells the caller why.
            if (std::unique_ptr<IMachineIdleTime> source = SessionIdleTime(reason, bus))
                answer = source->IdleMilliseconds();
            finished = true;
        });
        // The deadline ends only the serving of events; `join` still waits for the asking thread
        // to return.
        const QDeadlineTimer deadline(10000);
        while (!finished && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        asking.join();
        return answer;
    }

    QByteArray m_wayland;
    QProcess m_daemon;
    bool m_started = false;
    QString m_address;
};

TEST_F(WaylandIdle, TheIdleTimeComesFromTheSessionsIdleMonitor)
{
    ASSERT_TRUE(m_started);
    // Sent as a 64-bit number, 42000 must come back as the same value in 32 bits.
    FakeIdleMonitor monitor(QStringLiteral("GetIdletime"), QVariant::fromValue(qulonglong(42000)));
    Offer(monitor, QStringLiteral("org.gnome.Mutter.IdleMonitor"),
          QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"));
    QString reason;
    EXPECT_EQ(AskFromAnotherThread(reason), std::optional<std::uint32_t>(42000));
    EXPECT_TRUE(reason.isEmpty());
}

TEST_F(WaylandIdle, TheScreenSaverAnswersWhenThereIsNoIdleMonitor)
{
    ASSERT_TRUE(m_started);
    FakeIdleMonitor saver(QStringLiteral("GetSessionIdleTime"), QVariant::fromValue(uint(7000)));
    // Only the screen saver's name is taken on this bus, so 7000 can come from nowhere else.
    Offer(saver, QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"));
    QString reason;
    EXPECT_EQ(AskFromAnotherThread(reason), std::optional<std::uint32_t>(7000));
}

TEST_F(WaylandIdle, WithoutAMonitorTheMachineIdleLockIsOffAndSaysWhy)
{
    ASSERT_TRUE(m_started);
    QString reason;
    // Nothing was offered, so there is neither an idle time nor silence about it: the reason must
    // carry a text.
    EXPECT_EQ(AskFromAnotherThread(reason), std::nullopt);
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
} // namespace sv
