/*
 * Runs a one-shot UDP time server on the loopback address and builds the SNTP packets it answers
 * with. The constructor binds the socket and starts a thread, which waits for one request, passes
 * it to the test's function and sends back the result. Reply and Timestamp make a well-formed
 * 48-byte answer for that function to return or alter.
 */
#pragma once

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <thread>

namespace sv::test {

inline constexpr std::uint64_t kSecondsFrom1900To1970 = 2208988800ULL;

// A time server of ours on 127.0.0.1 that answers one request the way the test says.
class LocalSntpServer
{
public:
    using TAnswer = std::function<QByteArray(const QByteArray& request)>;

    explicit LocalSntpServer(TAnswer answer) : m_answer(std::move(answer))
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The port was left at 0, so the system picked a free one; getsockname tells which.
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, because Serve uses the socket from its first line.
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalSntpServer()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        // Destroying a thread that is still joinable ends the program, so it has to be joined
        // here.
        m_thread.join();
    }
    quint16 Port() const { return m_port; }

private:
    void Serve()
    {
        char buffer[512];
        sockaddr_in client{};
        socklen_t length = sizeof client;
        const ssize_t got =
            ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client), &length);
        if (got <= 0)
            return;
        const QByteArray reply = m_answer(QByteArray(buffer, int(got)));
        // With an empty answer nothing is sent, so a test can play a server that stays silent.
        if (!reply.isEmpty())
            ::sendto(m_socket, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<sockaddr*>(&client),
                     length);
    }

    TAnswer m_answer;
    int m_socket = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

inline QByteArray Timestamp(qint64 unixSeconds)
{
    QByteArray bytes(8, '\0');
    // The upper 32 bits hold seconds since 1900, the lower the fraction, here 0. Unix time 0 gives
    // the bytes 83 AA 7E 80 and four zeros.
    const std::uint64_t value = std::uint64_t(unixSeconds + qint64(kSecondsFrom1900To1970)) << 32;
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((value >> (56 - 8 * i)) & 0xFF);
    return bytes;
}

inline QByteArray Reply(const QByteArray& request, qint64 unixSeconds, char mode = 4, bool echo = true)
{
    QByteArray reply(48, '\0');
    // 0x20 sets version 4, so the default mode gives 0x24.
    reply[0] = char(0x20 | mode);
    reply[1] = 2; // stratum
    // Copies the client's transmit time to the originate field; without echo that field stays
    // zero.
    if (echo)
        reply.replace(24, 8, request.mid(40, 8));
    reply.replace(40, 8, Timestamp(unixSeconds));
    return reply;
}

} // namespace sv::test
