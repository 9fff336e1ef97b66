#pragma once

#include "storage/certs/CertChainEngine.h"
#include "storage/webdav/WebDavItems.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace sv {

class TWebDAVStorage;
struct TTransferRequest;
struct TTransferReply;

// Whether a transfer reads from the server or writes to it.
enum class TWorkMode { wmRead, wmWrite };

using TOnTransferBegin = std::function<void(TWebDAVStorage* sender, TWorkMode mode, qint64 contentLength, bool& abort)>;
using TOnTransfer =
    std::function<void(TWebDAVStorage* sender, TWorkMode mode, qint64 contentLength, qint64 count, bool& abort)>;
using TOnTransferEnd = std::function<void(TWebDAVStorage* sender, TWorkMode mode)>;

// The one-shot timer that delivers the end of a transfer a second later. Start replaces a pending job;
// destroying the timer drops it. Tests put in one they fire themselves.
class IWebDavEndTimer
{
public:
    virtual ~IWebDavEndTimer() = default;
    virtual void Start(int intervalMs, std::function<void()> job) = 0;
};
using TWebDavEndTimerFactory = std::function<std::unique_ptr<IWebDavEndTimer>()>;
// The program's: a QTimer on the calling thread.
std::unique_ptr<IWebDavEndTimer> MakeQtEndTimer();

class TWebDavItems
{
public:
    explicit TWebDavItems(TWebDAVStorage* owner) : FOwner(owner) {}
    void Clear() { m_items.clear(); }
    void Refresh();
    const std::vector<TWebDavItem>& Items() const { return m_items; }
    std::size_t Count() const { return m_items.size(); }
    const TWebDavItem& operator[](std::size_t at) const { return m_items.at(at); }

private:
    TWebDAVStorage* FOwner;
    std::vector<TWebDavItem> m_items;
};

// The WebDAV client of a storage location: a current folder on the server with its listing, folder
// creation, and downloads and uploads that never leave a cut-off file, locally or on the server. Every
// operation blocks its caller until the reply is in while the caller's events run; failures raise
// Exception with the reply's status text ("404 Not Found") or the transfer's, kept in LastError.
class TWebDAVStorage
{
public:
    TWebDAVStorage();
    ~TWebDAVStorage();
    TWebDAVStorage(const TWebDAVStorage&) = delete;
    TWebDAVStorage& operator=(const TWebDAVStorage&) = delete;

    // Scheme, host, an optional port and path, without a trailing slash.
    QString Host;
    QString UserName;
    QString Password;
    bool UseSSL = true;
    // From the options: the time-outs, and the device whose temporary upload names these are.
    long ConnectTimeoutMs = 10000;
    long ReadTimeoutMs = 10000;
    QString DeviceUuid;
    TOnTransferBegin OnTransferBegin;
    TOnTransfer OnTransfer;
    TOnTransferEnd OnTransferEnd;
    TWebDavEndTimerFactory EndTimerFactory = MakeQtEndTimer;

    bool Connected() const { return FConnected; }
    // With a trailing slash unless empty.
    QString FolderPath() const;
    // Host, "/", FolderPath, each segment percent-encoded.
    QString UrlPath() const;
    TWebDavItems* CurrentFolder() const { return FCurrentFolder.get(); }
    const QString& LastError() const { return FLastError; }
    const QString& LastErrorDescription() const { return FLastErrorDescription; }
    // The certificate check of the last request over TLS, with the certificate it saw.
    const TSVCertChainEngine& CertEngine() const { return m_engine; }

    void Connect();
    void Disconnect();
    void NavigateToRoot();
    void NavigateToSub(const QString& folderName);
    void NavigateUpTo();
    TWebDavItems* ForceDirectories(const QString& path);
    void CreateFolder(const QString& folderName);
    void Delete(const QString& fileName);
    void Download(const QString& source, const QString& target);
    void Upload(const QString& source, const QString& target);
    const TWebDavItem* Find(const QString& fileName, bool partial, bool caseSensitive) const;

private:
    friend class TWebDavItems;
    TTransferRequest Prepare(const QByteArray& method, const QString& name);
    TTransferReply Run(const TTransferRequest& request, bool success3xx);
    void RefreshInto(std::vector<TWebDavItem>& items);
    void EndOfWork(TWorkMode mode);
    template <typename TBody>
    auto Failing(TBody body) -> decltype(body());

    bool FConnected = false;
    QString FFolderPath;
    std::unique_ptr<TWebDavItems> FCurrentFolder;
    QString FLastError;
    QString FLastErrorDescription;
    qint64 FContentLength = 0;
    bool FDataTransfer = false;
    std::unique_ptr<IWebDavEndTimer> FTimer;
    TSVCertChainEngine m_engine;
};

} // namespace sv
