/*
 * Turns operations on a HiDrive account into HTTP requests. The constructor lays down the
 * endpoints; the item methods build an address from a percent-encoded id, send it through the base
 * class and bring the reply into the item tree or a local file. Listing comes first, because it
 * supplies the ids that the other calls put in their addresses, the root's among them. Upload also
 * relies on the last listing to choose between replacing a file and making a new one. Names in
 * replies arrive URL-encoded and are decoded before they reach an item.
 */
#include "storage/cloud/HiDriveStorage.h"

#include "services/net/TransferRunner.h"
#include "storage/cloud/ListingReaders.h"
#include "storage/signin/OAuthRedirect.h"

#include <QFileInfo>

namespace sv {
namespace {

// The plain "id" is the listed directory's own, which ListFolder needs for the root; the
// "members." fields are what ReadHiDriveListing copies into the items.
const QString kHiDriveFields =
    QStringLiteral("name,id,path,type,size,mtime,members.name,members.id,members.type,members.size,members.mtime");

} // namespace

TSvHiDriveStorage::TSvHiDriveStorage(const TCloudProviderSettings& settings) : TSvCloudStorage(settings)
{
    // Ends with a slash because the methods append bare paths such as "dir/home" to it.
    BaseAPI = settings.ApiHost + QStringLiteral("/2.1/");
    FAuthorizationEndpoint = settings.WebHost + QStringLiteral("/client/authorize");
    FTokenEndpoint = settings.TokenHost + QStringLiteral("/oauth2/token");
    FScopes = {QStringLiteral("admin"), QStringLiteral("rw")};
}

QString TSvHiDriveStorage::GetAuthorizationURL() const
{
    // The scopes are written out here with a comma between them, so a change to FScopes does not
    // alter this address.
    return FAuthorizationEndpoint + QStringLiteral("?client_id=") + ClientId +
           QStringLiteral("&response_type=code&scope=admin,rw&state=") + State();
}

QByteArray TSvHiDriveStorage::GetTokenRequestBody() const
{
    // Names no redirect address, in step with GetAuthorizationURL, which sends none either.
    return (QStringLiteral("code=") + FCode + QStringLiteral("&client_id=") + ClientId +
            QStringLiteral("&client_secret=") + ClientSecret + QStringLiteral("&grant_type=authorization_code"))
        .toUtf8();
}

bool TSvHiDriveStorage::RefreshAccess()
{
    return RefreshWithSecret(false);
}

bool TSvHiDriveStorage::TestTokens()
{
    return TestTokensAt(BaseAPI + QStringLiteral("user/me"));
}

bool TSvHiDriveStorage::ListFolder(TCloudItem* folder)
{
    return Guarded(false, [&] {
        RequireFolder(folder);
        // The reader appends, so without this a second listing would hold its entries twice. It
        // runs before the request, so the former entries are gone even if that fails.
        folder->SubItems()->Clear();
        SetRequestHeaders();
        // The root is asked for as "home", which needs no id; a folder with the Id "b1.2" is asked
        // for as "dir?pid=b1.2".
        const bool root = folder == RootFolder();
        const QString url = root ? BaseAPI + QStringLiteral("dir/home?fields=") + kHiDriveFields
                                 : BaseAPI + QStringLiteral("dir?pid=") + PercentEncoded(folder->Id) +
                                       QStringLiteral("&fields=") + kHiDriveFields;
        const QString id = ReadHiDriveListing(Send("GET", url).Body, *folder->SubItems());
        // The home directory's id addresses the root from now on.
        if (root)
            folder->Id = id;
        return true;
    });
}

TCloudItem* TSvHiDriveStorage::CreateFolder(TCloudItem* targetFolder, const QString& newFolderName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        RequireFolder(targetFolder);
        SetRequestHeaders();
        TSend send;
        // The arguments travel in the address, so Body stays empty and this flag marks the POST as
        // having one.
        send.HasBody = true;
        const TJson reply = ParseObject(Send("POST",
                                             BaseAPI + QStringLiteral("dir?pid=") + PercentEncoded(targetFolder->Id) +
                                                 QStringLiteral("&path=") + PercentEncoded(newFolderName),
                                             send)
                                            .Body);
        return AddFolder(targetFolder, JSONGetString(reply, "id"), FormDecode(JSONGetString(reply, "name")));
    });
}

bool TSvHiDriveStorage::Download(TCloudItem* item, const QString& localFileName)
{
    return DownloadFrom(item, localFileName, [this](const TCloudItem& file) {
        return BaseAPI + QStringLiteral("file?pid=") + PercentEncoded(file.Id);
    });
}

TCloudItem* TSvHiDriveStorage::Upload(TCloudItem* targetFolder, const QString& localFileName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        RequireFolder(targetFolder);
        ClearHeaders();
        AddHeader("Authorization", "Bearer " + Access_Token.toUtf8());
        const QString name = QFileInfo(localFileName).fileName();
        // Looked up before the request because the result picks the verb, and used again
        // afterwards to decide whether an item must be added.
        TCloudItem* item = targetFolder->SubItems()->FindByName(name);
        SetContentType("application/octet-stream");
        // PUT overwrites the listed file; a name the last listing did not hold is made new.
        const TJson reply =
            ParseObject(Send(item != nullptr ? "PUT" : "POST",
                             BaseAPI + QStringLiteral("file?dir_id=") + PercentEncoded(targetFolder->Id) +
                                 QStringLiteral("&name=") + PercentEncoded(name),
                             FileBody(localFileName))
                            .Body);
        if (item == nullptr) {
            item = targetFolder->SubItems()->Add();
            item->Name = FormDecode(JSONGetString(reply, "name"));
        }
        // Taken from the reply for a replaced file too, so the listed item follows a changed id or
        // size without a new listing.
        item->Id = JSONGetString(reply, "id");
        item->Size = JSONGetInt64(reply, "size", 0);
        return item;
    });
}

bool TSvHiDriveStorage::Delete(TCloudItem* item)
{
    // A folder goes with all it holds.
    return DeleteAt(item, [this](const TCloudItem& target) {
        const QString id = PercentEncoded(target.Id);
        return target.IsFolder() ? BaseAPI + QStringLiteral("dir?pid=") + id + QStringLiteral("&recursive=true")
                                 : BaseAPI + QStringLiteral("file?pid=") + id;
    });
}

} // namespace sv
