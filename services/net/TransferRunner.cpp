/*
 * Runs one request through a libcurl easy handle and gathers the answer in a TTransferReply.
 * RunTransfer sets the options, and while curl_easy_perform runs, curl calls back for the reply's
 * body and headers, the body to send, the progress and the certificate check. These callbacks
 * share one TRunning; what they record there is turned into an exception once curl has returned.
 * RunTransferAside does the same on a worker thread and hands each new progress reading to the
 * calling thread through a local event loop.
 */
#include "services/net/TransferRunner.h"

#include "core/common/Exceptions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QIODevice>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace sv {
namespace {

// The pointer type picks the overload, so one deleter serves both the handle and the header list.
struct TCurlFree
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the callbacks of one running transfer share.
struct TRunning
{
    const TTransferRequest* Request = nullptr;
    TTransferReply* Reply = nullptr;
    // Null when the request sends no body; OnProgress tells an upload by it.
    QIODevice* Upload = nullptr;
    bool TooLarge = false;
    bool WriteFailed = false;
    bool Refused = false;
    QString TlsVersion;
    QString RefusedText;
    // What the caller's Progress threw. It is kept here because an exception must not unwind
    // through curl's C code.
    std::exception_ptr Failure;
};

// Any return other than the length given makes curl stop with a write error, so the flags tell
// RunTransfer which case it was. The limit is tested before anything is stored: with a limit of
// 10, 8 bytes received and a piece of 4, the whole piece is refused and BodyBytes stays 8.
size_t OnBody(char* data, size_t size, size_t count, void* context)
{
    auto* running = static_cast<TRunning*>(context);
    const qint64 length = qint64(size * count);
    TTransferReply& reply = *running->Reply;
    if (reply.BodyBytes + length > running->Request->ReplyLimit) {
        running->TooLarge = true;
        return 0;
    }
    if (QIODevice* sink = running->Request->Sink) {
        if (sink->write(data, length) != length) {
            running->WriteFailed = true;
            return 0;
        }
    } else {
        reply.Body.append(data, qsizetype(length));
    }
    reply.BodyBytes += length;
    return size_t(length);
}

size_t OnSend(char* buffer, size_t size, size_t count, void* context)
{
    auto* running = static_cast<TRunning*>(context);
    const qint64 got = running->Upload->read(buffer, qint64(size * count));
    // 0 tells curl that the body has ended, so a failed read needs the abort code instead.
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

// A body is sent again after a 401 that asked for credentials.
int OnSeek(void* context, curl_off_t offset, int origin)
{
    auto* running = static_cast<TRunning*>(context);
    // Only offsets from the start of the body are served, which is what a rewind needs.
    if (origin != SEEK_SET || !running->Upload->seek(qint64(offset)))
        return CURL_SEEKFUNC_CANTSEEK;
    return CURL_SEEKFUNC_OK;
}

// Gets one header line per call, including the blank line that ends each head; trimming leaves
// that one empty, and it is not stored.
size_t OnHeader(char* data, size_t size, size_t count, void* context)
{
    auto* running = static_cast<TRunning*>(context);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    TTransferReply& reply = *running->Reply;
    // Each response starts with its status line: only the last one's head counts ("100 Continue", a 401
    // before the answer with credentials).
    if (line.startsWith("HTTP/")) {
        reply.Headers.clear();
        const qsizetype first = line.indexOf(' ');
        const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
        // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the reason starts at 13.
        // "HTTP/1.1 200" has no second space and leaves the reason empty.
        reply.Reason = second < 0 ? QString() : QString::fromLatin1(line.mid(second + 1));
    } else if (!line.isEmpty()) {
        reply.Headers.append(line);
    }
    return size * count;
}

// Called often while the transfer runs, also while it waits for an answer: a cancel ends it at once.
int OnProgress(void* context, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
{
    auto* running = static_cast<TRunning*>(context);
    const TTransferRequest& request = *running->Request;
    if (request.Cancelled != nullptr && request.Cancelled->load())
        return 1;
    if (!request.Progress)
        return 0;
    // An upload reports its own bytes until the reply begins to arrive: with 500 of 1000 bytes
    // sent and nothing received, Progress gets 1000 and 500. After that the numbers are the
    // reply's.
    const bool sending = running->Upload != nullptr && downTotal == 0 && downNow == 0;
    try {
        return request.Progress(sending ? upTotal : downTotal, sending ? upNow : downNow) ? 1 : 0;
    } catch (...) {
        running->Failure = std::current_exception();
        return 1;
    }
}

// Takes the place of OpenSSL's own chain check, so the answer of PeerCheck decides whether the
// handshake goes on: 1 accepts, 0 refuses.
int OnVerify(X509_STORE_CTX* store, void* context)
{
    auto* running = static_cast<TRunning*>(context);
    // Noted before the check runs. As this callback is installed only with a PeerCheck, the
    // version stays empty for requests without one.
    if (const auto* tls =
            static_cast<const SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx())))
        running->TlsVersion = QString::fromLatin1(SSL_get_version(tls));
    QString error;
    // Stays false when the check throws, so an exception refuses the peer and its text becomes the
    // reason.
    bool accepted = false;
    try {
        accepted =
            running->Request->PeerCheck(X509_STORE_CTX_get0_cert(store),
                                        reinterpret_cast<STACK_OF_X509*>(X509_STORE_CTX_get0_untrusted(store)), error);
    } catch (const std::exception& failure) {
        error = ExceptionText(failure);
    }
    if (accepted)
        return 1;
    // OpenSSL carries only an error code out of the handshake; the text travels through TRunning
    // to RunTransfer.
    running->Refused = true;
    running->RefusedText = error;
    X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
}

// Curl calls this once its TLS context is set up and before the handshake; the context passed on
// is the TRunning of the transfer.
CURLcode OnTlsContext(CURL*, void* sslContext, void* context)
{
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslContext), OnVerify, context);
    return CURLE_OK;
}

// OpenSSL's default trust, which honours SSL_CERT_FILE and SSL_CERT_DIR as the certificate check does.
QByteArray DefaultTrust(const char* variable, const char* fallback)
{
    // A variable that is set but empty counts as unset.
    const char* set = std::getenv(variable);
    return QByteArray(set != nullptr && *set != 0 ? set : fallback);
}

// Curl has one time-out code for the connect, stall and total limits, so all three become
// TimedOut. TooLarge does not come from here: to curl that stop is a write error, and RunTransfer
// handles its flag earlier.
TTransferFailure FailureOf(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return TTransferFailure::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
        return TTransferFailure::TimedOut;
    default:
        return TTransferFailure::Other;
    }
}

// The global set-up must run once, before the first handle. Transfers may start on several
// threads, and call_once makes the later ones wait until it is done.
void EnsureCurlReady()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

QString TTransferReply::StatusText() const
{
    return Reason.isEmpty() ? QString::number(Status) : QStringLiteral("%1 %2").arg(Status).arg(Reason);
}

// The first line with this name wins, whatever its case. A missing header and one without a value
// both give an empty array.
QByteArray TTransferReply::Header(const QByteArray& name) const
{
    for (const QByteArray& line : Headers) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// "::1" becomes "[::1]"; names, IPv4 addresses and hosts already in brackets come back as they
// are.
QString UrlHost(const QString& host)
{
    QHostAddress address;
    if (!host.startsWith(QLatin1Char('[')) && address.setAddress(host) &&
        address.protocol() == QAbstractSocket::IPv6Protocol)
        return QLatin1Char('[') + host + QLatin1Char(']');
    return host;
}

TTransferReply RunTransfer(const TTransferRequest& request)
{
    EnsureCurlReady();
    std::unique_ptr<CURL, TCurlFree> curl(curl_easy_init());
    if (!curl)
        throw Exception(QStringLiteral("The transfer client cannot be created."));
    CURL* handle = curl.get();
    TTransferReply reply;
    TRunning running;
    running.Request = &request;
    running.Reply = &reply;

    const QByteArray url = request.Url.toUtf8();
    // Curl copies the strings it is given, so the local arrays need not outlive these calls. The
    // header list further down is the exception.
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, request.Protocols.constData());
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, request.Protocols.constData());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.FollowRedirects ? 1L : 0L);
    // The status line of HTTP/1.1 carries the reason phrase that OnHeader reads; HTTP/2 has none.
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // Time-outs must not rest on signals, because transfers also run on worker threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (!request.UserAgent.isEmpty())
        curl_easy_setopt(handle, CURLOPT_USERAGENT, request.UserAgent.constData());
    // At least 1, since curl takes 0 as its own default and not as "at once".
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, request.ConnectTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than one byte a second for this long counts as a stall. Curl takes whole seconds: 10000
    // ms give 10, while 500 ms would give 0, which turns the check off, and are raised to 1.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, std::max(1L, request.ReadTimeoutMs / 1000));
    if (request.TotalTimeoutMs > 0)
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, request.TotalTimeoutMs);

    // TLS 1.2 or newer, always verified.
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = request.CaFile.isEmpty()
                                  ? DefaultTrust(X509_get_default_cert_file_env(), X509_get_default_cert_file())
                                  : QFile::encodeName(request.CaFile);
    const QByteArray caPath = DefaultTrust(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
    curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(handle, CURLOPT_CAPATH, caPath.constData());
    // Without a PeerCheck, OpenSSL checks the chain itself against the file and folder set above.
    if (request.PeerCheck) {
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, OnTlsContext);
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &running);
    }

    const QByteArray user = request.UserName.toUtf8();
    QByteArray password = request.Password.toUtf8();
    // Overwrites the local UTF-8 password when the function is left, by return or by exception. It
    // is declared after the array it refers to, so it is destroyed first.
    struct TWipe
    {
        QByteArray& Bytes;
        ~TWipe() { std::fill(Bytes.begin(), Bytes.end(), '\0'); }
    } wipePassword{password};
    if (request.Auth != TTransferAuth::None) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
        // With Basic alone curl sends the credentials at once. With two methods allowed it has to
        // see the server's offer first, and then picks the stronger.
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH,
                         request.Auth == TTransferAuth::BasicFirst ? long(CURLAUTH_BASIC)
                                                                   : long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }

    std::unique_ptr<curl_slist, TCurlFree> headers;
    auto addHeader = [&](const QByteArray& line) {
        // Appending to a list that is not empty returns the same head. The old pointer is
        // therefore released before the reset, which would otherwise free the list it is about to
        // hold. When appending fails, the old list still belongs to headers.
        curl_slist* grown = curl_slist_append(headers.get(), line.constData());
        if (grown == nullptr)
            throw std::bad_alloc();
        headers.release();
        headers.reset(grown);
    };
    for (const QByteArray& line : request.Headers)
        addHeader(line);

    QFile bodyFile;
    std::unique_ptr<QIODevice> bodyMemory;
    const bool sendsBody = request.HasBody || !request.Body.isEmpty() || !request.BodyFile.isEmpty();
    if (sendsBody) {
        qint64 size = 0;
        if (!request.BodyFile.isEmpty()) {
            bodyFile.setFileName(request.BodyFile);
            if (!bodyFile.open(QIODevice::ReadOnly))
                throw EFOpenError(request.BodyFile, bodyFile.errorString());
            running.Upload = &bodyFile;
            size = bodyFile.size();
        } else {
            // Lets OnSend and OnSeek treat bytes in memory like a file. It only refers to the
            // array, which the caller's request keeps alive during the transfer.
            class TMemory : public QIODevice
            {
            public:
                explicit TMemory(const QByteArray& bytes) : m_bytes(bytes) { open(ReadOnly); }

            protected:
                qint64 readData(char* data, qint64 length) override
                {
                    // With 10 bytes, m_at at 8 and room for 4, this gives 2. At the end it gives
                    // 0, which OnSend passes on as the end of the body.
                    const qint64 count = std::min(length, qint64(m_bytes.size()) - m_at);
                    std::copy_n(m_bytes.constData() + m_at, count, data);
                    m_at += count;
                    return count;
                }
                qint64 writeData(const char*, qint64) override { return -1; }
                bool seek(qint64 at) override
                {
                    // The read position here and the one in the base class have to move together,
                    // or a body sent again would start at the wrong byte.
                    m_at = at;
                    return QIODevice::seek(at);
                }
                qint64 size() const override { return m_bytes.size(); }

            private:
                const QByteArray& m_bytes;
                qint64 m_at = 0;
            };
            bodyMemory = std::make_unique<TMemory>(request.Body);
            running.Upload = bodyMemory.get();
            size = request.Body.size();
        }
        // Upload mode makes the request a PUT, and the size below lets curl announce the length.
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, OnSend);
        curl_easy_setopt(handle, CURLOPT_READDATA, &running);
        curl_easy_setopt(handle, CURLOPT_SEEKFUNCTION, OnSeek);
        curl_easy_setopt(handle, CURLOPT_SEEKDATA, &running);
        // The body follows at once: a server that does not know "100 Continue" would stall a second.
        addHeader("Expect:");
    }
    // Only a method that differs from curl's own choice is set. A POST with a body is thus an
    // upload under another name.
    if (request.Method != (sendsBody ? "PUT" : "GET"))
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.Method.constData());
    // Set after the last addHeader: curl keeps this pointer instead of a copy, and the first
    // append changes the head from null.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &running);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &running);
    // Progress calls are off by default; without this line OnProgress would not run and a cancel
    // would go unnoticed during the transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &running);
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);

    const CURLcode result = curl_easy_perform(handle);
    // The recorded causes are tested before curl's result, which knows only "aborted" or "write
    // error" for them. The handler's exception comes first, or it would be reported as a cancel. A
    // cancel flag raises EAbort even when the transfer has just succeeded.
    if (running.Failure)
        std::rethrow_exception(running.Failure);
    if (request.Cancelled != nullptr && request.Cancelled->load())
        throw EAbort();
    if (result == CURLE_ABORTED_BY_CALLBACK)
        throw EAbort();
    if (running.Refused)
        throw Exception(running.RefusedText);
    if (running.TooLarge)
        throw ETransferFailure(TTransferFailure::TooLarge, QStringLiteral("The answer is too large."));
    if (running.WriteFailed)
        throw EWriteError();
    if (result != CURLE_OK)
        throw ETransferFailure(FailureOf(result), detail[0] != 0 ? QString::fromUtf8(detail)
                                                                 : QString::fromUtf8(curl_easy_strerror(result)));
    // A 404 gets here too: curl was not told to fail on error statuses, so a complete answer
    // counts as success.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.Status);
    reply.TlsVersion = running.TlsVersion;
    return reply;
}

TTransferReply RunTransferAside(const TTransferRequest& request)
{
    // Only Progress is replaced in the copy. PeerCheck is called and Sink is written on the worker
    // thread.
    TTransferRequest aside = request;
    // Lives on the calling thread, so calls queued to it run there, inside loop.exec().
    QObject context;
    QEventLoop loop;
    // The caller's handler runs on the caller's thread while the worker waits for its answer, so that its
    // abort ends the transfer at the point it saw, as a handler inside a blocking request would.
    qint64 lastTotal = -1;
    // Curl often reports the same numbers again; those are answered here without a trip to the
    // other thread. The start values of -1 let the first report through.
    qint64 lastDone = -1;
    aside.Progress = [&](qint64 total, qint64 done) {
        if (request.Cancelled != nullptr && request.Cancelled->load())
            return true;
        if (!request.Progress || (total == lastTotal && done == lastDone))
            return false;
        lastTotal = total;
        lastDone = done;
        // The worker blocks on the future until the handler has answered, which keeps the locals
        // captured by reference alive. An exception of the handler comes out of get(), is stored
        // by OnProgress, thrown again by RunTransfer, caught in the worker and raised at last on
        // the calling thread.
        std::promise<bool> answer;
        std::future<bool> abort = answer.get_future();
        QMetaObject::invokeMethod(
            &context,
            [&] {
                try {
                    answer.set_value(request.Progress(total, done));
                } catch (...) {
                    answer.set_exception(std::current_exception());
                }
            },
            Qt::QueuedConnection);
        return abort.get();
    };
    TTransferReply reply;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            reply = RunTransfer(aside);
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so that a transfer that ends before loop.exec() starts still ends the loop; a
        // direct quit would be lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // Joined before failure and reply are read, and before the locals the thread uses go away.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return reply;
}

} // namespace sv
