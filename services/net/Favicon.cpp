/*
 * Fetches a site's icon from a configurable favicon service. Both public download functions go
 * through Download, which builds the request address, runs the transfer into a device and throws
 * on failure; ReportingErrors turns the exception into false and a text. The service base has to
 * be set first, as Download refuses an empty one.
 */
#include "services/net/Favicon.h"
#include "services/net/HttpGet.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "services/urls/WebAddress.h"

#include <QUrl>

#include <atomic>
#include <functional>

namespace sv {
namespace {

// Serves as milliseconds for connecting and, divided by 1000, as 20 seconds for the stall limit; a
// value below 1000 would become 0 there and switch that limit off.
constexpr long kTimeoutMs = 20000;
// An icon is a few kilobytes; a server that sends more is cut off.
constexpr qint64 kMaxFaviconBytes = 4 * 1024 * 1024;
const char* const kUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64)";

QString& ServiceBase()
{
    static QString base;
    return base;
}

void Download(const QString& address, QIODevice& stream, const std::atomic<bool>* cancelled)
{
    const QString base = FaviconServiceBase();
    if (base.isEmpty())
        throw Exception(QStringLiteral("No favicon service is set."));
    THttpGet request;
    request.Url = FaviconRequestUrl(base, address).toUtf8();
    request.Protocols = "http,https";
    request.UserAgent = kUserAgent;
    request.ConnectTimeoutMs = kTimeoutMs;
    // A transfer that stalls for the time-out ends, however long the whole download takes.
    request.StallTimeoutS = kTimeoutMs / 1000;
    request.MaxBodyBytes = kMaxFaviconBytes;
    request.Cancelled = cancelled;
    const THttpStatus status = PerformGet(request, stream);
    // The body goes to the stream before the status is known, so after this failure the stream can
    // hold an error page.
    if (status.Code < 200 || status.Code > 399)
        throw Exception(QStringLiteral("%1 (%2)").arg(ReasonPhrase(status.Line)).arg(status.Code));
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
    // A base ending in "//" loses both slashes, leaving the path's own as the only one at the
    // join.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Encoding keeps a character such as "&" from ending the url parameter early.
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
        // Download throws out of the writer callback, so a failed transfer does not count as a
        // complete file and the old one stays.
        WriteFileAtomically(
            fileName, [&](QIODevice& device) { Download(address, device, cancelled); }, TFileAccess::Shared);
    });
}

} // namespace sv
