#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace sv::test {

// nginx on loopback serving the web-form fixture pages, on a port free at start, on 127.0.0.1 and on
// 127.0.0.2 (a second site). Stops exactly the process it started.
class TNginxPeer
{
public:
    TNginxPeer();
    TNginxPeer(const TNginxPeer&) = delete;
    TNginxPeer& operator=(const TNginxPeer&) = delete;
    ~TNginxPeer();

    bool Running() const { return m_running; }
    // The address of the page on the first site.
    QString Page(const QString& path) const;
    quint16 Port() const { return m_port; }

private:
    QTemporaryDir m_run;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
};

} // namespace sv::test
