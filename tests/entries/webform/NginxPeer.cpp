/*
 * Starts nginx through a bash script and holds the constructor until both loopback addresses
 * accept connections. A failed start throws nothing: Running() stays false, and the test has to
 * check it.
 */
#include "tests/entries/webform/NginxPeer.h"

#include "tests/support/LoopbackPorts.h"

#include <QDeadlineTimer>

namespace sv::test {

TNginxPeer::TNginxPeer()
{
    m_port = FreeLoopbackPort();
    if (m_port == 0 || !m_run.isValid())
        return;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/bin/bash"),
                    {QStringLiteral(SV_PEERS_DIR "/start-nginx.sh"), QString::number(m_port),
                     QStringLiteral(SV_TEST_DATA_DIR "/webforms"), m_run.path()});
    if (!m_process.waitForStarted())
        return;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (AcceptsConnections("127.0.0.1", m_port) && AcceptsConnections("127.0.0.2", m_port)) {
            m_running = true;
            return;
        }
        // Pauses up to 50 ms between probes and lets state() notice a script that ended early.
        m_process.waitForFinished(50);
    }
}

TNginxPeer::~TNginxPeer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Asks first, then kills after five seconds; the final wait collects the killed process.
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

QString TNginxPeer::Page(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
}

} // namespace sv::test
