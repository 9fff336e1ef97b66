#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace sv::test {

// A port of 127.0.0.1 that is free now (0 when none is), for a server the test starts.
inline quint16 FreeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        return 0;
    return server.serverPort();
}

// Whether something accepts connections on the port of the host.
inline bool AcceptsConnections(const char* host, quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QString::fromLatin1(host), port);
    return socket.waitForConnected(200);
}

} // namespace sv::test
