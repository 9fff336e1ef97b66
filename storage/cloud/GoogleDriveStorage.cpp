/*
 * Works a Google Drive account, where files and folders are addressed by id and a folder is a file
 * of a special type. Metadata goes through BaseAPI and content uploads through UploadAPI, both on
 * the same host. Operations set the shared request headers first, then send, then carry the reply
 * into the cached items. Token checks, downloads and deletions only supply an address here and
 * leave the request to the base class.
 */
#include "storage/cloud/GoogleDriveStorage.h"

#include "core/common/JsonWriter.h"
#include "services/net/TransferRunner.h"
#include "storage/cloud/ListingReaders.h"
#include "storage/cloud/MultipartBody.h"
#include "storage/signin/OAuthRedirect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QUrl>

namespace sv {
namespace {

// Drive has no separate call for making folders: CreateFolder posts an ordinary file entry with
// this type and no content.
const QString kFolderType = QStringLiteral("application/vnd.google-apps.folder");

// Inside the Drive query a quote or a backslash of an id would end the text early.
QString QueryText(QString text)
{
    // Backslashes must be doubled first. The id a'b becomes a\'b; in the reverse order the
    // backslash added for the quote would itself be doubled, and the quote would end the text
    // again.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return text;
}

} // namespace

TSvGoogleDriveStorage::TSvGoogleDriveStorage(const TCloudProviderSettings& settings) : TSvCloudStorage(settings)
{
    BaseAPI = settings.ApiHost + QStringLiteral("/drive/v3/");
    UploadAPI = settings.ApiHost + QStringLiteral("/upload/drive/v3/");
    FAuthorizationEndpoint = settings.WebHost + QStringLiteral("/o/oauth2/v2/auth");
    FTokenEndpoint = settings.TokenHost + QStringLiteral("/token");
    // The scope names the permission, not a host: it stays the provider's whatever host serves the API.
    FScopes = {QStringLiteral("https://www.googleapis.com/auth/drive.file")};
}

QString TSvGoogleDriveStorage::GetFolderId(const TCloudItem* item) const
{
    // Drive accepts "root" as an alias for the id of the top folder. An item with an empty id also
    // falls back to it, so such a folder is listed, or written to, as the root.
    return item == nullptr || item == RootFolder() || item->Id.isEmpty() ? QStringLiteral("root") : item->Id;
}

bool TSvGoogleDriveStorage::RefreshAccess()
{
    // The refresh token stays: the reply carries none.
    return RefreshWithSecret(true);
}

bool TSvGoogleDriveStorage::TestTokens()
{
    // Drive answers the about call only when the wanted fields are named, so the query part can't
    // be left out.
    return TestTokensAt(BaseAPI + QStringLiteral("about/?fields=user"));
}

bool TSvGoogleDriveStorage::ListFolder(TCloudItem* folder)
{
    return Guarded(false, [&] {
        RequireFolder(folder);
        folder->SubItems()->Clear();
        SetRequestHeaders();
        // For the id 1AbC this gives '1AbC' in parents and trashed=false. Without the second
        // condition Drive would also list files lying in the trash.
        const QString query =
            QLatin1Char('\'') + QueryText(GetFolderId(folder)) + QStringLiteral("' in parents and trashed=false");
        QString pageToken;
        QSet<QString> seen;
        do {
            // The address is built afresh for each page, so it carries one page token at most
            // while the query stays the same, as Drive requires. The field list must keep
            // nextPageToken, or the loop would stop after the first page. At 100 entries a page, a
            // folder of 250 files takes at least three requests.
            QString url = BaseAPI + QStringLiteral("files?q=") + FormEncode(query) + QStringLiteral("&fields=") +
                          FormEncode(QStringLiteral("nextPageToken,files(id,name,mimeType,size,modifiedTime)")) +
                          QStringLiteral("&pageSize=100");
            if (!pageToken.isEmpty())
                url += QStringLiteral("&pageToken=") + FormEncode(pageToken);
            pageToken = ReadGoogleListingPage(Send("GET", url).Body, *folder->SubItems());
            // A server that hands out a token again would keep the listing going for ever.
            if (!pageToken.isEmpty() && seen.contains(pageToken))
                throw Exception(QStringLiteral("The listing does not end."));
            // The last page puts an empty token into the set, which does no harm because the loop
            // ends right after it.
            seen.insert(pageToken);
        } while (!pageToken.isEmpty());
        return true;
    });
}

// Drive allows several folders of one name under the same parent, so calling this twice makes two
// folders with different ids.
TCloudItem* TSvGoogleDriveStorage::CreateFolder(TCloudItem* targetFolder, const QString& newFolderName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        RequireFolder(targetFolder);
        SetRequestHeaders();
        TJson request = TJson::object();
        request["name"] = ToJsonText(newFolderName);
        request["mimeType"] = ToJsonText(kFolderType);
        request["parents"] = TJson::array({ToJsonText(GetFolderId(targetFolder))});
        TSend send;
        send.Body = WriteAsciiJson(request);
        const TJson reply = ParseObject(Send("POST", BaseAPI + QStringLiteral("files"), send).Body);
        return AddFolder(targetFolder, JSONGetString(reply, "id"), JSONGetString(reply, "name"));
    });
}

bool TSvGoogleDriveStorage::Download(TCloudItem* item, const QString& localFileName)
{
    return DownloadFrom(item, localFileName, [this](const TCloudItem& file) {
        // Without alt=media Drive would answer with the JSON description of the file instead of
        // its content.
        return BaseAPI + QStringLiteral("files/") + PercentEncoded(file.Id) + QStringLiteral("?alt=media");
    });
}

TCloudItem* TSvGoogleDriveStorage::Upload(TCloudItem* targetFolder, const QString& localFileName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        RequireFolder(targetFolder);
        ClearHeaders();
        AddHeader("Authorization", "Bearer " + Access_Token.toUtf8());
        const QString name = QFileInfo(localFileName).fileName();
        // A name found among the cached items is updated by id, so the file is replaced in place.
        // A POST would create a second file beside it, since Drive doesn't treat names as unique.
        // The cache therefore has to be current: a remote file it lacks is not found and gets a
        // namesake.
        if (TCloudItem* found = targetFolder->SubItems()->FindByName(name)) {
            SetContentType("application/octet-stream");
            const TJson reply = ParseObject(Send("PATCH",
                                                 UploadAPI + QStringLiteral("files/") + PercentEncoded(found->Id) +
                                                     QStringLiteral("?uploadType=media"),
                                                 FileBody(localFileName))
                                                .Body);
            found->Id = JSONGetString(reply, "id");
            found->Size = JSONGetInt64(reply, "size", 0);
            return found;
        }
        TJson metadata = TJson::object();
        metadata["name"] = ToJsonText(name);
        metadata["parents"] = TJson::array({ToJsonText(GetFolderId(targetFolder))});
        const QByteArray boundary = FreshBoundary();
        // The multipart body is put together on disk so that it can be sent from a file like a
        // plain upload. The object must outlive Send, because its destructor removes the file.
        QTemporaryFile body(QDir::tempPath() + QStringLiteral("/svupload-XXXXXX"));
        if (!body.open())
            throw EFCreateError(body.fileTemplate(), body.errorString());
        WriteMultipartBody(body, boundary, {"metadata", "application/json", WriteAsciiJson(metadata)}, name,
                           localFileName);
        // The header must name the very boundary written between the parts, or the server can't
        // split the body into metadata and content.
        SetContentType("multipart/form-data; boundary=" + boundary);
        const TJson reply = ParseObject(
            Send("POST", UploadAPI + QStringLiteral("files?uploadType=multipart"), FileBody(body.fileName())).Body);
        TCloudItem* item = targetFolder->SubItems()->Add();
        item->Name = JSONGetString(reply, "name");
        item->Id = JSONGetString(reply, "id");
        item->Size = JSONGetInt64(reply, "size", 0);
        return item;
    });
}

// Drive deletes at this address for good, without moving the file to the trash; for a folder,
// everything the user owns below it goes too.
bool TSvGoogleDriveStorage::Delete(TCloudItem* item)
{
    return DeleteAt(item, [this](const TCloudItem& target) {
        return BaseAPI + QStringLiteral("files/") + PercentEncoded(target.Id);
    });
}

} // namespace sv
