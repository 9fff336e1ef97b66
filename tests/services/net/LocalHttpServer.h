/*
 * A small HTTP or HTTPS server for tests, running on a thread of its own. The constructor opens
 * the socket and starts the thread, which accepts one client after the other, reads a request
 * head, asks the script for the answer, sends it and closes the connection. Tests read the
 * recorded heads and the number of connections while the thread runs, so those two are guarded by
 * a mutex. The destructor wakes the thread by shutting the listening socket and waits for it.
 */
#pragma once

#include "tests/services/net/TestCertificate.h"

#include <QByteArray>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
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
    // The port stays zero here, which asks the kernel to pick a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listening, 8);
    // Reads back the address with the port the kernel chose. It arrives in network byte order,
    // hence the ntohs below.
    socklen_t length = sizeof address;
    ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listening;
}

// What the server answers to one request.
struct TScriptedReply
{
    QByteArray StatusLine = "HTTP/1.1 200 OK";
    QByteArray Body;
    // Inserted as it stands between the status line and Content-Length, so each line must bring
    // its own line end.
    QByteArray ExtraHeaders; // "Name: value\r\n" lines
    bool Silent = false;     // keeps the connection open and never answers
};

// The path of a request head ("GET /range/5BAA6 HTTP/1.1" gives "/range/5BAA6").
inline QByteArray RequestPath(const QByteArray& head)
{
    // A head with fewer than two words, such as an empty one from a client that left early, gives
    // an empty path.
    const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
    return words.size() >= 2 ? words[1] : QByteArray();
}

// An HTTP server of ours on 127.0.0.1: answers each request as its script says (or always the same
// status line and body) and keeps the request heads it saw. Given a certificate it speaks TLS only.
class LocalHttpServer
{
public:
    using TScript = std::function<TScriptedReply(const QByteArray& path)>;

    // Wraps the fixed reply in a script that owns it and returns a copy for each request.
    LocalHttpServer(QByteArray statusLine, QByteArray body)
        : LocalHttpServer([reply = TScriptedReply{std::move(statusLine), std::move(body), {}, false}](
                              const QByteArray&) { return reply; })
    {
    }
    explicit LocalHttpServer(TScript script, const TestCertificate* certificate = nullptr) : m_script(std::move(script))
    {
        // Without a certificate m_tls stays empty, and that alone makes Serve and BaseAddress use
        // plain HTTP. The context takes its own references to certificate and key, so the caller's
        // object may go once the constructor is done.
        if (certificate != nullptr) {
            m_tls.reset(SSL_CTX_new(TLS_server_method()));
            SSL_CTX_use_certificate(m_tls.get(), certificate->Certificate());
            SSL_CTX_use_PrivateKey(m_tls.get(), certificate->Key());
        }
        // The socket, port and TLS context must be in place before the thread starts, because
        // Serve reads them without a lock.
        m_socket = ListenOnLoopback(m_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        // Must come before the clean-up below: the thread fills both silent lists without a lock.
        // The sessions are then freed before their descriptors are closed; SSL_set_fd leaves the
        // closing of a descriptor to us.
        m_thread.join();
        m_silentSessions.clear();
        for (const int client : m_silentClients)
            ::close(client);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    QByteArray BaseAddress() const
    {
        return (m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + QByteArray::number(m_port);
    }
    // Returns a copy made under the lock, so the caller can look at it while the thread goes on
    // recording.
    std::vector<QByteArray> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    int Connections() const
    {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }

private:
    struct TSslDeleter
    {
        void operator()(SSL* ssl) const { SSL_free(ssl); }
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    };

    void Serve()
    {
        for (;;) {
            // Blocks until a client comes. It fails once the destructor has shut the socket, and
            // that ends the thread.
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            {
                // Counted before the TLS handshake, so a client that rejects our certificate adds
                // a connection but no request.
                std::lock_guard lock(m_mutex);
                ++m_connections;
            }
            std::unique_ptr<SSL, TSslDeleter> ssl;
            if (m_tls) {
                ssl.reset(SSL_new(m_tls.get()));
                SSL_set_fd(ssl.get(), client);
                if (SSL_accept(ssl.get()) <= 0) {
                    ::close(client);
                    continue;
                }
            }
            // Both ways of reading return the number of bytes, or zero or less at the end or on an
            // error, so the loops below need not know which one is in use.
            const auto receive = [&](char* buffer, int size) {
                return ssl ? SSL_read(ssl.get(), buffer, size) : int(::recv(client, buffer, size_t(size), 0));
            };
            const auto send = [&](const char* data, int size) {
                return ssl ? SSL_write(ssl.get(), data, size) : int(::send(client, data, size_t(size), MSG_NOSIGNAL));
            };
            QByteArray head;
            char buffer[4096];
            // Reads until the blank line that ends the head. A request body is not waited for, but
            // bytes of it that arrive with the head are recorded too. If the client leaves early,
            // what came so far is recorded.
            while (!head.contains("\r\n\r\n")) {
                const int got = receive(buffer, int(sizeof buffer));
                if (got <= 0)
                    break;
                head.append(buffer, got);
            }
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(head);
            }
            const TScriptedReply answer = m_script(RequestPath(head));
            if (answer.Silent) {
                // Kept open, unanswered, until the server ends.
                m_silentClients.push_back(client);
                // Moved out of the local pointer, which would otherwise free the session at the
                // end of this round.
                m_silentSessions.push_back(std::move(ssl));
                continue;
            }
            // The length comes from the real body: "abc" gives "Content-Length: 3". "Connection:
            // close" tells the client not to reuse the connection, as Serve handles one request on
            // each.
            const QByteArray reply = answer.StatusLine + "\r\n" + answer.ExtraHeaders +
                                     "Content-Length: " + QByteArray::number(answer.Body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + answer.Body;
            qsizetype sent = 0;
            while (sent < reply.size()) {
                // Offers at most 65536 bytes at a time and goes on from where the last call
                // stopped, since a call may take fewer. A 5 MiB body needs at least 80 rounds. A
                // client that hangs up midway ends the loop.
                const int put = send(reply.constData() + sent, int(std::min<qsizetype>(reply.size() - sent, 1 << 16)));
                if (put <= 0)
                    break;
                sent += put;
            }
            if (ssl)
                SSL_shutdown(ssl.get());
            ::close(client);
        }
    }

    TScript m_script;
    std::unique_ptr<SSL_CTX, TSslDeleter> m_tls;
    int m_socket = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    // Guards m_requests and m_connections. The silent lists belong to the thread alone until it
    // has been joined.
    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_requests;
    int m_connections = 0;
    std::vector<int> m_silentClients;
    std::vector<std::unique_ptr<SSL, TSslDeleter>> m_silentSessions;
};

} // namespace sv::test
