#pragma once

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <vector>

namespace sv::test {

// A TCP socket listening on a free port of 127.0.0.1, which it writes to port.
inline int ListenOnLoopback(quint16& port)
{
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listening, 8);
    socklen_t length = sizeof address;
    ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listening;
}

// An HTTP server of ours on 127.0.0.1: answers every request with the same status line and body and
// keeps the request heads it saw.
class LocalHttpServer
{
public:
    LocalHttpServer(QByteArray statusLine, QByteArray body)
        : m_statusLine(std::move(statusLine)), m_body(std::move(body))
    {
        m_socket = ListenOnLoopback(m_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    QByteArray BaseAddress() const { return "http://127.0.0.1:" + QByteArray::number(m_port); }
    std::vector<QByteArray> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Serve()
    {
        for (;;) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            QByteArray head;
            char buffer[4096];
            while (!head.contains("\r\n\r\n")) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                head.append(buffer, qsizetype(got));
            }
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(head);
            }
            const QByteArray reply = m_statusLine + "\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + m_body;
            qsizetype sent = 0;
            while (sent < reply.size()) {
                const ssize_t put = ::send(client, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                sent += put;
            }
            ::close(client);
        }
    }

    QByteArray m_statusLine;
    QByteArray m_body;
    int m_socket = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_requests;
};

} // namespace sv::test
