/*
 * Sends raw frames over a local socket to a real TInstanceServer and checks both the one-byte
 * answer and what reaches the receiver. The fixture listens on a socket in a folder of its own,
 * with a receiver that records its calls and can be told to refuse. Exchange plays the client and
 * runs the event loop until an answer or a disconnect arrives. Frames carry a kind byte, a
 * four-byte length with the high byte first, and the payload. Well-formed frames come first, then
 * a table of bad ones that must be answered with 0 and delivered to nobody.
 */
#include "services/instance/HandOverFrame.h"
#include "services/instance/InstanceReceiver.h"
#include "services/instance/InstanceServer.h"

#include "tests/services/instance/QStringPrinting.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace sv {
namespace {

class TRecordingReceiver : public IInstanceReceiver
{
public:
    bool ReceiveCommandLine(const QString& text) override
    {
        Texts << text;
        // Recorded before the answer is given, so a refused text still appears in Texts.
        return Accept;
    }
    void ReceiveInstanceCommand(int command) override { Commands.push_back(command); }

    bool Accept = true;
    QStringList Texts;
    std::vector<int> Commands;
};

// The answer the server gives to the bytes: 0 or 1, or -1 when it closes without one.
int Exchange(const QString& server, const QList<QByteArray>& chunks)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    EXPECT_TRUE(socket.waitForConnected(5000));
    for (const QByteArray& chunk : chunks) {
        socket.write(chunk);
        socket.flush();
        // Serves events between the chunks, which gives the server the chance to read a part of
        // the frame before the next part is sent.
        QCoreApplication::processEvents();
    }
    QEventLoop loop;
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // The answer or the disconnect may already have come while the chunks were sent. Its signal
    // would then be past, and the loop would run until the ten-second timer ends it.
    if (socket.bytesAvailable() == 0 && socket.state() == QLocalSocket::ConnectedState)
        loop.exec();
    char answer = 0;
    return socket.getChar(&answer) ? int(answer) : -1;
}

class HandOverServer : public ::testing::Test
{
protected:
    // The server gets a function that returns the receiver, not the receiver itself. The 1000
    // milliseconds lie well below the ten seconds that Exchange waits, so a client that sends
    // nothing still gets its answer in time.
    HandOverServer() : m_server([this] { return &Receiver; }, std::chrono::milliseconds(1000))
    {
        test::EnsureCoreApplication();
        EXPECT_TRUE(m_server.Listen(Name));
    }

    // The order of these members matters: Name is built from m_dir, and m_server comes last so
    // that it is destroyed before the receiver and the folder it uses.
    test::TempDir m_dir;
    TRecordingReceiver Receiver;
    const QString Name = m_dir.File(QStringLiteral("server"));
    TInstanceServer m_server;
};

TEST_F(HandOverServer, DeliversTheCommandLineWhole)
{
    // Each ä takes two bytes in UTF-8, so the payload is longer than the text has characters, and
    // a length counted in characters would cut it short.
    const QString text = QStringLiteral("https://h/") + QString(2000, u'ä') + QStringLiteral("\r\n-entry:X\r\n");
    EXPECT_EQ(Exchange(Name, {EncodeCommandLineFrame(text)}), 1);
    EXPECT_EQ(Receiver.Texts, QStringList{text});
}

TEST_F(HandOverServer, FrameInChunksArrivesAsOne)
{
    const QByteArray frame = EncodeCommandLineFrame(QStringLiteral("/a.vltd\r\n"));
    // The header has 5 bytes. The first cut, after 2, falls inside the length field, and the
    // second, after 7, falls two bytes into the payload.
    EXPECT_EQ(Exchange(Name, {frame.left(2), frame.mid(2, 5), frame.mid(7)}), 1);
    EXPECT_EQ(Receiver.Texts, QStringList{QStringLiteral("/a.vltd\r\n")});
}

TEST_F(HandOverServer, ReceiverRefusalAnswersZero)
{
    Receiver.Accept = false;
    EXPECT_EQ(Exchange(Name, {EncodeCommandLineFrame(QStringLiteral("/a.vltd\r\n"))}), 0);
    EXPECT_EQ(Receiver.Texts.size(), 1);
}

TEST_F(HandOverServer, InstanceCommandsArrive)
{
    for (const int command : {0, 1, 2})
        EXPECT_EQ(Exchange(Name, {EncodeInstanceCommandFrame(command)}), 1);
    EXPECT_EQ(Receiver.Commands, (std::vector<int>{0, 1, 2}));
}

TEST_F(HandOverServer, PayloadAtTheLimitIsAccepted)
{
    // The letter a takes one byte in UTF-8, so the number of characters is also the payload size
    // in bytes.
    const QString text(qsizetype(kMaxHandOverPayload), u'a');
    EXPECT_EQ(Exchange(Name, {EncodeCommandLineFrame(text)}), 1);
    ASSERT_EQ(Receiver.Texts.size(), 1);
    EXPECT_EQ(Receiver.Texts[0].size(), text.size());
}

struct TBadFrame
{
    const char* Name;
    QList<QByteArray> Chunks;
};

class BadFrames : public HandOverServer, public ::testing::WithParamInterface<TBadFrame>
{};

TEST_P(BadFrames, AreRefusedAndNothingIsDelivered)
{
    // The expected answer is 0 and not -1: a bad frame is answered, the connection is not just
    // closed.
    EXPECT_EQ(Exchange(Name, GetParam().Chunks), 0);
    EXPECT_TRUE(Receiver.Texts.isEmpty());
    EXPECT_TRUE(Receiver.Commands.empty());
}

// Builds a header whose length need not fit the payload. The encoder supplies the kind byte, and
// the length is written as eight hex digits: 10 becomes "0000000a", the bytes 0, 0, 0 and 10.
QByteArray Header(char kind, quint32 length)
{
    return EncodeHandOverFrame(THandOverKind(kind), {}).left(1) +
           QByteArray::fromHex(QByteArray::number(length, 16).rightJustified(8, '0'));
}

// Some rows break one rule while the rest is in order: CommandOfTwoBytes has a known kind and a
// correct length, but a command is one byte long. Silence sends nothing, and FrameNeverCompleted
// promises 10 bytes and sends 3, so in both the server has to give up waiting by itself.
INSTANTIATE_TEST_SUITE_P(
    Frames, BadFrames,
    ::testing::Values(TBadFrame{"OverTheLimit", {Header(1, 70 * 1024) + QByteArray(70 * 1024, 'a')}},
                      TBadFrame{"LimitPlusOne", {Header(1, kMaxHandOverPayload + 1)}},
                      TBadFrame{"SecondFrame", {EncodeInstanceCommandFrame(1) + EncodeInstanceCommandFrame(1)}},
                      TBadFrame{"UnknownKind", {Header(7, 1) + QByteArray(1, '\0')}},
                      TBadFrame{"CommandOutOfRange", {EncodeInstanceCommandFrame(3)}},
                      TBadFrame{"CommandOfTwoBytes", {Header(2, 2) + QByteArray(2, '\1')}},
                      TBadFrame{"InvalidUtf8",
                                {EncodeHandOverFrame(THandOverKind::CommandLine, QByteArray("\xff\xfe/a", 4))}},
                      TBadFrame{"Silence", {}}, TBadFrame{"FrameNeverCompleted", {Header(1, 10) + "abc"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HandOverReader, SecondFrameAfterCompletionRefuses)
{
    THandOverReader reader;
    EXPECT_EQ(reader.Feed(EncodeInstanceCommandFrame(2)), THandOverReader::TState::Complete);
    // Complete is not final: a single further byte turns the reader to Refused.
    EXPECT_EQ(reader.Feed(QByteArray(1, '\1')), THandOverReader::TState::Refused);
}

TEST(HandOverServerLifetime, ReceiverThatIsGoneRefuses)
{
    test::EnsureCoreApplication();
    const test::TempDir dir;
    // The function returns no receiver, as when the window is gone. A valid command must then be
    // answered with 0.
    TInstanceServer server([] { return nullptr; });
    ASSERT_TRUE(server.Listen(dir.File(QStringLiteral("s"))));
    EXPECT_EQ(Exchange(dir.File(QStringLiteral("s")), {EncodeInstanceCommandFrame(1)}), 0);
}

} // namespace
} // namespace sv
