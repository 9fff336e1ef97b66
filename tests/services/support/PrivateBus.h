#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

namespace sv::test {

// A private session bus daemon for one test: started with the object, ended with it.
class TPrivateBus
{
public:
    // False (with the reason in Error()) when the daemon could not be started.
    bool Start(const QStringList& extraArguments = {})
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       QStringList{QStringLiteral("--nofork"), QStringLiteral("--print-address")} +
                           (extraArguments.isEmpty() ? QStringList{QStringLiteral("--session")} : extraArguments));
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }
    ~TPrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    const QString& Address() const { return m_address; }

    // Serves events until condition holds or ten seconds have passed.
    template <class Condition>
    static bool WaitFor(Condition condition)
    {
        const QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return condition();
    }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace sv::test
