#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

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
    // A bus on a socket that every user may reach and whose policy lets every user connect, so that a
    // client of another uid gets as far as the service.
    bool StartOpenToAllUsers()
    {
        if (!m_folder.isValid())
            return false;
        QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                   QFile::ExeGroup);
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                    "<busconfig>\n"
                                    "  <type>session</type>\n"
                                    "  <listen>unix:path=%1</listen>\n"
                                    "  <auth>EXTERNAL</auth>\n"
                                    "  <policy context=\"default\">\n"
                                    "    <allow user=\"*\"/>\n"
                                    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                    "    <allow eavesdrop=\"true\"/>\n"
                                    "    <allow own=\"*\"/>\n"
                                    "  </policy>\n"
                                    "</busconfig>\n")
                         .arg(m_folder.filePath(QStringLiteral("bus")))
                         .toUtf8());
        config.close();
        return Start({QStringLiteral("--config-file=") + config.fileName()});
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
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

} // namespace sv::test
