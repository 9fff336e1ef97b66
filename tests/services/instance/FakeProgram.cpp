// The program body with a main window that only records what it receives, one line on stdout each,
// for the tests that start it as first instance and as second start. With "--send-frame" it is a raw
// peer instead, which skips every check of the listener; with "--is-running" it asks as the file-tools
// program does.
#include "services/instance/InstanceLock.h"
#include "services/instance/InstanceName.h"
#include "services/instance/InstanceReceiver.h"
#include "services/instance/ProgramBody.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

void Say(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class TFakeMainWindow : public QWidget, public sv::IInstanceReceiver
{
public:
    TFakeMainWindow()
    {
        Say(QStringLiteral("window-created"));
        // Runs once the message loop has started, when the hand-over server listens.
        QTimer::singleShot(0, this, [] { Say(QStringLiteral("ready ") + sv::InstanceServerName()); });
    }

    bool ReceiveCommandLine(const QString& text) override
    {
        const bool refuse = qEnvironmentVariableIsSet("SV_FAKE_REFUSE");
        Say((refuse ? QStringLiteral("refused-command-line ") : QStringLiteral("command-line ")) +
            QString::fromLatin1(text.toUtf8().toHex()));
        return !refuse;
    }

    void ReceiveInstanceCommand(int command) override { Say(QStringLiteral("instance-command %1").arg(command)); }
};

// --send-frame <server> <kind> <payload size> [declared length]
int SendFrame(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 5)
        return 2;
    const int kind = std::atoi(argv[3]);
    const qsizetype size = std::atoll(argv[4]);
    const quint32 declared = argc > 5 ? quint32(std::atoll(argv[5])) : quint32(size);
    QByteArray frame(1, char(kind));
    for (int shift = 24; shift >= 0; shift -= 8)
        frame += char((declared >> shift) & 0xFF);
    frame += QByteArray(size, kind == 2 ? '\x01' : 'a');
    QLocalSocket socket;
    socket.connectToServer(QString::fromLocal8Bit(argv[2]));
    if (!socket.waitForConnected(10000)) {
        Say(QStringLiteral("connect-failed"));
        return 0;
    }
    socket.write(frame);
    socket.waitForBytesWritten(10000);
    while (socket.bytesAvailable() < 1 && socket.waitForReadyRead(15000)) {
    }
    char answer = 0;
    Say(socket.getChar(&answer) ? QStringLiteral("answer %1").arg(int(answer)) : QStringLiteral("answer none"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--send-frame") == 0)
        return SendFrame(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--is-running") == 0) {
        Say(sv::IsInstanceRunning() ? QStringLiteral("running") : QStringLiteral("not running"));
        return 0;
    }
    sv::TProgramParts parts;
    parts.ApplicationStarted = [] { QTimer::singleShot(0, [] { Say(QStringLiteral("event-served")); }); };
    parts.CreateMainWindow = [] {
        return qEnvironmentVariableIsSet("SV_FAKE_ABORT") ? nullptr : std::make_unique<TFakeMainWindow>();
    };
    parts.ReceiverOf = [](QWidget* window) { return static_cast<TFakeMainWindow*>(window); };
    return sv::RunProgramBody(argc, argv, parts);
}
