#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace sv::test {

// A WebDAV server on loopback, from a start script of tests/peers, on two ports free at start (http and
// https with the given certificate). Stops exactly the process it started.
class TDavPeer
{
public:
    TDavPeer(const QString& script, const QString& certFile, const QString& keyFile);
    TDavPeer(const TDavPeer&) = delete;
    TDavPeer& operator=(const TDavPeer&) = delete;
    ~TDavPeer();

    bool Running() const { return m_running; }
    // "http://127.0.0.1:port/dav" or its https twin.
    QString Root(bool secure) const;
    // The server's own folder for the path under /dav/.
    QString Folder(const QString& path) const { return m_run.path() + QStringLiteral("/root/dav/") + path; }

private:
    QTemporaryDir m_run;
    QProcess m_process;
    quint16 m_httpPort = 0;
    quint16 m_httpsPort = 0;
    bool m_running = false;
};

// openssl s_server on a loopback port free at start with the given certificate, answering every request
// with its status page; extra arguments choose the TLS versions.
class TTlsPeer
{
public:
    TTlsPeer(const QString& certFile, const QString& keyFile, const QStringList& extra = {});
    TTlsPeer(const TTlsPeer&) = delete;
    TTlsPeer& operator=(const TTlsPeer&) = delete;
    ~TTlsPeer();

    bool Running() const { return m_running; }
    QString Root() const { return QStringLiteral("https://127.0.0.1:%1/dav").arg(m_port); }

private:
    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
};

} // namespace sv::test
