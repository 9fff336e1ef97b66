/*
 * Runs a small HTTP or HTTPS server inside the test program, so that client code can be tried
 * against scripted answers. The constructor opens the listening socket and starts a thread that
 * accepts connections and serves them there, or each in a thread of its own. For each connection,
 * requests are read one after another, recorded, handed to the script and answered until either
 * side ends it. The mutex guards the records, the list of open client sockets and the stop flag;
 * the destructor sets that flag, ends the accepting thread and then the connection threads.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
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
    // The port stays 0, which makes bind pick a free one; getsockname then tells which.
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

// One request as the server saw it.
struct TSeenRequest
{
    QByteArray Method;
    QByteArray Path; // as sent, still percent-encoded
    QByteArray Head; // the request line and the headers
    QByteArray Body;
    QByteArray Header(const QByteArray& name) const
    {
        // Lines end in "\r\n", so the split leaves a "\r" that trimmed removes from the value. The
        // first header of that name wins, and a missing one gives an empty array.
        for (const QByteArray& line : Head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

// The answer to one request.
struct TCannedReply
{
    QByteArray StatusLine = "HTTP/1.1 200 OK";
    QList<QByteArray> Headers; // "Name: value"
    QByteArray Body;
    // The stated Content-Length stays that of the whole body: 10 of 100 bytes announce 100, send
    // 10 and close, which the client sees as a broken transfer. 0 sends the headers alone.
    qint64 CutAfter = -1; // the connection closes after this many bytes of the body
    bool Stall = false;   // no answer until the server ends
};
using TCannedScript = std::function<TCannedReply(const TSeenRequest&)>;

// The certificate (PEM, the leaf first) and its key that make the server speak TLS only.
struct TServerTls
{
    QString CertFile;
    QString KeyFile;
};

// An HTTP server of ours on 127.0.0.1, one connection at a time: answers each request as its script says
// (or every one with the same status line and body) and keeps every request it saw.
class LocalHttpServer
{
public:
    LocalHttpServer(QByteArray statusLine, QByteArray body)
        : LocalHttpServer([statusLine = std::move(statusLine), body = std::move(body)](const TSeenRequest&) {
              TCannedReply reply;
              reply.StatusLine = statusLine;
              reply.Body = body;
              return reply;
          })
    {
    }
    // concurrent: each connection is served in a thread of its own (for a browser that keeps connections
    // open while it makes new ones).
    explicit LocalHttpServer(TCannedScript script, const TServerTls* tls = nullptr, bool concurrent = false)
        : m_script(std::move(script)), m_concurrent(concurrent)
    {
        // The context must be complete before the thread starts, since each connection decides by
        // m_tls whether to speak TLS. The tls pointer is not kept.
        if (tls != nullptr) {
            m_tls.reset(SSL_CTX_new(TLS_server_method()));
            SSL_CTX_use_certificate_chain_file(m_tls.get(), tls->CertFile.toLocal8Bit().constData());
            SSL_CTX_use_PrivateKey_file(m_tls.get(), tls->KeyFile.toLocal8Bit().constData(), SSL_FILETYPE_PEM);
        }
        m_socket = ListenOnLoopback(m_port);
        // Started in the body, not in the initializer list: m_thread is declared before the mutex
        // and the records, which Serve uses at once.
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        {
            // Setting the flag under the mutex keeps a stalled reply from missing the wake-up
            // between its check of the flag and its sleep.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_stopped.notify_all();
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        // Only the accepting thread adds to m_clientThreads and m_clients, so after this join
        // neither can grow.
        m_thread.join();
        {
            std::lock_guard lock(m_mutex);
            for (const int client : m_clients)
                ::shutdown(client, SHUT_RDWR);
        }
        // Joined without holding the mutex, because each connection thread needs it to close its
        // socket.
        for (std::thread& thread : m_clientThreads)
            thread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    QByteArray BaseAddress() const
    {
        return (m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + QByteArray::number(m_port);
    }
    quint16 Port() const { return m_port; }
    // The request heads.
    std::vector<QByteArray> Requests() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<QByteArray> heads;
        for (const TSeenRequest& request : m_requests)
            heads.push_back(request.Head);
        return heads;
    }
    std::vector<TSeenRequest> Seen() const
    {
        // Returns a copy made under the lock, so a test can look at it while the server goes on
        // recording.
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // The connections accepted, also those whose handshake failed.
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

    // One accepted connection, plain or TLS.
    struct TConnection
    {
        int Socket = -1;
        // Null means a plain connection; Read and Write choose by it.
        std::unique_ptr<SSL, TSslDeleter> Tls;

        qint64 Read(char* buffer, int size) const
        {
            return Tls ? SSL_read(Tls.get(), buffer, size) : qint64(::recv(Socket, buffer, size_t(size), 0));
        }
        qint64 Write(const char* data, qint64 size) const
        {
            // At most 64 KiB a call, which fits the int that SSL_write takes; 150000 bytes go as
            // 65536, 65536 and 18928. MSG_NOSIGNAL turns a write to a client that has gone into an
            // error instead of a SIGPIPE that would end the program.
            const int chunk = int(std::min<qint64>(size, 1 << 16));
            return Tls ? SSL_write(Tls.get(), data, chunk) : qint64(::send(Socket, data, size_t(chunk), MSG_NOSIGNAL));
        }
    };

    static bool SendAll(const TConnection& client, const char* data, qint64 length)
    {
        qint64 sent = 0;
        while (sent < length) {
            const qint64 put = client.Write(data + sent, length - sent);
            if (put <= 0)
                return false;
            sent += put;
        }
        return true;
    }

    // Reads one request of the connection; false when the client closed it.
    static bool Receive(const TConnection& client, QByteArray& pending, TSeenRequest& request)
    {
        char buffer[65536];
        // pending may already hold the start of this request, read together with the one before,
        // so it is searched before more is read.
        while (!pending.contains("\r\n\r\n")) {
            const qint64 got = client.Read(buffer, int(sizeof buffer));
            if (got <= 0)
                return false;
            pending.append(buffer, qsizetype(got));
        }
        const qsizetype end = pending.indexOf("\r\n\r\n") + 4;
        request.Head = pending.left(end);
        pending.remove(0, end);
        // value gives an empty array where a part is missing, so a malformed request line does no
        // harm to the indexing.
        const QList<QByteArray> first = request.Head.left(request.Head.indexOf("\r\n")).split(' ');
        request.Method = first.value(0);
        request.Path = first.value(1);
        // Without the header this is 0 and the body stays empty.
        const qint64 length = request.Header("Content-Length").toLongLong();
        while (pending.size() < length) {
            const qint64 got = client.Read(buffer, int(sizeof buffer));
            if (got <= 0)
                return false;
            pending.append(buffer, qsizetype(got));
        }
        request.Body = pending.left(qsizetype(length));
        // Whatever is left belongs to the next request on this connection.
        pending.remove(0, qsizetype(length));
        return true;
    }

    void Serve()
    {
        for (;;) {
            TConnection client;
            client.Socket = ::accept(m_socket, nullptr, nullptr);
            // Shutting down the listening socket in the destructor makes accept fail, which ends
            // this loop.
            if (client.Socket < 0)
                return;
            {
                std::lock_guard lock(m_mutex);
                ++m_connections;
            }
            if (!m_concurrent) {
                ServeConnection(client);
                continue;
            }
            {
                std::lock_guard lock(m_mutex);
                // Entered before the thread starts: a connection that ended quickly would
                // otherwise look for its entry too early and leave a stale number behind.
                m_clients.push_back(client.Socket);
            }
            m_clientThreads.emplace_back([this, socket = client.Socket] {
                TConnection own;
                own.Socket = socket;
                ServeConnection(own);
            });
        }
    }

    void ServeConnection(TConnection& client)
    {
        // Closes the connection on each way out, a failed handshake included. Erasing and closing
        // under one lock keeps the destructor from shutting down a number that the system has
        // already given to another socket.
        struct TClose
        {
            LocalHttpServer& Server;
            TConnection& Client;
            ~TClose()
            {
                if (Client.Tls)
                    SSL_shutdown(Client.Tls.get());
                std::lock_guard lock(Server.m_mutex);
                std::erase(Server.m_clients, Client.Socket);
                ::close(Client.Socket);
            }
        } close{*this, client};
        if (m_tls) {
            client.Tls.reset(SSL_new(m_tls.get()));
            SSL_set_fd(client.Tls.get(), client.Socket);
            if (SSL_accept(client.Tls.get()) <= 0)
                return;
        }
        QByteArray pending;
        TSeenRequest request;
        // Connections are kept while the client keeps them, so that a 401 and its answer share one.
        while (Receive(client, pending, request)) {
            {
                std::lock_guard lock(m_mutex);
                // Recorded before the script runs, so a test that has its answer, or waits for a
                // stalled one, finds the request in the list.
                m_requests.push_back(request);
            }
            // Called without the mutex, so the script may use Requests or Seen; with m_concurrent
            // several threads can be in it at once.
            const TCannedReply reply = m_script(request);
            if (reply.Stall) {
                std::unique_lock lock(m_mutex);
                // The wait gives up the mutex while it sleeps, so other connections can still
                // record.
                m_stopped.wait(lock, [this] { return m_stopping; });
                break;
            }
            QByteArray head = reply.StatusLine + "\r\nContent-Length: " + QByteArray::number(reply.Body.size());
            for (const QByteArray& line : reply.Headers)
                head += "\r\n" + line;
            head += "\r\n\r\n";
            const qint64 bodyBytes = reply.CutAfter >= 0 ? reply.CutAfter : reply.Body.size();
            // A cut reply ends the connection even when CutAfter equals the size of the body.
            if (!SendAll(client, head.constData(), head.size()) ||
                !SendAll(client, reply.Body.constData(), bodyBytes) || reply.CutAfter >= 0)
                break;
        }
    }

    TCannedScript m_script;
    bool m_concurrent = false;
    // Filled only when m_concurrent is set.
    std::vector<int> m_clients;
    std::vector<std::thread> m_clientThreads;
    std::unique_ptr<SSL_CTX, TSslDeleter> m_tls;
    int m_socket = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::vector<TSeenRequest> m_requests;
    int m_connections = 0;
};

} // namespace sv::test
