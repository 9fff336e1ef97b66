/*
 * Carries a second start's request to the running instance: connect, check the peer, write one
 * frame, read one answer byte. The peer check stands before the write, so a listener that fails it
 * never receives the arguments. SendCommandLineToInstance picks the kind of frame and leaves the
 * exchange to SendToInstance.
 */
#include "services/instance/InstanceClient.h"

#include "services/instance/CommandLine.h"
#include "services/instance/HandOverFrame.h"
#include "services/instance/PeerCredentials.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace sv {

THandOverResult SendToInstance(const QString& serverName, const QByteArray& frame, std::chrono::milliseconds timeLimit)
{
    // One deadline for all waits: when connecting takes 10 of 30 seconds, writing and the answer
    // share the remaining 20.
    const QDeadlineTimer deadline(timeLimit);
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return THandOverResult::NoInstance;
    const auto peer = PeerCredentialsOf(socket.socketDescriptor());
    if (!peer || !IsPeerOurOwnProgram(*peer))
        return THandOverResult::NoInstance;
    socket.write(frame);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return THandOverResult::NoAnswer;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return THandOverResult::NoAnswer;
    // Preset to refused, so a read that yields nothing cannot count as accepted.
    char answer = kHandOverRefused;
    socket.getChar(&answer);
    return answer == kHandOverAccepted ? THandOverResult::Accepted : THandOverResult::Refused;
}

THandOverResult SendCommandLineToInstance(const QString& serverName, const QStringList& arguments)
{
    const QByteArray frame = ShouldHandOverCommandLine(arguments)
                                 ? EncodeCommandLineFrame(HandOverText(arguments))
                                 : EncodeInstanceCommandFrame(InstanceCommandOf(arguments));
    return SendToInstance(serverName, frame);
}

} // namespace sv
