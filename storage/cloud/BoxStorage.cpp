/*
 * Speaks the Box REST API on top of the common connector class, which supplies the header list,
 * the request functions and the token handling. An operation sets its headers, sends a request and
 * turns the JSON reply into items of the folder tree. Items are addressed by identifier, so a file
 * must carry the Id from an earlier listing or upload before it can be downloaded, replaced or
 * deleted. Uploads go to a host setting of their own, as a multipart body that is first built in a
 * temporary file.
 */
#include "storage/cloud/BoxStorage.h"

#include "core/common/JsonWriter.h"
#include "services/net/TransferRunner.h"
#include "storage/cloud/ListingReaders.h"
#include "storage/cloud/MultipartBody.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace sv {
namespace {

// Both the page limit sent to Box and the step of the offset in ListFolder; the two must stay
// equal, or entries would be skipped or read twice.
constexpr int kBoxPage = 100;

} // namespace

TSvBoxStorage::TSvBoxStorage(const TCloudProviderSettings& settings) : TSvCloudStorage(settings)
{
    BaseAPI = settings.ApiHost + QStringLiteral("/2.0/");
    UploadAPI = settings.ContentHost + QStringLiteral("/api/2.0/");
    FAuthorizationEndpoint = settings.WebHost + QStringLiteral("/api/oauth2/authorize");
    FTokenEndpoint = settings.TokenHost + QStringLiteral("/oauth2/token");
    FRevocationEndpoint = settings.TokenHost + QStringLiteral("/oauth2/revoke");
    FScopes.clear();
}

QString TSvBoxStorage::GetFolderId(const TCloudItem* item) const
{
    // The root item is recognised by its address before its Id is looked at, so it gives "0"
    // whatever its Id holds.
    return item == nullptr || item == RootFolder() || item->Id.isEmpty() ? QStringLiteral("0") : item->Id;
}

QString TSvBoxStorage::GetAuthorizationURL() const
{
    return FAuthorizationEndpoint + QStringLiteral("?client_id=") + ClientId +
           QStringLiteral("&response_type=code&redirect_uri=&state=") + State();
}

QByteArray TSvBoxStorage::GetTokenRequestBody() const
{
    // The empty redirect_uri repeats the one in the authorization URL, since OAuth wants the same
    // value in both requests.
    return (QStringLiteral("client_id=") + ClientId + QStringLiteral("&code=") + FCode +
            QStringLiteral("&redirect_uri=&grant_type=authorization_code&client_secret=") + ClientSecret)
        .toUtf8();
}

// Passing false makes the refresh token of the reply replace the stored one, which Box accepts
// only once.
bool TSvBoxStorage::RefreshAccess()
{
    // Box answers every refresh with a new refresh token.
    return RefreshWithSecret(false);
}

bool TSvBoxStorage::TestTokens()
{
    return TestTokensAt(BaseAPI + QStringLiteral("users/me"));
}

void TSvBoxStorage::RevokeToken()
{
    if (!FRevocationEndpoint.isEmpty() && (!Access_Token.isEmpty() || !Refresh_Token.isEmpty()))
        Guarded(false, [&] {
            ClearHeaders();
            SetContentType("application/x-www-form-urlencoded");
            TSend send;
            send.Body = (QStringLiteral("client_id=") + ClientId + QStringLiteral("&client_secret=") + ClientSecret +
                         QStringLiteral("&token=") + Access_Token)
                            .toUtf8();
            send.HasBody = true;
            // Only the status counts; the body is not read.
            const TTransferReply reply = Run("POST", FRevocationEndpoint, send);
            // Run does not judge the status as Send does, so the same range, 200 to 399, is
            // checked here.
            if (reply.Status < 200 || reply.Status > 399)
                throw Exception(QStringLiteral("%1 (%2)").arg(reply.Reason).arg(reply.Status));
            return true;
        });
    // Stands outside the guarded block, so the local state is also cleared when there was nothing
    // to revoke.
    ClearTokens();
}

bool TSvBoxStorage::ListFolder(TCloudItem* folder)
{
    return Guarded(false, [&] {
        RequireFolder(folder);
        // Destroys the old child items, so pointers to them must not be kept across a listing.
        folder->SubItems()->Clear();
        SetRequestHeaders();
        const QString prefix = BaseAPI + QStringLiteral("folders/") + PercentEncoded(GetFolderId(folder)) +
                               QStringLiteral("/items?fields=id,name,type,size,modified_at&limit=") +
                               QString::number(kBoxPage) + QStringLiteral("&offset=");
        qint64 offset = 0;
        qint32 total = 0;
        // The total is known only after the first page, hence the check at the end. With a total
        // of 250 the offsets are 0, 100 and 200, and 300 ends the loop; an empty folder costs one
        // request.
        do {
            total = ReadBoxListingPage(Send("GET", prefix + QString::number(offset)).Body, *folder->SubItems());
            offset += kBoxPage;
        } while (offset < total);
        return true;
    });
}

TCloudItem* TSvBoxStorage::CreateFolder(TCloudItem* targetFolder, const QString& newFolderName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        RequireFolder(targetFolder);
        SetRequestHeaders();
        TJson request = TJson::object();
        request["name"] = ToJsonText(newFolderName);
        request["parent"] = TJson{{"id", ToJsonText(GetFolderId(targetFolder))}};
        TSend send;
        send.Body = WriteAsciiJson(request);
        const TJson reply = ParseObject(Send("POST", BaseAPI + QStringLiteral("folders"), send).Body);
        // Id and name come from the reply and not from the request, so the item carries what the
        // server stored.
        return AddFolder(targetFolder, JSONGetString(reply, "id"), JSONGetString(reply, "name"));
    });
}

bool TSvBoxStorage::Download(TCloudItem* item, const QString& localFileName)
{
    // The content comes from another host after a redirect; the transfer drops the bearer there.
    return DownloadFrom(item, localFileName, [this](const TCloudItem& file) {
        return BaseAPI + QStringLiteral("files/") + PercentEncoded(file.Id) + QStringLiteral("/content");
    });
}

TCloudItem* TSvBoxStorage::Upload(TCloudItem* targetFolder, const QString& localFileName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        RequireFolder(targetFolder);
        // SetRequestHeaders would declare JSON. The multipart type needs the boundary, so it is
        // set further down, once that exists.
        ClearHeaders();
        AddHeader("Authorization", "Bearer " + Access_Token.toUtf8());
        const QString name = QFileInfo(localFileName).fileName();
        // Looks only at the children in memory, so the folder has to be listed beforehand for an
        // existing file to be recognised and replaced.
        TCloudItem* found = targetFolder->SubItems()->FindByName(name);
        TMultipartField attributes;
        QString address;
        if (found != nullptr) {
            // Posting to the file's own address stores a new version under the same Id, so no name
            // or parent is sent and attributes stays empty.
            address = UploadAPI + QStringLiteral("files/") + PercentEncoded(found->Id) + QStringLiteral("/content");
        } else {
            address = UploadAPI + QStringLiteral("files/content");
            TJson value = TJson::object();
            value["name"] = ToJsonText(name);
            value["parent"] = TJson{{"id", ToJsonText(GetFolderId(targetFolder))}};
            attributes = {"attributes", {}, WriteAsciiJson(value)};
        }
        const QByteArray boundary = FreshBoundary();
        // The request reads the body by file name, so this object must live until Send returns.
        // Its destructor deletes the file, also when an exception leaves the block.
        QTemporaryFile body(QDir::tempPath() + QStringLiteral("/svupload-XXXXXX"));
        if (!body.open())
            throw EFCreateError(body.fileTemplate(), body.errorString());
        WriteMultipartBody(body, boundary, attributes, name, localFileName);
        SetContentType("multipart/form-data; boundary=" + boundary);
        const TJson reply = ParseObject(Send("POST", address, FileBody(body.fileName())).Body);
        const auto entries = reply.find("entries");
        // Without a first entry there is nothing to read: a replaced file comes back with its old
        // size, a new one as null.
        if (entries == reply.end() || !entries->is_array() || entries->empty() || !(*entries)[0].is_object())
            return found;
        const TJson& first = (*entries)[0];
        TCloudItem* item = found;
        // A replaced file keeps its Id and Name, so only the size is taken over for it.
        if (item == nullptr) {
            item = targetFolder->SubItems()->Add();
            item->Id = JSONGetString(first, "id");
            item->Name = JSONGetString(first, "name");
        }
        item->Size = JSONGetInt64(first, "size", 0);
        return item;
    });
}

bool TSvBoxStorage::Delete(TCloudItem* item)
{
    // A folder goes with all it holds.
    return DeleteAt(item, [this](const TCloudItem& target) {
        const QString id = PercentEncoded(target.Id);
        // Without recursive=true Box refuses to delete a folder that is not empty.
        return target.IsFolder() ? BaseAPI + QStringLiteral("folders/") + id + QStringLiteral("?recursive=true")
                                 : BaseAPI + QStringLiteral("files/") + id;
    });
}

} // namespace sv
