#include "storage/cloud/HiDriveStorage.h"

#include "services/net/TransferRunner.h"
#include "storage/cloud/ListingReaders.h"
#include "storage/signin/OAuthRedirect.h"

#include <QFileInfo>

namespace sv {
namespace {

const QString kHiDriveFields =
    QStringLiteral("name,id,path,type,size,mtime,members.name,members.id,members.type,members.size,members.mtime");

} // namespace

TSvHiDriveStorage::TSvHiDriveStorage(const TCloudProviderSettings& settings) : TSvCloudStorage(settings)
{
    BaseAPI = settings.ApiHost + QStringLiteral("/2.1/");
    FAuthorizationEndpoint = settings.WebHost + QStringLiteral("/client/authorize");
    FTokenEndpoint = settings.TokenHost + QStringLiteral("/oauth2/token");
    FScopes = {QStringLiteral("admin"), QStringLiteral("rw")};
}

QString TSvHiDriveStorage::GetAuthorizationURL() const
{
    return FAuthorizationEndpoint + QStringLiteral("?client_id=") + ClientId +
           QStringLiteral("&response_type=code&scope=admin,rw&state=") + State();
}

QByteArray TSvHiDriveStorage::GetTokenRequestBody() const
{
    return (QStringLiteral("code=") + FCode + QStringLiteral("&client_id=") + ClientId +
            QStringLiteral("&client_secret=") + ClientSecret + QStringLiteral("&grant_type=authorization_code"))
        .toUtf8();
}

bool TSvHiDriveStorage::RefreshAccess()
{
    if (Refresh_Token.isEmpty())
        return false;
    return PostTokenRequest((QStringLiteral("client_id=") + ClientId + QStringLiteral("&client_secret=") +
                             ClientSecret + QStringLiteral("&refresh_token=") + Refresh_Token +
                             QStringLiteral("&grant_type=refresh_token"))
                                .toUtf8(),
                            false);
}

bool TSvHiDriveStorage::TestTokens()
{
    if (Access_Token.isEmpty())
        return false;
    return Guarded(false, [&] {
        SetRequestHeaders();
        Send("GET", BaseAPI + QStringLiteral("user/me"));
        return true;
    });
}

bool TSvHiDriveStorage::ListFolder(TCloudItem* folder)
{
    return Guarded(false, [&] {
        if (folder == nullptr || folder->SubItems() == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        folder->SubItems()->Clear();
        SetRequestHeaders();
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
        if (targetFolder == nullptr || targetFolder->SubItems() == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        SetRequestHeaders();
        TSend send;
        send.HasBody = true;
        const TJson reply = ParseObject(Send("POST",
                                             BaseAPI + QStringLiteral("dir?pid=") + PercentEncoded(targetFolder->Id) +
                                                 QStringLiteral("&path=") + PercentEncoded(newFolderName),
                                             send)
                                            .Body);
        TCloudItem* item = targetFolder->SubItems()->Add();
        item->SetIsFolder(true);
        item->Id = JSONGetString(reply, "id");
        item->Name = FormDecode(JSONGetString(reply, "name"));
        return item;
    });
}

bool TSvHiDriveStorage::Download(TCloudItem* item, const QString& localFileName)
{
    return Guarded(false, [&] {
        if (item == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        if (item->IsFolder())
            throw Exception(QStringLiteral("Cannot download a folder."));
        SetRequestHeaders();
        DownloadInto("GET", BaseAPI + QStringLiteral("file?pid=") + PercentEncoded(item->Id), localFileName);
        return true;
    });
}

TCloudItem* TSvHiDriveStorage::Upload(TCloudItem* targetFolder, const QString& localFileName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        if (targetFolder == nullptr || targetFolder->SubItems() == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        ClearHeaders();
        AddHeader("Authorization", "Bearer " + Access_Token.toUtf8());
        const QString name = QFileInfo(localFileName).fileName();
        TCloudItem* item = targetFolder->SubItems()->FindByName(name);
        SetContentType("application/octet-stream");
        TSend send;
        send.BodyFile = localFileName;
        send.HasBody = true;
        send.Transfer = true;
        // PUT overwrites the listed file; a name the last listing did not hold is made new.
        const TJson reply =
            ParseObject(Send(item != nullptr ? "PUT" : "POST",
                             BaseAPI + QStringLiteral("file?dir_id=") + PercentEncoded(targetFolder->Id) +
                                 QStringLiteral("&name=") + PercentEncoded(name),
                             send)
                            .Body);
        if (item == nullptr) {
            item = targetFolder->SubItems()->Add();
            item->Name = FormDecode(JSONGetString(reply, "name"));
        }
        item->Id = JSONGetString(reply, "id");
        item->Size = JSONGetInt64(reply, "size", 0);
        return item;
    });
}

bool TSvHiDriveStorage::Delete(TCloudItem* item)
{
    return Guarded(false, [&] {
        if (item == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        SetRequestHeaders();
        const QString id = PercentEncoded(item->Id);
        Send("DELETE", item->IsFolder() ? BaseAPI + QStringLiteral("dir?pid=") + id + QStringLiteral("&recursive=true")
                                        : BaseAPI + QStringLiteral("file?pid=") + id);
        return true;
    });
}

} // namespace sv
