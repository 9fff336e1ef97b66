/*
 * Drives a OneDrive account through Microsoft Graph, with sign-in endpoints that depend on the
 * chosen tenant. ListFolder and CreateFolder address their folder through GetItemPath, while
 * Download and Delete go straight to the item's id, which a listing or an upload has filled in.
 * Requests to Graph carry the bearer token, and the code takes care where it goes: links to
 * further pages must stay on the API's own origin, and the download address is fetched without it.
 */
#include "storage/cloud/OneDriveStorage.h"

#include "core/common/JsonWriter.h"
#include "services/net/TransferRunner.h"
#include "storage/cloud/ListingReaders.h"
#include "storage/signin/OAuthRedirect.h"

#include <QFileInfo>
#include <QUrl>

namespace sv {
namespace {

// Same scheme, host and port: only there may the bearer token go.
bool SameOrigin(const QUrl& a, const QUrl& b)
{
    // An absent port counts as the scheme's default, so an https address without a port matches
    // the same host with port 443. Text that is no full address has no scheme and so does not
    // match the API.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// "root:" and the path with each segment encoded, so that "#", "?" or "%" stay in the name.
QString RootRelative(const QString& fullPath)
{
    // The path "/Docs/a#b" splits into "", "Docs" and "a#b" and gives "root:/Docs/a%23b:". The
    // empty first segment keeps the leading slash, and the closing colon lets a suffix such as
    // "/children" follow.
    QStringList segments = fullPath.split(QLatin1Char('/'));
    for (QString& segment : segments)
        segment = PercentEncoded(segment);
    return QStringLiteral("root:") + segments.join(QLatin1Char('/')) + QLatin1Char(':');
}

} // namespace

TSvOneDriveStorage::TSvOneDriveStorage(const TCloudProviderSettings& settings) : TSvCloudStorage(settings)
{
    BaseAPI = settings.ApiHost + QStringLiteral("/v1.0/me/drive/");
    FScopes = {QStringLiteral("Files.ReadWrite"), QStringLiteral("offline_access")};
    // Fills in the tenant and both sign-in endpoints, which would otherwise stay unset; it reads
    // FSettings, so the base constructor must have run.
    SetForBusiness(false);
}

void TSvOneDriveStorage::SetForBusiness(bool value)
{
    // The endpoints are rebuilt with the tenant, so the kind of account has to be chosen before
    // the sign-in starts. Tokens already held are left as they are.
    FForBusiness = value;
    FTenant = value ? QStringLiteral("organizations") : QStringLiteral("common");
    FAuthorizationEndpoint = FSettings.WebHost + QLatin1Char('/') + FTenant + QStringLiteral("/oauth2/v2.0/authorize");
    FTokenEndpoint = FSettings.TokenHost + QLatin1Char('/') + FTenant + QStringLiteral("/oauth2/v2.0/token");
}

QString TSvOneDriveStorage::GetItemPath(const TCloudItem* item) const
{
    // Tested before the id, so the root is addressed by its special name even if it has an id.
    if (item == nullptr || item == RootFolder())
        return QStringLiteral("special/documents");
    // The id is preferred to the path; an item without one, such as a folder not yet matched with
    // the drive, is found by its full path.
    if (!item->Id.isEmpty())
        return QStringLiteral("items/") + PercentEncoded(item->Id);
    return RootRelative(item->GetFullPath());
}

QString TSvOneDriveStorage::GetAuthorizationURL() const
{
    // Makes the sign-in page offer a choice of account even when the browser already has a
    // session.
    return TSvCloudStorage::GetAuthorizationURL() + QStringLiteral("&prompt=select_account");
}

bool TSvOneDriveStorage::RefreshAccess()
{
    // Without a refresh token there is nothing to exchange, so no request is sent.
    if (Refresh_Token.isEmpty())
        return false;
    // The empty secret is still sent; a reply without a refresh token leaves none.
    return PostTokenRequest((QStringLiteral("client_id=") + ClientId + QStringLiteral("&client_secret=") +
                             ClientSecret + QStringLiteral("&refresh_token=") + Refresh_Token +
                             QStringLiteral("&redirect_uri=") + FormEncode(RedirectURI) +
                             QStringLiteral("&grant_type=refresh_token&scope=") + GetScopeString())
                                .toUtf8(),
                            false);
}

bool TSvOneDriveStorage::TestTokens()
{
    return TestTokensAt(BaseAPI + QStringLiteral("root"));
}

bool TSvOneDriveStorage::ListFolder(TCloudItem* folder)
{
    return Guarded(false, [&] {
        RequireFolder(folder);
        // Pages are appended, so the old entries must go first; they are lost even if the first
        // request fails.
        folder->SubItems()->Clear();
        SetRequestHeaders();
        const QUrl base(BaseAPI);
        QString url = BaseAPI + GetItemPath(folder) + QStringLiteral("/children");
        // Empty during the first round, where it cannot equal the non-empty link tested below, so
        // the first page does not set off the repeat check.
        QString previous;
        while (!url.isEmpty()) {
            // The link is a complete address with its own query and is used as it stands, not
            // appended to BaseAPI.
            const QString next = ReadOneDriveListingPage(Send("GET", url).Body, *folder->SubItems());
            if (next.isEmpty())
                break;
            // The next request carries the bearer token: it goes nowhere but to the API's own host.
            if (!SameOrigin(QUrl(next), base))
                throw Exception(QStringLiteral("Invalid next page address."));
            // Catches a page that links to itself and two that link to each other: after A and B,
            // a link back to A equals previous. Without this such replies would keep the loop
            // running and the folder growing.
            if (next == url || next == previous)
                throw Exception(QStringLiteral("The listing does not end."));
            previous = url;
            url = next;
        }
        return true;
    });
}

TCloudItem* TSvOneDriveStorage::CreateFolder(TCloudItem* targetFolder, const QString& newFolderName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        RequireFolder(targetFolder);
        SetRequestHeaders();
        TJson request = TJson::object();
        request["name"] = ToJsonText(newFolderName);
        // The empty object is what tells Graph to make a folder.
        request["folder"] = TJson::object();
        // Has Graph refuse a name that is already taken, instead of renaming the new folder or
        // replacing the old one.
        request["@microsoft.graph.conflictBehavior"] = "fail";
        TSend send;
        send.Body = WriteAsciiJson(request);
        const TJson reply =
            ParseObject(Send("POST", BaseAPI + GetItemPath(targetFolder) + QStringLiteral("/children"), send).Body);
        return AddFolder(targetFolder, JSONGetString(reply, "id"), JSONGetString(reply, "name"));
    });
}

bool TSvOneDriveStorage::Download(TCloudItem* item, const QString& localFileName)
{
    return Guarded(false, [&] {
        RequireFile(item);
        SetRequestHeaders();
        // Download takes two steps: this request, with the token, only asks for a temporary
        // address, and the content is then fetched from there.
        const TJson reply = ParseObject(Send("GET", BaseAPI + QStringLiteral("items/") + PercentEncoded(item->Id) +
                                                        QStringLiteral("?select=@microsoft.graph.downloadUrl"))
                                            .Body);
        const QString address = JSONGetString(reply, "@microsoft.graph.downloadUrl");
        // The address carries its own short-lived credentials; it must not be read in the clear.
        if (QUrl(address).scheme() != QLatin1String("https"))
            throw Exception(QStringLiteral("Invalid download address."));
        // Drops the bearer token before the second request, because the download address may
        // belong to another host.
        ClearHeaders();
        DownloadInto("GET", address, localFileName);
        return true;
    });
}

TCloudItem* TSvOneDriveStorage::Upload(TCloudItem* targetFolder, const QString& localFileName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        RequireFolder(targetFolder);
        ClearHeaders();
        SetContentType("application/octet-stream");
        AddHeader("Authorization", "Bearer " + Access_Token.toUtf8());
        const QString name = QFileInfo(localFileName).fileName();
        // Null when the last listing did not hold the name. Unlike an upload that must pick its
        // verb, this only decides whether an item is added afterwards.
        TCloudItem* item = targetFolder->SubItems()->FindByName(name);
        // The root's uploads go to the top of the drive, not into Documents.
        const QString path = targetFolder == RootFolder()
                                 ? QStringLiteral("root:/") + PercentEncoded(name) + QStringLiteral(":/content")
                                 : QStringLiteral("items/") + PercentEncoded(targetFolder->Id) + QStringLiteral(":/") +
                                       PercentEncoded(name) + QStringLiteral(":/content");
        // PUT to a path creates the file or replaces its content. For a folder with the id "A1"
        // and the file "x#1.txt" the path is "items/A1:/x%231.txt:/content".
        const TJson reply = ParseObject(Send("PUT", BaseAPI + path, FileBody(localFileName)).Body);
        if (item == nullptr) {
            item = targetFolder->SubItems()->Add();
            item->Name = JSONGetString(reply, "name");
        }
        // Refreshed for a replaced file as well, so later calls by id reach what the drive now
        // holds.
        item->Id = JSONGetString(reply, "id");
        item->Size = JSONGetInt64(reply, "size", 0);
        return item;
    });
}

bool TSvOneDriveStorage::Delete(TCloudItem* item)
{
    return DeleteAt(item, [this](const TCloudItem& target) {
        // Files and folders share this address, so the item's kind need not be looked at.
        return BaseAPI + QStringLiteral("items/") + PercentEncoded(target.Id);
    });
}

} // namespace sv
