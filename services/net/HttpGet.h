#pragma once

#include "core/common/Exceptions.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>

#include <atomic>

namespace sv {

// One GET over a handle of its own: no redirect is followed, the body is capped, and the peer and its
// host name are verified.
struct THttpGet
{
    QByteArray Url;
    QByteArray Protocols = "https"; // the schemes allowed, as a comma-separated list
    QByteArray UserAgent;
    QList<QByteArray> Headers; // "Name: value"
    long ConnectTimeoutMs = 10000;
    long TotalTimeoutMs = 0; // 0: none
    long StallTimeoutS = 0;  // a transfer that moves nothing for this long ends; 0: never
    qint64 MaxBodyBytes = 4 * 1024 * 1024;
    QByteArray ExtraCaFile; // trusted besides the system's authorities; tests only
    const std::atomic<bool>* Cancelled = nullptr;
};

struct THttpStatus
{
    long Code = 0;
    QByteArray Line; // "HTTP/1.1 404 Not Found"
};

// Why a request failed before it had a status.
enum class THttpFailure {
    Unreachable, // no network, the name unknown, the connection refused
    TimedOut,
    TooLarge,
    Other,
};

class EHttpFailure : public Exception
{
public:
    EHttpFailure(THttpFailure failure, QString message);
    THttpFailure Failure() const noexcept { return m_failure; }

private:
    THttpFailure m_failure;
};

// Writes the body into the target and returns the status (any status; the caller judges it). A cancel
// raises EAbort, a failed write EWriteError, everything else EHttpFailure.
THttpStatus PerformGet(const THttpGet& request, QIODevice& target);

// "HTTP/1.1 404 Not Found" gives "Not Found".
QString ReasonPhrase(const QByteArray& statusLine);

} // namespace sv
