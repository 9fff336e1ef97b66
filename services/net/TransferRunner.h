#pragma once

#include "core/common/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class QIODevice;
typedef struct x509_st X509;
typedef struct stack_st_X509 STACK_OF_X509;

namespace sv {

// How credentials are sent: never, with the first request, or only in answer to the server's 401
// (Digest preferred when the server offers it).
enum class TTransferAuth { None, BasicFirst, OnChallenge };

// The check of the peer's certificate during the handshake: the leaf and the chain the peer sent.
// False refuses the connection; error then holds why.
using TPeerCheck = std::function<bool(X509* leaf, STACK_OF_X509* sent, QString& error)>;

// Called while the transfer runs with the announced total (0 when unknown) and the bytes so far, of the
// reply or, for an upload, of the body sent. True ends the transfer as cancelled.
using TTransferProgress = std::function<bool(qint64 total, qint64 done)>;

// One HTTP or FTP request, prepared by its caller and run by RunTransfer.
struct TTransferRequest
{
    QByteArray Method = "GET";            // GET, PUT, POST or any other (sent as a custom request)
    QString Url;                          // already percent-encoded where its parts need it
    QList<QByteArray> Headers;            // "Name: value"
    QByteArray Body;                      // sent from memory unless BodyFile is set
    QString BodyFile;                     // sent streamed from this file
    bool HasBody = false;                 // Body is sent even when empty
    QIODevice* Sink = nullptr;            // the reply's body streams into it; else it is kept in TTransferReply::Body
    qint64 ReplyLimit = 16 * 1024 * 1024; // a longer reply fails with "The answer is too large."
    QByteArray Protocols = "http,https";  // the only schemes allowed, also after a redirect
    bool FollowRedirects = false;
    QString UserName;
    QString Password;
    TTransferAuth Auth = TTransferAuth::None;
    QByteArray UserAgent;
    long ConnectTimeoutMs = 10000;
    // A transfer that moves no byte for this long ends with a time-out.
    long ReadTimeoutMs = 10000;
    long TotalTimeoutMs = 0; // the whole transfer ends after this long; 0: never
    QString CaFile;          // trusted instead of the system's authority file (its folder stays); tests only
    TPeerCheck PeerCheck;
    TTransferProgress Progress;
    const std::atomic<bool>* Cancelled = nullptr;
};

struct TTransferReply
{
    long Status = 0;
    QString Reason;            // "Not Found" of "HTTP/1.1 404 Not Found"
    QList<QByteArray> Headers; // of the last response
    QByteArray Body;           // when the request had no sink
    qint64 BodyBytes = 0;
    QString TlsVersion; // "TLSv1.3" of a connection whose peer was checked

    // "404 Not Found"
    QString StatusText() const;
    QByteArray Header(const QByteArray& name) const;
};

// Why a transfer failed before it had a status.
enum class TTransferFailure {
    Unreachable, // no network, the name unknown, the connection refused
    TimedOut,
    TooLarge,
    Other,
};

class ETransferFailure : public Exception
{
public:
    ETransferFailure(TTransferFailure failure, QString message) : Exception(std::move(message)), m_failure(failure) {}
    TTransferFailure Failure() const noexcept { return m_failure; }

private:
    TTransferFailure m_failure;
};

// Runs the request on the calling thread. A reply of any status comes back; a failure of the transfer
// itself raises ETransferFailure with its text (the peer check's text for a refused certificate), a cancel
// raises EAbort, a sink that cannot take the bytes EWriteError.
TTransferReply RunTransfer(const TTransferRequest& request);

// The same in a worker thread while the calling thread's events run in a local loop: the windows repaint
// and Progress is called on the calling thread. Needs a running application object.
TTransferReply RunTransferAside(const TTransferRequest& request);

// An address part for a host: an IPv6 literal is bracketed.
QString UrlHost(const QString& host);

} // namespace sv
