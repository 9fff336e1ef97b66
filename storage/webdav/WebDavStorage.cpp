/*
 * Runs the operations of a WebDAV connection: listing, moving between folders, creating, deleting,
 * downloading and uploading. Prepare builds each request from the current folder and resets the
 * state of the last operation, Send or Run carries it out, and Failing records the error text
 * before passing the exception on. The current folder is a relative path whose listing is fetched
 * again by every navigation while connected. Transfers report through callbacks, and their end is
 * announced by a delayed timer.
 */
#include "storage/webdav/WebDavStorage.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "services/net/TransferRunner.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace sv {
namespace {

const QByteArray kPropfindBody = R"(<D:propfind xmlns:D="DAV:"><D:allprop/></D:propfind>)";

// A one-shot timer holding at most one job: a new Start drops a job that is still waiting and
// counts its interval from the beginning. It needs a running event loop to fire.
class TQtEndTimer : public IWebDavEndTimer
{
public:
    TQtEndTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The job may start the next one.
            std::function<void()> job = std::move(m_job);
            m_job = nullptr;
            if (job)
                job();
        });
    }
    void Start(int intervalMs, std::function<void()> job) override
    {
        m_timer.stop();
        m_job = std::move(job);
        m_timer.start(intervalMs);
    }

private:
    QTimer m_timer;
    std::function<void()> m_job;
};

// Each segment on its own, so that "#", "?" and "%" in a name reach the server as themselves.
QString EncodedPath(const QString& path)
{
    QStringList segments = path.split(QLatin1Char('/'));
    // "a b/c#1" becomes "a%20b/c%231": the slashes survive because the path is split at them
    // first.
    for (QString& segment : segments)
        segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(QLatin1Char('/'));
}

QString WithSlash(const QString& path)
{
    // An empty path stays empty, so that the root adds no second slash after the host.
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QByteArray Charset(const QByteArray& contentType)
{
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at < 0)
        return {};
    // The name is looked up in a lowered copy, but the value is cut from the original; 8 is the
    // length of "charset=". From text/xml; charset="utf-8"; a=b the result is utf-8.
    QByteArray value = contentType.mid(at + 8);
    const qsizetype end = value.indexOf(';');
    if (end >= 0)
        value.truncate(end);
    value = value.trimmed();
    if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
        value = value.mid(1, value.size() - 2);
    return value;
}

// In a worker while the caller's events run, when there is an application to run them.
TTransferReply Send(const TTransferRequest& request)
{
    return QCoreApplication::instance() != nullptr ? RunTransferAside(request) : RunTransfer(request);
}

bool IsSuccess(long status, bool success3xx)
{
    return status >= 200 && status <= (success3xx ? 399 : 299);
}

} // namespace

std::unique_ptr<IWebDavEndTimer> MakeQtEndTimer()
{
    return std::make_unique<TQtEndTimer>();
}

void TWebDavItems::Refresh()
{
    // The old listing goes first: a failed refresh leaves the folder empty.
    m_items.clear();
    FOwner->RefreshInto(m_items);
}

TWebDAVStorage::TWebDAVStorage() = default;

TWebDAVStorage::~TWebDAVStorage() = default;

QString TWebDAVStorage::FolderPath() const
{
    return WithSlash(FFolderPath);
}

QString TWebDAVStorage::UrlPath() const
{
    return WithSlash(Host) + EncodedPath(FolderPath());
}

// Wraps the body of an operation so that FLastError holds the text of whatever it threw; the bare
// throw keeps the exception's type for the caller.
template <typename TBody>
auto TWebDAVStorage::Failing(TBody body) -> decltype(body())
{
    try {
        return body();
    } catch (const std::exception& error) {
        FLastError = ExceptionText(error);
        throw;
    }
}

// Starts every request, and each call forgets the former operation's errors, length and transfer
// flag. Whoever moves data must therefore set FDataTransfer after this call, not before.
TTransferRequest TWebDAVStorage::Prepare(const QByteArray& method, const QString& name)
{
    FContentLength = 0;
    FDataTransfer = false;
    FLastError.clear();
    FLastErrorDescription.clear();
    TTransferRequest request;
    request.Method = method;
    request.Url = UrlPath() + EncodedPath(name);
    // With UseSSL plain http stays allowed as well; the scheme that is used comes from Host.
    request.Protocols = UseSSL ? "http,https" : "http";
    request.ConnectTimeoutMs = ConnectTimeoutMs;
    request.ReadTimeoutMs = ReadTimeoutMs;
    request.UserName = UserName;
    request.Password = Password;
    const bool secure = request.Url.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive);
    // Over plain http the password goes out only when the server asks for it, by Digest when it can.
    request.Auth = UserName.isEmpty() && Password.isEmpty() ? TTransferAuth::None
                   : secure                                 ? TTransferAuth::BasicFirst
                                                            : TTransferAuth::OnChallenge;
    const QString serverName = QUrl(Host).host();
    // The certificate is checked against the name in Host, copied into the closure, and the
    // engine's error becomes that of the transfer. The closure also holds this, so the storage
    // must outlive the request.
    request.PeerCheck = [this, serverName](X509* leaf, STACK_OF_X509* sent, QString& error) {
        m_engine.FServerName = serverName;
        std::uint32_t status = 0;
        if (m_engine.VerifyCert(leaf, status, sent))
            return true;
        error = m_engine.FLastError;
        return false;
    };
    return request;
}

TTransferReply TWebDAVStorage::Run(const TTransferRequest& request, bool success3xx)
{
    TTransferReply reply = Send(request);
    if (!IsSuccess(reply.Status, success3xx))
        throw Exception(reply.StatusText());
    return reply;
}

void TWebDAVStorage::RefreshInto(std::vector<TWebDavItem>& items)
{
    Failing([&] {
        TTransferRequest request = Prepare("PROPFIND", QString());
        // Depth 1 asks for the folder and its direct children, not for the whole tree below.
        request.Headers = {"Depth: 1", "Content-Type: application/xml; charset=\"utf-8\""};
        request.Body = kPropfindBody;
        request.ReplyLimit = kPropfindReplyLimit;
        const TTransferReply reply = Send(request);
        if (!IsSuccess(reply.Status, true)) {
            // The server's own explanation is kept apart from the status text, which goes into the
            // exception.
            FLastErrorDescription = QString::fromUtf8(reply.Body);
            throw Exception(reply.StatusText());
        }
        // The parser gets the decoded path of the very address that was asked, since that is how
        // it recognises the folder's own response. The list is assigned only once parsing has
        // succeeded.
        items = ParsePropfindReply(reply.Body, QUrl(request.Url).path(QUrl::FullyDecoded),
                                   Charset(reply.Header("Content-Type")));
    });
}

void TWebDAVStorage::Connect()
{
    FConnected = false;
    FFolderPath.clear();
    // Listing the root serves as the test of host and credentials: FConnected is set only after
    // it, and a failure drops the folder object again.
    FCurrentFolder = std::make_unique<TWebDavItems>(this);
    try {
        FCurrentFolder->Refresh();
    } catch (...) {
        FCurrentFolder.reset();
        throw;
    }
    FConnected = true;
}

void TWebDAVStorage::Disconnect()
{
    FConnected = false;
    FCurrentFolder.reset();
}

void TWebDAVStorage::NavigateToRoot()
{
    FFolderPath.clear();
    if (FCurrentFolder)
        FCurrentFolder->Refresh();
}

void TWebDAVStorage::NavigateToSub(const QString& folderName)
{
    // The path has to change before the refresh, which builds its address from it. If that fails
    // the former path returns, but Refresh has already cleared the listing, which stays empty
    // until the next one.
    const QString former = FolderPath();
    FFolderPath = FolderPath() + folderName;
    try {
        if (FCurrentFolder)
            FCurrentFolder->Refresh();
    } catch (...) {
        FFolderPath = former;
        throw;
    }
}

void TWebDAVStorage::NavigateUpTo()
{
    // "a/b/" is cut to "a/b" and then to "a/", while "a/" has no slash left after the cut and
    // leads to the root. At the root the path stays empty.
    QString path = FolderPath();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    FFolderPath = slash < 0 ? QString() : path.left(slash + 1);
    if (FCurrentFolder)
        FCurrentFolder->Refresh();
}

TWebDavItems* TWebDAVStorage::ForceDirectories(const QString& path)
{
    // Starts from the current folder, not from the root, and ends in the last segment; doubled or
    // outer slashes yield no segments.
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        try {
            NavigateToSub(segment);
        } catch (const std::exception& error) {
            // A missing folder is recognised by "404" in the exception's text, so the status code
            // must stay part of that message. NavigateToSub has put the path back by then, so the
            // folder is created in the right parent.
            if (!ExceptionText(error).contains(QStringLiteral("404")))
                throw;
            CreateFolder(segment);
            NavigateToSub(segment);
        }
    }
    return FCurrentFolder.get();
}

void TWebDAVStorage::CreateFolder(const QString& folderName)
{
    Failing([&] {
        TTransferRequest request = Prepare("MKCOL", folderName);
        // The final slash names a collection; some servers redirect an address without it, and a
        // redirect counts as a failure here.
        request.Url += QLatin1Char('/');
        Run(request, false);
    });
}

void TWebDAVStorage::Delete(const QString& fileName)
{
    Failing([&] {
        // The listing tells whether the name is a folder, whose address takes a final slash; a
        // name not listed is sent as it is. The listing itself does not change until the next
        // refresh.
        const TWebDavItem* listed = Find(fileName, false, true);
        TTransferRequest request = Prepare("DELETE", fileName);
        if (listed != nullptr && listed->IsFolder())
            request.Url += QLatin1Char('/');
        Run(request, false);
    });
}

void TWebDAVStorage::EndOfWork(TWorkMode mode)
{
    if (!FDataTransfer || !OnTransferEnd)
        return;
    // Cleared at once, so that one transfer announces its end at most once.
    FDataTransfer = false;
    if (!FTimer)
        FTimer = EndTimerFactory();
    // The announcement waits a second. With the Qt timer, another transfer ending within that time
    // replaces it, so a run of short transfers is reported as one. The handler is tested again
    // because it may have been removed meanwhile.
    FTimer->Start(1000, [this, mode] {
        if (OnTransferEnd)
            OnTransferEnd(this, mode);
    });
}

namespace {

// Begin once the transfer knows its size or moved its first byte, then every report.
TTransferProgress Reporting(TWebDAVStorage* storage, TWorkMode mode, qint64& contentLength,
                            const TOnTransferBegin& onBegin, const TOnTransfer& onTransfer)
{
    // The closure keeps references to the length and the handlers, so they must outlive the
    // transfer, and its own begun flag makes it good for one transfer only. Reports of (0, 0),
    // (1000, 0) and (1000, 400) lead to nothing, then onBegin with 1000, then onTransfer with 400
    // of 1000. A handler's abort flag is the return value.
    return [storage, mode, &contentLength, &onBegin, &onTransfer, begun = false](qint64 total, qint64 done) mutable {
        bool abort = false;
        if (!begun) {
            if (total == 0 && done == 0)
                return false;
            begun = true;
            contentLength = total;
            if (onBegin)
                onBegin(storage, mode, contentLength, abort);
            return abort;
        }
        // A size that was unknown at the beginning is filled in as soon as a report carries it.
        if (total > 0)
            contentLength = total;
        if (onTransfer)
            onTransfer(storage, mode, contentLength, done, abort);
        return abort;
    };
}

} // namespace

void TWebDAVStorage::Download(const QString& source, const QString& target)
{
    Failing([&] {
        TTransferRequest request = Prepare("GET", source);
        // The body goes to a file instead of memory, so the size of the reply is not limited.
        request.ReplyLimit = std::numeric_limits<qint64>::max();
        FDataTransfer = true;
        request.Progress = Reporting(this, TWorkMode::wmRead, FContentLength, OnTransferBegin, OnTransfer);
        try {
            // The body streams into a file beside the target that replaces it only when all of it came
            // with a success status.
            WriteFileAtomically(target, [&](QIODevice& device) {
                // The sink can be set only here, as the device exists just for the duration of
                // this callback.
                request.Sink = &device;
                Run(request, false);
            });
        } catch (...) {
            // A failed transfer announces its end as well, so that whoever saw it begin also sees
            // it finish.
            EndOfWork(TWorkMode::wmRead);
            throw;
        }
        EndOfWork(TWorkMode::wmRead);
    });
}

void TWebDAVStorage::Upload(const QString& source, const QString& target)
{
    Failing([&] {
        // The body goes to a name of this device beside the target first, which then replaces the target on
        // the server: a cut-off upload never becomes the only remote copy.
        QString device = DeviceUuid;
        device.remove(QRegularExpression(QStringLiteral("[^0-9A-Fa-f]")));
        // The first eight hex digits in lower case, filled up with zeros: "3F2504E0-4F89" gives
        // "3f2504e0" and an empty id "00000000". As the name is the same each time, a repeated
        // upload writes over what a broken one left behind.
        device = device.left(8).toLower().leftJustified(8, QLatin1Char('0'));
        // "a.txt" goes up as "a.txt.3f2504e0.svtmp"; the listing parser hides names by this same
        // suffix.
        const QString temporary = target + QLatin1Char('.') + device + QLatin1StringView(kUploadTempSuffix);
        TTransferRequest put = Prepare("PUT", temporary);
        put.BodyFile = source;
        put.HasBody = true;
        FDataTransfer = true;
        put.Progress = Reporting(this, TWorkMode::wmWrite, FContentLength, OnTransferBegin, OnTransfer);
        try {
            Run(put, false);
        } catch (...) {
            EndOfWork(TWorkMode::wmWrite);
            throw;
        }
        // This has to precede the next Prepare, which clears the flag that EndOfWork tests; the
        // other way round no end would be announced.
        EndOfWork(TWorkMode::wmWrite);
        TTransferRequest move = Prepare("MOVE", temporary);
        // Destination takes the full encoded address, and "Overwrite: T" lets the move replace an
        // existing target.
        move.Headers = {"Destination: " + (UrlPath() + EncodedPath(target)).toUtf8(), "Overwrite: T"};
        Run(move, false);
    });
}

const TWebDavItem* TWebDAVStorage::Find(const QString& fileName, bool partial, bool caseSensitive) const
{
    if (!FCurrentFolder)
        return nullptr;
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The first match in listing order is returned. The pointer leads into the listing and is
    // valid only until the next refresh; an empty name with partial set matches the first entry.
    for (const TWebDavItem& item : FCurrentFolder->Items())
        if (partial ? item.FileName().contains(fileName, sensitivity)
                    : item.FileName().compare(fileName, sensitivity) == 0)
            return &item;
    return nullptr;
}

} // namespace sv
