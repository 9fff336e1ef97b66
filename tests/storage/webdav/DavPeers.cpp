/*
 * Runs real servers as child processes for the WebDAV tests: one from a bash script, one from
 * openssl's s_server. Each constructor picks free ports, starts the process and polls until it
 * accepts connections. Failure throws nothing but leaves Running() false, so ask that before using
 * an address.
 */
#include "tests/storage/webdav/DavPeers.h"

#include "tests/support/LoopbackPorts.h"

#include <QDeadlineTimer>
#include <QFile>

namespace sv::test {
namespace {

// Gives up early if the process ends, so a broken start does not cost the full 20 seconds.
bool WaitForPort(QProcess& process, quint16 port)
{
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        if (AcceptsConnections("127.0.0.1", port))
            return true;
        // Serves as the pause between two tries and also updates process.state(), which would not
        // change here without an event loop.
        process.waitForFinished(50);
    }
    return false;
}

// Asks the process to end and kills it after 10 seconds. The last wait collects a killed process.
void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(5000);
}

} // namespace

TDavPeer::TDavPeer(const QString& script, const QString& certFile, const QString& keyFile)
{
    m_httpPort = FreeLoopbackPort();
    m_httpsPort = FreeLoopbackPort();
    // The ports are looked up one after the other and not held, so both calls may return the same
    // one.
    if (m_httpPort == 0 || m_httpsPort == 0 || m_httpPort == m_httpsPort || !m_run.isValid())
        return;
    // The server's own user reaches its files through this folder.
    QFile::setPermissions(m_run.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral("/bin/bash"), {script, QString::number(m_httpPort), QString::number(m_httpsPort),
                                                  m_run.path(), certFile, keyFile});
    if (!m_process.waitForStarted())
        return;
    // Each port has its own 20 seconds, so the constructor can take about 40.
    m_running = WaitForPort(m_process, m_httpPort) && WaitForPort(m_process, m_httpsPort);
}

TTlsPeer::TTlsPeer(const QString& certFile, const QString& keyFile, const QStringList& extra)
{
    m_port = FreeLoopbackPort();
    if (m_port == 0)
        return;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("openssl"),
                    QStringList{QStringLiteral("s_server"), QStringLiteral("-quiet"), QStringLiteral("-www"),
                                QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                                QStringLiteral("-cert"), certFile, QStringLiteral("-key"), keyFile} +
                        extra);
    m_running = m_process.waitForStarted() && WaitForPort(m_process, m_port);
}

TTlsPeer::~TTlsPeer()
{
    Stop(m_process);
}

TDavPeer::~TDavPeer()
{
    Stop(m_process);
}

QString TDavPeer::Root(bool secure) const
{
    return secure ? QStringLiteral("https://127.0.0.1:%1/dav").arg(m_httpsPort)
                  : QStringLiteral("http://127.0.0.1:%1/dav").arg(m_httpPort);
}

} // namespace sv::test
