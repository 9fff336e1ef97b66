#include "services/net/Favicon.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "services/urls/WebAddress.h"

#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>

namespace sv {
namespace {

constexpr long kTimeoutMs = 20000;
// An icon is a few kilobytes; a server that sends more is cut off.
constexpr qint64 kMaxFaviconBytes = 4 * 1024 * 1024;
const char* const kUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64)";

QString& ServiceBase()
{
    static QString base;
    return base;
}

struct TCurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

struct TTransfer
{
    QIODevice* Target = nullptr;
    const std::atomic<bool>* Cancelled = nullptr;
    qint64 Written = 0;
    bool TooLarge = false;
    bool WriteFailed = false;
    QByteArray StatusLine;
};

size_t OnBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<TTransfer*>(context);
    const qint64 length = qint64(size * count);
    if (transfer->Written + length > kMaxFaviconBytes) {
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
int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<TTransfer*>(context);
    return transfer->Cancelled != nullptr && transfer->Cancelled->load() ? 1 : 0;
}

size_t OnHeader(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<TTransfer*>(context);
    const QByteArray line(data, qsizetype(size * count));
    // The last status line counts (a "100 Continue" comes before the real one).
    if (line.startsWith("HTTP/"))
        transfer->StatusLine = line.trimmed();
    return size * count;
}

// "HTTP/1.1 404 Not Found" gives "Not Found".
QString ReasonPhrase(const QByteArray& statusLine)
{
    const QList<QByteArray> parts = statusLine.split(' ');
    if (parts.size() < 3)
        return {};
    return QString::fromLatin1(statusLine.mid(parts[0].size() + parts[1].size() + 2));
}

void Download(const QString& address, QIODevice& stream, const std::atomic<bool>* cancelled)
{
    const QString base = FaviconServiceBase();
    if (base.isEmpty())
        throw Exception(QStringLiteral("No favicon service is set."));
    std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw Exception(QStringLiteral("The HTTP client cannot be created."));

    const QByteArray url = FaviconRequestUrl(base, address).toUtf8();
    TTransfer transfer;
    transfer.Target = &stream;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    // A transfer that stalls for the time-out ends, however long the whole download takes.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    transfer.Cancelled = cancelled;
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode result = curl_easy_perform(handle);
    if (cancelled != nullptr && cancelled->load())
        throw EAbort();
    if (transfer.TooLarge)
        throw Exception(QStringLiteral("The answer is too large."));
    if (transfer.WriteFailed)
        throw EWriteError();
    if (result != CURLE_OK)
        throw Exception(QString::fromUtf8(curl_easy_strerror(result)));
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 399)
        throw Exception(QStringLiteral("%1 (%2)").arg(ReasonPhrase(transfer.StatusLine)).arg(status));
}

} // namespace

QString FaviconServiceBase()
{
    return ServiceBase();
}

void SetFaviconServiceBase(const QString& baseAddress)
{
    ServiceBase() = baseAddress;
}

QString FaviconRequestUrl(const QString& serviceBase, const QString& address)
{
    QString base = serviceBase;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString domain = QString::fromLatin1(QUrl::toPercentEncoding(ExtractBaseDomain(address)));
    return base + QStringLiteral("/faviconV2?client=SOCIAL&type=FAVICON&fallback_opts=TYPE,SIZE,URL&url=%1&size=64")
                      .arg(domain);
}

namespace {

// Runs a download and turns any failure into the caller's error text.
bool ReportingErrors(QString& errorText, const std::function<void()>& download)
{
    try {
        download();
        return true;
    } catch (const std::exception& error) {
        errorText = ExceptionText(error);
    }
    return false;
}

} // namespace

bool DownloadFavicon(const QString& address, QIODevice& stream, QString& errorText)
{
    return ReportingErrors(errorText, [&] { Download(address, stream, nullptr); });
}

bool DownloadFaviconToFile(const QString& address, const QString& fileName, QString& errorText,
                           const std::atomic<bool>* cancelled)
{
    return ReportingErrors(errorText, [&] {
        WriteFileAtomically(
            fileName, [&](QIODevice& device) { Download(address, device, cancelled); }, TFileAccess::Shared);
    });
}

} // namespace sv
