#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace sv {

class IInstanceReceiver;

// The running instance's end of the hand-over: a local socket that only our own user may use. Each
// connection brings one frame, gets its one-byte answer and is closed; nothing here waits, so the event
// loop goes on while a peer is slow.
class TInstanceServer : public QObject
{
public:
    // The receiver is asked for on every frame, so that a main window that is gone is never called.
    using TReceiverSource = std::function<IInstanceReceiver*()>;

    static constexpr std::chrono::milliseconds kFrameTimeLimit{5000};

    explicit TInstanceServer(TReceiverSource receiver, std::chrono::milliseconds frameTimeLimit = kFrameTimeLimit,
                             QObject* parent = nullptr);
    ~TInstanceServer() override;

    // Removes a socket file left by an instance that is gone (the caller holds the instance lock) and
    // listens at the full path. False when it cannot.
    bool Listen(const QString& serverName);
    void Close();

private:
    void AcceptConnections();

    TReceiverSource m_receiver;
    std::chrono::milliseconds m_frameTimeLimit;
    QLocalServer m_server;
};

} // namespace sv
