#include "services/instance/InstanceServer.h"

#include "services/instance/HandOverFrame.h"
#include "services/instance/InstanceReceiver.h"
#include "services/instance/PeerCredentials.h"

#include <QLocalSocket>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <unistd.h>

namespace sv {
namespace {

// One peer's frame: read as it arrives, answered once, then closed.
class THandOverConnection : public QObject
{
public:
    THandOverConnection(QLocalSocket* socket, TInstanceServer::TReceiverSource receiver,
                        std::chrono::milliseconds timeLimit)
        : QObject(socket), m_socket(socket), m_receiver(std::move(receiver))
    {
        m_timer.setSingleShot(true);
        // The whole frame must come within the limit, so that a peer dripping bytes cannot hold on.
        connect(&m_timer, &QTimer::timeout, this, [this] { Answer(kHandOverRefused); });
        connect(socket, &QLocalSocket::readyRead, this, &THandOverConnection::Read);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        m_timer.start(timeLimit);
        Read();
    }

private:
    void Read()
    {
        if (m_answered)
            return;
        switch (m_reader.Feed(m_socket->readAll())) {
        case THandOverReader::TState::NeedMore:
            return;
        case THandOverReader::TState::Refused:
            Answer(kHandOverRefused);
            return;
        case THandOverReader::TState::Complete:
            // Delivered from the event loop, not inside the socket's own signal: the receiver's work may
            // serve events, and nothing may end the socket while it is still reporting.
            m_answered = true;
            m_timer.stop();
            QTimer::singleShot(0, this, &THandOverConnection::Deliver);
            return;
        }
    }

    void Deliver()
    {
        // The receiver may open a dialog with an event loop of its own: nothing of this connection may
        // answer meanwhile, and the connection may be gone when it returns.
        QPointer<THandOverConnection> alive(this);
        const char answer = Handle();
        if (alive)
            Send(answer);
    }

    char Handle()
    {
        IInstanceReceiver* receiver = m_receiver ? m_receiver() : nullptr;
        if (receiver == nullptr)
            return kHandOverRefused;
        if (m_reader.Kind() == THandOverKind::InstanceCommand) {
            const int command = std::uint8_t(m_reader.Payload().at(0));
            if (command > 2)
                return kHandOverRefused;
            receiver->ReceiveInstanceCommand(command);
            return kHandOverAccepted;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(m_reader.Payload());
        if (decoder.hasError())
            return kHandOverRefused;
        return receiver->ReceiveCommandLine(text) ? kHandOverAccepted : kHandOverRefused;
    }

    void Answer(char answer)
    {
        if (m_answered)
            return;
        m_answered = true;
        m_timer.stop();
        Send(answer);
    }

    void Send(char answer)
    {
        m_socket->write(&answer, 1);
        m_socket->disconnectFromServer();
    }

    QLocalSocket* m_socket;
    TInstanceServer::TReceiverSource m_receiver;
    THandOverReader m_reader;
    QTimer m_timer;
    bool m_answered = false;
};

} // namespace

TInstanceServer::TInstanceServer(TReceiverSource receiver, std::chrono::milliseconds frameTimeLimit, QObject* parent)
    : QObject(parent), m_receiver(std::move(receiver)), m_frameTimeLimit(frameTimeLimit)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &TInstanceServer::AcceptConnections);
}

TInstanceServer::~TInstanceServer()
{
    Close();
}

bool TInstanceServer::Listen(const QString& serverName)
{
    if (serverName.isEmpty())
        return false;
    QLocalServer::removeServer(serverName);
    return m_server.listen(serverName);
}

void TInstanceServer::Close()
{
    m_server.close();
}

void TInstanceServer::AcceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        const auto peer = PeerCredentialsOf(socket->socketDescriptor());
        // Another user learns nothing, not even an answer.
        if (!peer || peer->Uid != ::getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new THandOverConnection(socket, m_receiver, m_frameTimeLimit);
    }
}

} // namespace sv
