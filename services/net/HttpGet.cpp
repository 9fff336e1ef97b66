/*
 * Runs one blocking HTTP GET with libcurl and streams the body into the caller's device.
 * PerformGet sets up the handle, and libcurl calls the three callbacks while curl_easy_perform
 * runs; they share a TGetTransfer on PerformGet's stack. Exceptions must not pass through
 * libcurl's C code, so the body callback sets a flag and stops the transfer, and PerformGet throws
 * afterwards. An HTTP error status is not a failure here: the caller gets the code and the status
 * line.
 */
#include "services/net/HttpGet.h"

#include <curl/curl.h>

#include <memory>

namespace sv {
namespace {

struct TCurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

struct TCurlListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The two flags keep the reason for a stop, since libcurl reports the same write error for both.
struct TGetTransfer
{
    QIODevice* Target = nullptr;
    const std::atomic<bool>* Cancelled = nullptr;
    qint64 MaxBytes = 0;
    qint64 Written = 0;
    bool TooLarge = false;
    bool WriteFailed = false;
    QByteArray StatusLine;
};

size_t OnGetBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<TGetTransfer*>(context);
    const qint64 length = qint64(size * count);
    // Checked before writing, so the target gets at most MaxBytes: with a limit of 100 and 90
    // written, a block of 10 passes and one of 11 is refused whole. Returning a count other than
    // the one offered makes libcurl abort.
    if (transfer->Written + length > transfer->MaxBytes) {
        transfer->TooLarge = true;
        return 0;
    }
    if (transfer->Target->write(data, length) != length) {
        transfer->WriteFailed = true;
        return 0;
    }
    transfer->Written += length;
    return size_t(length);
}

// Called often while the transfer runs, also while it waits for an answer: a cancel ends it at once.
int OnGetProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<TGetTransfer*>(context);
    return transfer->Cancelled != nullptr && transfer->Cancelled->load() ? 1 : 0;
}

size_t OnGetHeader(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<TGetTransfer*>(context);
    const QByteArray line(data, qsizetype(size * count));
    // The last status line counts (a "100 Continue" comes before the real one).
    if (line.startsWith("HTTP/"))
        transfer->StatusLine = line.trimmed();
    return size * count;
}

THttpFailure FailureOf(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return THttpFailure::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
        return THttpFailure::TimedOut;
    default:
        return THttpFailure::Other;
    }
}

} // namespace

EHttpFailure::EHttpFailure(THttpFailure failure, QString message) : Exception(std::move(message)), m_failure(failure) {}

// Skips the version, the code and the space after each: "HTTP/1.1 404 Not Found" is cut at 8 + 3 +
// 2 = 13. A line without a phrase, such as "HTTP/2 404", has two parts and gives an empty text.
QString ReasonPhrase(const QByteArray& statusLine)
{
    const QList<QByteArray> parts = statusLine.split(' ');
    if (parts.size() < 3)
        return {};
    return QString::fromLatin1(statusLine.mid(parts[0].size() + parts[1].size() + 2));
}

THttpStatus PerformGet(const THttpGet& request, QIODevice& target)
{
    std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw EHttpFailure(THttpFailure::Other, QStringLiteral("The HTTP client cannot be created."));
    std::unique_ptr<curl_slist, TCurlListDeleter> headers;
    for (const QByteArray& header : request.Headers) {
        // A failed append returns null and leaves the old list alone, so headers keeps ownership
        // until the check has passed. Without the release, the reset would free nodes that the
        // grown list still uses.
        curl_slist* grown = curl_slist_append(headers.get(), header.constData());
        if (grown == nullptr)
            throw std::bad_alloc();
        (void)headers.release();
        headers.reset(grown);
    }

    TGetTransfer transfer;
    transfer.Target = &target;
    transfer.Cancelled = request.Cancelled;
    transfer.MaxBytes = request.MaxBodyBytes;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.Url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, request.Protocols.constData());
    // Redirects are not followed, so a 3xx answer comes back to the caller as the status.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!request.ExtraCaFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, request.ExtraCaFile.constData());
    if (!request.UserAgent.isEmpty())
        curl_easy_setopt(handle, CURLOPT_USERAGENT, request.UserAgent.constData());
    if (headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, request.ConnectTimeoutMs);
    if (request.TotalTimeoutMs > 0)
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, request.TotalTimeoutMs);
    if (request.StallTimeoutS > 0) {
        // Together these end a transfer that stays below 1 byte per second for StallTimeoutS
        // seconds; a slow but moving one goes on.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, request.StallTimeoutS);
    }
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnGetBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnGetHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    // libcurl calls the progress callback only with this set to 0; otherwise a cancel would go
    // unnoticed until the transfer ended.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnGetProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode result = curl_easy_perform(handle);
    // The order matters: a stop by a callback also leaves an error in result, so testing that
    // first would hide the real cause. A cancel set just after a complete transfer still aborts.
    if (request.Cancelled != nullptr && request.Cancelled->load())
        throw EAbort();
    if (transfer.TooLarge)
        throw EHttpFailure(THttpFailure::TooLarge, QStringLiteral("The answer is too large."));
    if (transfer.WriteFailed)
        throw EWriteError();
    if (result != CURLE_OK)
        throw EHttpFailure(FailureOf(result), QString::fromUtf8(curl_easy_strerror(result)));
    THttpStatus status;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status.Code);
    status.Line = transfer.StatusLine;
    return status;
}

} // namespace sv
