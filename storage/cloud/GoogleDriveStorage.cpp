#include "storage/cloud/GoogleDriveStorage.h"

#include "core/common/JsonWriter.h"
#include "core/crypto/SecureRandom.h"
#include "services/net/TransferRunner.h"
#include "storage/cloud/ListingReaders.h"
#include "storage/signin/OAuthRedirect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QUrl>

namespace sv {
namespace {

const QString kFolderType = QStringLiteral("application/vnd.google-apps.folder");

QString PathSegment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Inside the Drive query a quote or a backslash of an id would end the text early.
QString QueryText(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return text;
}

QByteArray FreshBoundary()
{
    unsigned char bytes[12];
    SecureRandomBytes(bytes, sizeof bytes);
    return "sv" + QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex();
}

QByteArray QuotedName(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    QByteArray quoted;
    for (const char c : bytes)
        if (c == '"' || c == '\\')
            quoted += '\\' + QByteArray(1, c);
        else if (c == '\r' || c == '\n')
            quoted += ' ';
        else
            quoted += c;
    return quoted;
}

// The two parts of a new file's upload, written to a file of their own so that the content is never
// held in memory.
void WriteMultipartBody(QFile& into, const QByteArray& boundary, const QByteArray& metadata, const QString& name,
                        const QString& contentFile)
{
    QFile source(contentFile);
    if (!source.open(QIODevice::ReadOnly))
        throw EFOpenError(contentFile, source.errorString());
    auto put = [&](const QByteArray& bytes) {
        if (into.write(bytes) != bytes.size())
            throw EWriteError(into.errorString());
    };
    put("--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"metadata\"\r\n"
        "Content-Type: application/json\r\n\r\n" +
        metadata + "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
        QuotedName(name) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n");
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty())
        put(chunk);
    if (source.error() != QFileDevice::NoError)
        throw EReadError();
    put("\r\n--" + boundary + "--\r\n");
    if (!into.flush())
        throw EWriteError(into.errorString());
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
    return item == nullptr || item == RootFolder() || item->Id.isEmpty() ? QStringLiteral("root") : item->Id;
}

bool TSvGoogleDriveStorage::RefreshAccess()
{
    if (Refresh_Token.isEmpty())
        return false;
    // The refresh token stays: the reply carries none.
    return PostTokenRequest((QStringLiteral("client_id=") + ClientId + QStringLiteral("&client_secret=") +
                             ClientSecret + QStringLiteral("&refresh_token=") + Refresh_Token +
                             QStringLiteral("&grant_type=refresh_token"))
                                .toUtf8(),
                            true);
}

bool TSvGoogleDriveStorage::TestTokens()
{
    if (Access_Token.isEmpty())
        return false;
    return Guarded(false, [&] {
        SetRequestHeaders();
        Send("GET", BaseAPI + QStringLiteral("about/?fields=user"));
        return true;
    });
}

bool TSvGoogleDriveStorage::ListFolder(TCloudItem* folder)
{
    return Guarded(false, [&] {
        if (folder == nullptr || folder->SubItems() == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        folder->SubItems()->Clear();
        SetRequestHeaders();
        const QString query =
            QLatin1Char('\'') + QueryText(GetFolderId(folder)) + QStringLiteral("' in parents and trashed=false");
        QString pageToken;
        QSet<QString> seen;
        do {
            QString url = BaseAPI + QStringLiteral("files?q=") + FormEncode(query) + QStringLiteral("&fields=") +
                          FormEncode(QStringLiteral("nextPageToken,files(id,name,mimeType,size,modifiedTime)")) +
                          QStringLiteral("&pageSize=100");
            if (!pageToken.isEmpty())
                url += QStringLiteral("&pageToken=") + FormEncode(pageToken);
            pageToken = ReadGoogleListingPage(Send("GET", url).Body, *folder->SubItems());
            // A server that hands out a token again would keep the listing going for ever.
            if (!pageToken.isEmpty() && seen.contains(pageToken))
                throw Exception(QStringLiteral("The listing does not end."));
            seen.insert(pageToken);
        } while (!pageToken.isEmpty());
        return true;
    });
}

TCloudItem* TSvGoogleDriveStorage::CreateFolder(TCloudItem* targetFolder, const QString& newFolderName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        if (targetFolder == nullptr || targetFolder->SubItems() == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        SetRequestHeaders();
        TJson request = TJson::object();
        request["name"] = ToJsonText(newFolderName);
        request["mimeType"] = ToJsonText(kFolderType);
        request["parents"] = TJson::array({ToJsonText(GetFolderId(targetFolder))});
        TSend send;
        send.Body = WriteAsciiJson(request);
        const TJson reply = ParseObject(Send("POST", BaseAPI + QStringLiteral("files"), send).Body);
        TCloudItem* item = targetFolder->SubItems()->Add();
        item->SetIsFolder(true);
        item->Id = JSONGetString(reply, "id");
        item->Name = JSONGetString(reply, "name");
        return item;
    });
}

bool TSvGoogleDriveStorage::Download(TCloudItem* item, const QString& localFileName)
{
    return Guarded(false, [&] {
        if (item == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        if (item->IsFolder())
            throw Exception(QStringLiteral("Cannot download a folder."));
        SetRequestHeaders();
        DownloadInto("GET", BaseAPI + QStringLiteral("files/") + PathSegment(item->Id) + QStringLiteral("?alt=media"),
                     localFileName);
        return true;
    });
}

TCloudItem* TSvGoogleDriveStorage::Upload(TCloudItem* targetFolder, const QString& localFileName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        if (targetFolder == nullptr || targetFolder->SubItems() == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        ClearHeaders();
        AddHeader("Authorization", "Bearer " + Access_Token.toUtf8());
        const QString name = QFileInfo(localFileName).fileName();
        if (TCloudItem* found = targetFolder->SubItems()->FindByName(name)) {
            SetContentType("application/octet-stream");
            TSend send;
            send.BodyFile = localFileName;
            send.HasBody = true;
            send.Transfer = true;
            const TJson reply = ParseObject(Send("PATCH",
                                                 UploadAPI + QStringLiteral("files/") + PathSegment(found->Id) +
                                                     QStringLiteral("?uploadType=media"),
                                                 send)
                                                .Body);
            found->Id = JSONGetString(reply, "id");
            found->Size = JSONGetInt64(reply, "size", 0);
            return found;
        }
        TJson metadata = TJson::object();
        metadata["name"] = ToJsonText(name);
        metadata["parents"] = TJson::array({ToJsonText(GetFolderId(targetFolder))});
        const QByteArray boundary = FreshBoundary();
        QTemporaryFile body(QDir::tempPath() + QStringLiteral("/svupload-XXXXXX"));
        if (!body.open())
            throw EFCreateError(body.fileTemplate(), body.errorString());
        WriteMultipartBody(body, boundary, WriteAsciiJson(metadata), name, localFileName);
        SetContentType("multipart/form-data; boundary=" + boundary);
        TSend send;
        send.BodyFile = body.fileName();
        send.HasBody = true;
        send.Transfer = true;
        const TJson reply =
            ParseObject(Send("POST", UploadAPI + QStringLiteral("files?uploadType=multipart"), send).Body);
        TCloudItem* item = targetFolder->SubItems()->Add();
        item->Name = JSONGetString(reply, "name");
        item->Id = JSONGetString(reply, "id");
        item->Size = JSONGetInt64(reply, "size", 0);
        return item;
    });
}

bool TSvGoogleDriveStorage::Delete(TCloudItem* item)
{
    return Guarded(false, [&] {
        if (item == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        SetRequestHeaders();
        Send("DELETE", BaseAPI + QStringLiteral("files/") + PathSegment(item->Id));
        return true;
    });
}

} // namespace sv
