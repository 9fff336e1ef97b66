#pragma once

#include "core/common/Exceptions.h"
#include "services/settings/CloudStorage.h"
#include "storage/cloud/CloudItems.h"
#include "storage/cloud/CloudSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

namespace sv {

class TSvCloudStorage;
class TFileStorageItem;
struct TTransferReply;

// Progress of a download or upload: the total as known (0 when not) and the bytes so far; setting abort
// ends the transfer.
using TDataTransferEvent =
    std::function<void(TSvCloudStorage* sender, qint64 contentLength, qint64 readCount, bool& abort)>;

// The connector to one account of a cloud drive: OAuth sign-in, tokens, the cached tree of folder items
// with the app folder, and the file operations each provider implements. The provider operations never
// raise: a failure is false or nullptr with its text in LastError(). Every request runs in a worker while
// the calling thread's events run.
class TSvCloudStorage : public TCloudConnector
{
public:
    explicit TSvCloudStorage(const TCloudProviderSettings& settings);
    ~TSvCloudStorage() override;
    TSvCloudStorage(const TSvCloudStorage&) = delete;
    TSvCloudStorage& operator=(const TSvCloudStorage&) = delete;

    virtual TCloudStorageType StorageType() const = 0;
    virtual QString DisplayName() const = 0;

    QString BaseAPI; // ends with "/"
    QString ClientId;
    QString ClientSecret;
    QString RedirectURI;
    QString AppFolderName = QStringLiteral("Sentrova Vault");
    QString Access_Token;
    QString Refresh_Token;
    TDateTime Token_Expires = 0;
    TDataTransferEvent OnDataTransfer;

    bool LoggedIn() const { return FLoggedIn; }
    TCloudItem* RootFolder() const { return FRootFolder.get(); }
    const QString& LastError() const { return FLastError; }
    TCloudItem* AppFolder() { return GetAppFolder(); }
    TSignInKind SignInKind() const { return FSignIn; }

    // Refresh first, else the sign-in window.
    bool Login();
    void Logout();
    void ClearTokens();
    virtual bool TestTokens();
    virtual bool RefreshAccess();
    virtual void RevokeToken();
    virtual TCloudItem* GetAppFolder();
    // Raises Exception with LastError when the listing fails.
    void RefreshAppFolder();
    TCloudItem* FindFile(TCloudItem* folder, const QString& fileName);

    virtual bool ListFolder(TCloudItem* folder) = 0;
    virtual TCloudItem* CreateFolder(TCloudItem* targetFolder, const QString& newFolderName) = 0;
    // Writes beside the local file and replaces it only when the whole content came.
    virtual bool Download(TCloudItem* item, const QString& localFileName) = 0;
    virtual TCloudItem* Upload(TCloudItem* targetFolder, const QString& localFileName) = 0;
    virtual bool Delete(TCloudItem* item) = 0;

    virtual QString GetAuthorizationURL() const;
    QString GetScopeString() const;
    // The state of the sign-in running or last run.
    const QString& State() const { return FState; }

protected:
    virtual QByteArray GetTokenRequestBody() const;
    virtual bool RequestAccessToken();
    virtual QString GetErrorText(const QByteArray& body) const;
    virtual void SetRequestHeaders();

    // The HTTP client's state that the next requests carry.
    void ClearHeaders();
    void SetContentType(const QByteArray& contentType) { FContentType = contentType; }
    void AddHeader(const QByteArray& name, const QByteArray& value);

    struct TSend
    {
        QByteArray Body;
        bool HasBody = false;
        QString BodyFile;
        QIODevice* Sink = nullptr;
        bool Transfer = false; // reports to OnDataTransfer
        // A redirect sends the body again, wherever it points.
        bool FollowRedirects = true;
    };
    // One request with the client's headers, checked: a status outside 200 to 399 raises the error text.
    TTransferReply Send(const QByteArray& method, const QString& url, const TSend& send);
    TTransferReply Send(const QByteArray& method, const QString& url);
    // The same unchecked.
    TTransferReply Run(const QByteArray& method, const QString& url, const TSend& send);
    void CheckHTTPResponse(const TTransferReply& reply, const QByteArray& body) const;
    // The body as a JSON object; anything else raises.
    static TJson ParseObject(const QByteArray& body);
    // Streams the reply of the request into a file beside the local one that then replaces it.
    void DownloadInto(const QByteArray& method, const QString& url, const QString& localFileName);
    // Posts the form to the token endpoint and reads its reply; true with an access token.
    bool PostTokenRequest(const QByteArray& body, bool keepRefreshToken);
    // Reads "access_token", "expires_in" and, unless kept, "refresh_token".
    void ReadTokenReply(const QByteArray& body, bool keepRefreshToken);
    // The refresh most providers take: client id, secret, refresh token and the grant.
    bool RefreshWithSecret(bool keepRefreshToken);
    // False without a request when there is no access token; else whether a GET of url passes.
    bool TestTokensAt(const QString& url);
    // "Invalid folder item." for nil or an item without sub-items.
    static void RequireFolder(const TCloudItem* folder);
    // The same for nil, "Cannot download a folder." for a folder.
    static void RequireFile(const TCloudItem* item);
    // The folder item a creation's reply names, added to the target.
    static TCloudItem* AddFolder(TCloudItem* target, const QString& id, const QString& name);
    // The local file as the request body, reported to OnDataTransfer.
    static TSend FileBody(const QString& localFileName);
    // A GET of the item's address with the usual headers into the local file.
    bool DownloadFrom(TCloudItem* item, const QString& localFileName,
                      const std::function<QString(const TCloudItem&)>& address);
    // A DELETE of the item's address with the usual headers.
    bool DeleteAt(TCloudItem* item, const std::function<QString(const TCloudItem&)>& address);
    // Runs the operation; a failure becomes LastError and the fallback.
    template <typename TResult, typename TBody>
    TResult Guarded(TResult fallback, TBody body);

    QStringList FScopes;
    QString FCode;
    QString FAuthorizationEndpoint;
    QString FEndSessionEndpoint;
    QString FRevocationEndpoint;
    QString FTokenEndpoint;
    QString FLastError;
    TCloudItem* FAppFolder = nullptr;
    const TCloudProviderSettings FSettings;

private:
    bool SignInInteractively();

    QByteArray FContentType;
    QList<QByteArray> FCustomHeaders;
    bool FLoggedIn = false;
    QString FState;
    TSignInKind FSignIn;
    std::unique_ptr<TCloudItem> FRootFolder;
    std::unique_ptr<ISignInWindow> FForm;
};

template <typename TResult, typename TBody>
TResult TSvCloudStorage::Guarded(TResult fallback, TBody body)
{
    try {
        return body();
    } catch (const std::exception& error) {
        FLastError = QString::fromUtf8(error.what());
        if (const auto* own = dynamic_cast<const Exception*>(&error))
            FLastError = own->Message();
        return fallback;
    }
}

// The record's connector as a cloud connector; nullptr when it has none. Only storage code sets it.
TSvCloudStorage* CloudConnectorOf(const TFileStorageItem& record);

} // namespace sv
