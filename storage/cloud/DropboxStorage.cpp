/*
 * Works a Dropbox account through POST requests whose arguments are JSON. Metadata calls go to
 * BaseAPI with the argument in the body; content calls go to ContentAPI with the argument in a
 * header, because there the body or the reply is the file itself. Each operation sets up the
 * headers kept by the base class before it sends, then copies fields of the reply into the cached
 * folder items. Guarded wraps the operations, so a throw anywhere inside becomes LastError and a
 * false or nullptr result.
 */
#include "storage/cloud/DropboxStorage.h"

#include "core/common/JsonWriter.h"
#include "services/net/TransferRunner.h"
#include "storage/cloud/ListingReaders.h"

#include <QFileInfo>
#include <QSet>

namespace sv {

TSvDropboxStorage::TSvDropboxStorage(const TCloudProviderSettings& settings) : TSvCloudStorage(settings)
{
    BaseAPI = settings.ApiHost + QStringLiteral("/2/");
    ContentAPI = settings.ContentHost + QStringLiteral("/2/");
    FAuthorizationEndpoint = settings.WebHost + QStringLiteral("/oauth2/authorize");
    FTokenEndpoint = settings.TokenHost + QStringLiteral("/oauth2/token");
    FRevocationEndpoint = settings.ApiHost + QStringLiteral("/2/auth/token/revoke");
    FScopes.clear();
}

// Only the status counts: Send raises outside 200 to 399, and the content of the reply is not
// looked at. Without an access token the answer is false with no request made and LastError left
// as it was.
bool TSvDropboxStorage::TestTokens()
{
    if (Access_Token.isEmpty())
        return false;
    return Guarded(false, [&] {
        SetRequestHeaders();
        TSend send;
        send.Body = WriteAsciiJson(TJson{{"query", "test"}});
        Send("POST", BaseAPI + QStringLiteral("check/user"), send);
        return true;
    });
}

void TSvDropboxStorage::RevokeToken()
{
    // The request must come before ClearTokens, since its header is built from Access_Token. The
    // result of Guarded is dropped on purpose: if the server refuses or can't be reached, the
    // local tokens are still cleared and LastError keeps the reason.
    if (!FRevocationEndpoint.isEmpty())
        Guarded(false, [&] {
            ClearHeaders();
            AddHeader("Authorization", "Bearer " + Access_Token.toUtf8());
            TSend send;
            // The call takes no argument, so Body stays empty and this flag alone marks the POST
            // as one with a body.
            send.HasBody = true;
            Send("POST", FRevocationEndpoint, send);
            return true;
        });
    ClearTokens();
}

bool TSvDropboxStorage::ListFolder(TCloudItem* folder)
{
    return Guarded(false, [&] {
        if (folder == nullptr || folder->SubItems() == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        // The old items are destroyed or dropped before the first request, so pointers to them
        // must not be used after a listing. A failure on a later page returns false but leaves the
        // items of the earlier pages in the folder.
        folder->SubItems()->Clear();
        SetRequestHeaders();
        TJson first = TJson::object();
        first["include_deleted"] = false;
        first["include_non_downloadable_files"] = false;
        first["include_media_info"] = false;
        first["include_has_explicit_shared_members"] = false;
        first["recursive"] = false;
        // Dropbox names the root by an empty path, not by "/", so the root can't go through
        // GetFullPath here.
        first["path"] = ToJsonText(folder == RootFolder() ? QString() : folder->GetFullPath());
        TSend send;
        send.Body = WriteAsciiJson(first);
        QString url = BaseAPI + QStringLiteral("files/list_folder");
        // Holds the cursors already handed out. With replies carrying c1, c2 and c1 again, the
        // third reply ends the listing with an error instead of asking for c1 once more.
        QSet<QString> seen;
        for (;;) {
            const TTransferReply reply = Send("POST", url, send);
            QString cursor;
            if (!ReadDropboxListingPage(reply.Body, *folder->SubItems(), cursor))
                return true;
            // A server that answers a page again would keep the listing going for ever.
            if (seen.contains(cursor))
                throw Exception(QStringLiteral("The listing does not end."));
            seen.insert(cursor);
            // The cursor goes back unchanged, as the provider gave it.
            send.Body = "{\"cursor\":\"" + cursor.toUtf8() + "\"}";
            // From the second page on only the cursor is sent, to another endpoint; the cursor
            // already stands for the path and options of the first request.
            url = BaseAPI + QStringLiteral("files/list_folder/continue");
        }
    });
}

// Joins a folder and a name into a Dropbox path, which must start with a slash. For a.txt the root
// gives "/a.txt", and a folder whose full path is "/docs" gives "/docs/a.txt".
QString TSvDropboxStorage::PathIn(TCloudItem* folder, const QString& name) const
{
    return folder == RootFolder() ? QLatin1Char('/') + name : folder->GetFullPath() + QLatin1Char('/') + name;
}

TCloudItem* TSvDropboxStorage::CreateFolder(TCloudItem* targetFolder, const QString& newFolderName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        if (targetFolder == nullptr || targetFolder->SubItems() == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        SetRequestHeaders();
        TJson request = TJson::object();
        request["path"] = ToJsonText(PathIn(targetFolder, newFolderName));
        // With renaming off, a name already taken comes back as an error rather than as a folder
        // with a changed name.
        request["autorename"] = false;
        TSend send;
        send.Body = WriteAsciiJson(request);
        const TJson reply = ParseObject(Send("POST", BaseAPI + QStringLiteral("files/create_folder_v2"), send).Body);
        const auto metadata = reply.find("metadata");
        if (metadata == reply.end() || !metadata->is_object())
            return nullptr;
        // The item joins the tree only after the reply has proved to hold metadata, so a failed
        // creation leaves the cached folder as it was.
        TCloudItem* item = targetFolder->SubItems()->Add();
        item->SetIsFolder(true);
        item->Id = JSONGetString(*metadata, "id");
        item->Name = JSONGetString(*metadata, "name");
        item->Path = JSONGetString(*metadata, "path_display");
        return item;
    });
}

bool TSvDropboxStorage::Download(TCloudItem* item, const QString& localFileName)
{
    return Guarded(false, [&] {
        if (item == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        if (item->IsFolder())
            throw Exception(QStringLiteral("Cannot download a folder."));
        ClearHeaders();
        AddHeader("Authorization", "Bearer " + Access_Token.toUtf8());
        // The file is addressed by its id, which Dropbox accepts in place of a path, so the
        // download doesn't depend on the cached Path.
        AddHeader("Dropbox-API-Arg", WriteAsciiJson(TJson{{"path", ToJsonText(item->Id)}}));
        DownloadInto("POST", ContentAPI + QStringLiteral("files/download"), localFileName);
        return true;
    });
}

TCloudItem* TSvDropboxStorage::Upload(TCloudItem* targetFolder, const QString& localFileName)
{
    return Guarded<TCloudItem*>(nullptr, [&]() -> TCloudItem* {
        if (targetFolder == nullptr || targetFolder->SubItems() == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        const QString name = QFileInfo(localFileName).fileName();
        ClearHeaders();
        SetContentType("application/octet-stream");
        AddHeader("Authorization", "Bearer " + Access_Token.toUtf8());
        // This looks in the cached items only, not on the server. A remote file missing from the
        // cache is still overwritten by the mode below, and then gets a new item.
        TCloudItem* item = targetFolder->SubItems()->FindByName(name);
        TJson argument = TJson::object();
        argument["path"] = ToJsonText(PathIn(targetFolder, name));
        argument["mode"] = "overwrite";
        argument["autorename"] = false;
        argument["mute"] = false;
        AddHeader("Dropbox-API-Arg", WriteAsciiJson(argument));
        TSend send;
        send.BodyFile = localFileName;
        send.HasBody = true;
        send.Transfer = true;
        const TJson reply = ParseObject(Send("POST", ContentAPI + QStringLiteral("files/upload"), send).Body);
        // A known file keeps its item, so pointers to it stay valid and the folder gains no second
        // entry. The fields change only after the reply has parsed, so a failed upload leaves the
        // old values.
        if (item == nullptr) {
            item = targetFolder->SubItems()->Add();
            item->Name = JSONGetString(reply, "name");
        }
        item->Id = JSONGetString(reply, "id");
        item->Path = JSONGetString(reply, "path_display");
        item->Size = JSONGetInt64(reply, "size", 0);
        item->ContentHash = JSONGetString(reply, "content_hash");
        return item;
    });
}

// Deletes on the server by id and leaves the cached item in its folder; the tree shows the change
// once the folder is listed again.
bool TSvDropboxStorage::Delete(TCloudItem* item)
{
    return Guarded(false, [&] {
        if (item == nullptr)
            throw Exception(QStringLiteral("Invalid folder item."));
        SetRequestHeaders();
        TSend send;
        send.Body = WriteAsciiJson(TJson{{"path", ToJsonText(item->Id)}});
        Send("POST", BaseAPI + QStringLiteral("files/delete_v2"), send);
        return true;
    });
}

} // namespace sv
