/*
 * Carries what the cloud connectors share: HTTP requests, error texts, the OAuth sign-in and the
 * search for the app folder. An operation fills the common header list and then calls Send or Run,
 * and the headers stay in force until the next ClearHeaders. Login tries the stored refresh token
 * first and opens a sign-in window only when that fails; the window yields a code, and the code is
 * traded for tokens. Headers, tokens, last error and the cached app folder are members, so
 * operations on one connector must not overlap.
 */
#include "storage/cloud/CloudStorage.h"

#include "core/common/SafeFile.h"
#include "core/crypto/SecureRandom.h"
#include "services/net/TransferRunner.h"
#include "services/settings/FileStorageItems.h"
#include "storage/cloud/ListingReaders.h"
#include "storage/signin/OAuthRedirect.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace sv {
namespace {

const QByteArray kUserAgent = "SentrovaVault/19.0";
constexpr qint64 kKeptErrorBody = 1024 * 1024;

void Wipe(QString& text)
{
    // Overwrites the characters first, since clear() alone would release the memory with the text
    // still in it.
    std::fill(text.begin(), text.end(), QChar());
    text.clear();
}

QString FreshState()
{
    // 16 random bytes become 32 hex digits, a form that needs no escaping in a URL.
    unsigned char bytes[16];
    SecureRandomBytes(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

// Passes a download on to its file and keeps its first bytes, which are the error text when the status
// says the body is no content.
class TKeepingSink : public QIODevice
{
public:
    // QIODevice refuses writes while closed, so the sink opens itself. The target is only referred
    // to and must outlive it.
    explicit TKeepingSink(QIODevice& target) : m_target(target) { open(WriteOnly); }
    const QByteArray& Kept() const { return m_kept; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        // With 1,000,000 bytes kept, a block of 100,000 adds only the 48,576 that fit into 1 MiB.
        // The target still gets the whole block, and its result is returned so that a failed write
        // reaches the transfer.
        const qint64 room = std::max<qint64>(0, kKeptErrorBody - m_kept.size());
        m_kept.append(data, qsizetype(std::min(room, length)));
        return m_target.write(data, length);
    }

private:
    QIODevice& m_target;
    QByteArray m_kept;
};

} // namespace

TSvCloudStorage::TSvCloudStorage(const TCloudProviderSettings& settings)
    : ClientId(settings.ClientId), ClientSecret(settings.ClientSecret), RedirectURI(settings.RedirectURI),
      FSettings(settings), FState(FreshState()), FSignIn(settings.SignIn), FRootFolder(std::make_unique<TCloudItem>())
{
    // Gives the root its sub-item collection, without which RequireFolder would refuse it.
    FRootFolder->SetIsFolder(true);
}

TSvCloudStorage::~TSvCloudStorage()
{
    Wipe(Access_Token);
    Wipe(Refresh_Token);
    Wipe(ClientSecret);
    Wipe(FCode);
}

void TSvCloudStorage::ClearHeaders()
{
    FContentType.clear();
    FCustomHeaders.clear();
}

void TSvCloudStorage::AddHeader(const QByteArray& name, const QByteArray& value)
{
    // Appends without looking for an earlier header of that name, so a request has to start from
    // ClearHeaders to avoid doubles.
    FCustomHeaders.append(name + ": " + value);
}

void TSvCloudStorage::SetRequestHeaders()
{
    ClearHeaders();
    SetContentType("application/json");
    AddHeader("Accept", "application/json");
    AddHeader("Authorization", "Bearer " + Access_Token.toUtf8());
}

TTransferReply TSvCloudStorage::Send(const QByteArray& method, const QString& url)
{
    return Send(method, url, TSend());
}

TTransferReply TSvCloudStorage::Send(const QByteArray& method, const QString& url, const TSend& send)
{
    TTransferReply reply = Run(method, url, send);
    // The difference from Run: a status outside 200 to 399 raises here, with the text taken from
    // the body.
    CheckHTTPResponse(reply, reply.Body);
    return reply;
}

TTransferReply TSvCloudStorage::Run(const QByteArray& method, const QString& url, const TSend& send)
{
    TTransferRequest request;
    request.Method = method;
    request.Url = url;
    request.UserAgent = kUserAgent;
    request.FollowRedirects = send.FollowRedirects;
    request.Protocols = "http,https";
    request.Body = send.Body;
    request.HasBody = send.HasBody;
    request.BodyFile = send.BodyFile;
    request.Sink = send.Sink;
    // A sink takes content of any length, so the reply limit is lifted for it; other requests keep
    // the default.
    if (send.Sink != nullptr)
        request.ReplyLimit = std::numeric_limits<qint64>::max();
    // SetRequestHeaders names a content type for GET requests as well; it is sent only when there
    // is a body it can describe.
    const bool hasBody = send.HasBody || !send.Body.isEmpty() || !send.BodyFile.isEmpty();
    if (hasBody && !FContentType.isEmpty())
        request.Headers.append("Content-Type: " + FContentType);
    request.Headers.append(FCustomHeaders);
    // The handler gets a fresh flag at each call. Setting it makes the progress function return
    // true, which asks the transfer to stop.
    if (send.Transfer && OnDataTransfer)
        request.Progress = [this](qint64 total, qint64 done) {
            bool abort = false;
            OnDataTransfer(this, total, done, abort);
            return abort;
        };
    TTransferReply reply;
    try {
        reply = QCoreApplication::instance() != nullptr ? RunTransferAside(request) : RunTransfer(request);
    } catch (const EAbort&) {
        // Replaces the abort exception with an ordinary one, so that a stopped transfer carries a
        // text as other failures do.
        throw Exception(QStringLiteral("Transfer aborted by user."));
    }
    return reply;
}

void TSvCloudStorage::CheckHTTPResponse(const TTransferReply& reply, const QByteArray& body) const
{
    // Redirect codes pass as well, so a caller that does not follow redirects has to judge the
    // reply itself.
    if (reply.Status >= 200 && reply.Status <= 399)
        return;
    if (!body.isEmpty())
        throw Exception(GetErrorText(body));
    throw Exception(QStringLiteral("%1 (%2)").arg(reply.Reason).arg(reply.Status));
}

TJson TSvCloudStorage::ParseObject(const QByteArray& body)
{
    return ParseJsonObject(body);
}

QString TSvCloudStorage::GetErrorText(const QByteArray& body) const
{
    if (body.isEmpty())
        return {};
    // The false turns off parse exceptions. A body that is no JSON, such as an HTML page, gives a
    // value that is no object and is returned as plain text at the end.
    const TJson value = TJson::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (value.is_object()) {
        for (const char* name : {"error_description", "error_summary"})
            if (value.contains(name))
                return JSONGetString(value, name);
        const auto error = value.find("error");
        // {"error":{"message":"Not found"}} gives "Not found", while {"error":"invalid_grant"}
        // gives "invalid_grant" below. An error object without a message is shown as its JSON
        // text.
        if (error != value.end() && error->is_object() && error->contains("message"))
            return JSONGetString(*error, "message");
        if (error != value.end())
            return error->is_string() ? FromJsonText(*error) : QString::fromStdString(error->dump());
    }
    return QString::fromUtf8(body);
}

QString TSvCloudStorage::GetScopeString() const
{
    // OAuth separates scopes by spaces, so the list is joined before the whole is encoded.
    return FormEncode(FScopes.join(QLatin1Char(' ')));
}

QString TSvCloudStorage::GetAuthorizationURL() const
{
    return FAuthorizationEndpoint + QStringLiteral("?client_id=") + ClientId + QStringLiteral("&response_type=code") +
           QStringLiteral("&redirect_uri=") + FormEncode(RedirectURI) + QStringLiteral("&scope=") + GetScopeString() +
           QStringLiteral("&state=") + FState;
}

QByteArray TSvCloudStorage::GetTokenRequestBody() const
{
    QString body = QStringLiteral("client_id=") + ClientId + QStringLiteral("&code=") + FCode +
                   QStringLiteral("&redirect_uri=") + FormEncode(RedirectURI) +
                   QStringLiteral("&grant_type=authorization_code");
    // A registration without a secret sends no client_secret parameter at all, not an empty one.
    if (!ClientSecret.isEmpty())
        body += QStringLiteral("&client_secret=") + ClientSecret;
    return body.toUtf8();
}

void TSvCloudStorage::ReadTokenReply(const QByteArray& body, bool keepRefreshToken)
{
    const TJson reply = ParseObject(body);
    // keepRefreshToken is for replies that bring no new refresh token; reading the missing member
    // would empty the stored one.
    if (!keepRefreshToken)
        Refresh_Token = JSONGetString(reply, "refresh_token");
    Access_Token = JSONGetString(reply, "access_token");
    // The reply gives a span in seconds, so 3600 becomes the local time one hour from now. Without
    // an integer there the old expiry time stays.
    if (reply.contains("expires_in") && reply["expires_in"].is_number_integer())
        Token_Expires = FromQDateTime(QDateTime::currentDateTime().addSecs(JSONGetInt64(reply, "expires_in")));
}

bool TSvCloudStorage::PostTokenRequest(const QByteArray& body, bool keepRefreshToken)
{
    return Guarded(false, [&] {
        ClearHeaders();
        SetContentType("application/x-www-form-urlencoded");
        TSend send;
        send.Body = body;
        send.HasBody = true;
        // The body holds the code, the client secret or the refresh token.
        send.FollowRedirects = false;
        ReadTokenReply(Send("POST", FTokenEndpoint, send).Body, keepRefreshToken);
        // A reply that parses but brings no access token still counts as a failure.
        return !Access_Token.isEmpty();
    });
}

bool TSvCloudStorage::RequestAccessToken()
{
    if (FCode.isEmpty())
        return false;
    return PostTokenRequest(GetTokenRequestBody(), false);
}

bool TSvCloudStorage::RefreshAccess()
{
    if (Refresh_Token.isEmpty())
        return false;
    // Sends the redirect address and scopes but no client secret; RefreshWithSecret is the variant
    // that includes it.
    return PostTokenRequest((QStringLiteral("client_id=") + ClientId + QStringLiteral("&refresh_token=") +
                             Refresh_Token + QStringLiteral("&redirect_uri=") + FormEncode(RedirectURI) +
                             QStringLiteral("&grant_type=refresh_token&scope=") + GetScopeString())
                                .toUtf8(),
                            false);
}

bool TSvCloudStorage::TestTokens()
{
    // The answer of a connector without a test of its own; the Box connector overrides this by way
    // of TestTokensAt.
    return false;
}

bool TSvCloudStorage::RefreshWithSecret(bool keepRefreshToken)
{
    if (Refresh_Token.isEmpty())
        return false;
    return PostTokenRequest((QStringLiteral("client_id=") + ClientId + QStringLiteral("&client_secret=") +
                             ClientSecret + QStringLiteral("&refresh_token=") + Refresh_Token +
                             QStringLiteral("&grant_type=refresh_token"))
                                .toUtf8(),
                            keepRefreshToken);
}

bool TSvCloudStorage::TestTokensAt(const QString& url)
{
    if (Access_Token.isEmpty())
        return false;
    return Guarded(false, [&] {
        SetRequestHeaders();
        // Send raises on a bad status, so getting past this line means the server accepted the
        // token. The reply itself is not needed.
        Send("GET", url);
        return true;
    });
}

void TSvCloudStorage::RequireFolder(const TCloudItem* folder)
{
    // Tests the collection and not the folder flag, because callers go on to fill or search
    // SubItems().
    if (folder == nullptr || folder->SubItems() == nullptr)
        throw Exception(QStringLiteral("Invalid folder item."));
}

void TSvCloudStorage::RequireFile(const TCloudItem* item)
{
    if (item == nullptr)
        throw Exception(QStringLiteral("Invalid folder item."));
    if (item->IsFolder())
        throw Exception(QStringLiteral("Cannot download a folder."));
}

TCloudItem* TSvCloudStorage::AddFolder(TCloudItem* target, const QString& id, const QString& name)
{
    TCloudItem* item = target->SubItems()->Add();
    item->SetIsFolder(true);
    item->Id = id;
    item->Name = name;
    return item;
}

TSvCloudStorage::TSend TSvCloudStorage::FileBody(const QString& localFileName)
{
    TSend send;
    // Only the name is passed on, so the file must stay in place until the request has run.
    send.BodyFile = localFileName;
    send.HasBody = true;
    send.Transfer = true;
    return send;
}

bool TSvCloudStorage::DownloadFrom(TCloudItem* item, const QString& localFileName,
                                   const std::function<QString(const TCloudItem&)>& address)
{
    return Guarded(false, [&] {
        // Has to come first, since the item is dereferenced for its address below.
        RequireFile(item);
        SetRequestHeaders();
        DownloadInto("GET", address(*item), localFileName);
        return true;
    });
}

bool TSvCloudStorage::DeleteAt(TCloudItem* item, const std::function<QString(const TCloudItem&)>& address)
{
    return Guarded(false, [&] {
        if (item == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        SetRequestHeaders();
        Send("DELETE", address(*item));
        // The item object stays in its parent's collection; the tree follows the server at the
        // next listing.
        return true;
    });
}

void TSvCloudStorage::RevokeToken()
{
    ClearTokens();
}

void TSvCloudStorage::ClearTokens()
{
    Wipe(Access_Token);
    Wipe(Refresh_Token);
    Token_Expires = 0;
    FLoggedIn = false;
}

bool TSvCloudStorage::Login()
{
    // Dropped before anything else, so a login that fails does not leave the old access token in
    // use.
    Access_Token.clear();
    if (ClientId.isEmpty() || RedirectURI.isEmpty()) {
        FLastError = QStringLiteral("The %1 connection is not configured.").arg(DisplayName());
        FLoggedIn = false;
        return false;
    }
    // Without a stored refresh token this returns false at once in the versions shown here, and
    // the login goes on to the window.
    if (RefreshAccess()) {
        FLoggedIn = true;
        return true;
    }
    Refresh_Token.clear();
    FLoggedIn = SignInInteractively();
    return FLoggedIn;
}

bool TSvCloudStorage::SignInInteractively()
{
    ISignInBrowser* browser = SignInBrowser();
    if (browser == nullptr) {
        FLastError = QStringLiteral("The sign-in window is not available.");
        return false;
    }
    // A new value for each sign-in, so a redirect from an earlier one no longer matches. It must
    // be set before the redirect handler and the authorization URL are made, as both use it.
    FState = FreshState();
    TSignInWindowOptions options;
    options.Caption = QCoreApplication::applicationName();
    options.RedirectURI = RedirectURI;
    options.Kind = FSignIn;
    FForm = browser->CreateWindow(options);
    ISignInWindow* window = FForm.get();
    TOAuthRedirect redirect(
        RedirectURI, FState,
        [this](const QString& code) {
            // Stored first, because RequestAccessToken builds its request from FCode. The exchange
            // runs within the navigation callback, while the window is still open.
            FCode = code;
            return RequestAccessToken();
        },
        FLastError);
    int result = 0;
    try {
        result = window->Execute(GetAuthorizationURL(), [&](const QString& address) {
            const TNavigationAnswer answer = redirect.OnNavigation(address);
            // 0 means the sign-in is still under way. Another value closes the window, and only 1
            // counts as success at the end.
            if (redirect.Result() != 0)
                window->EndModal(redirect.Result());
            return answer;
        });
    } catch (const std::exception& error) {
        FLastError = ExceptionText(error);
        result = 2;
    }
    // The navigation callback refers to locals of this method, so the window is released while
    // they still exist.
    FForm.reset();
    Wipe(FCode);
    return result == 1;
}

void TSvCloudStorage::Logout()
{
    if (!FEndSessionEndpoint.isEmpty()) {
        if (ISignInBrowser* browser = SignInBrowser()) {
            TSignInWindowOptions options;
            options.Caption = QCoreApplication::applicationName();
            options.RedirectURI = RedirectURI;
            options.Kind = FSignIn;
            // The window is modeless and has to outlive this method, hence a member and not a
            // local.
            FForm = browser->CreateWindow(options);
            FForm->ShowModeless(FEndSessionEndpoint);
        }
    }
    ClearTokens();
}

TCloudItem* TSvCloudStorage::GetAppFolder()
{
    // The cached pointer leads into the root folder's collection, so it holds only as long as that
    // collection is not cleared.
    if (FAppFolder != nullptr)
        return FAppFolder;
    if (!ListFolder(FRootFolder.get()))
        return nullptr;
    TCloudItem* found = FRootFolder->SubItems()->FindByName(AppFolderName);
    if (found == nullptr)
        found = CreateFolder(FRootFolder.get(), AppFolderName);
    // Stays null when the folder could not be created, so the next call starts again with a
    // listing.
    FAppFolder = found;
    return found;
}

void TSvCloudStorage::RefreshAppFolder()
{
    TCloudItem* folder = GetAppFolder();
    // Supplies a text where none was recorded, so the exception below does not go out empty.
    if (folder == nullptr && FLastError.isEmpty())
        FLastError = QStringLiteral("Invalid folder item.");
    if (folder == nullptr || !ListFolder(folder))
        throw Exception(FLastError);
}

TCloudItem* TSvCloudStorage::FindFile(TCloudItem* folder, const QString& fileName)
{
    // Lists the folder anew at each call, so the answer follows the server, and item pointers from
    // an earlier listing of it become invalid.
    if (folder == nullptr || folder->SubItems() == nullptr || !ListFolder(folder))
        return nullptr;
    return folder->SubItems()->FindByName(fileName);
}

void TSvCloudStorage::DownloadInto(const QByteArray& method, const QString& url, const QString& localFileName)
{
    // A failed or aborted download leaves the working copy as it was and no partial file.
    WriteFileAtomically(localFileName, [&](QIODevice& device) {
        TKeepingSink sink(device);
        TSend send;
        send.Sink = &sink;
        // For a POST this announces a body even though it is empty, which also lets Run add the
        // content type.
        send.HasBody = method != "GET";
        send.Transfer = true;
        // The content went to the sink, so an error text is read from its kept bytes. The check
        // has to stay inside the writer: made afterwards, the error page would already have
        // replaced the local file.
        CheckHTTPResponse(Run(method, url, send), sink.Kept());
    });
}

TSvCloudStorage* CloudConnectorOf(const TFileStorageItem& record)
{
    // Gives null for an empty connector and for one of another kind, so callers have to check the
    // result.
    return dynamic_cast<TSvCloudStorage*>(record.Connector.get());
}

} // namespace sv
