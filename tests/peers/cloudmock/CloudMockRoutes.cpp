// The routes of OneDrive (Graph), Box and HiDrive in the cloud mock.
#include "tests/peers/cloudmock/CloudMock.h"
#include "tests/peers/cloudmock/MockReplies.h"

#include <QUrl>

namespace sv::test {
namespace {

// Undoes the percent-encoding on the bytes first and reads the result as UTF-8 after that, because
// one letter may span several escapes: "%C3%A9" is two bytes but one character. A "+" stays a
// plus, as is right for paths.
QString Decoded(const QByteArray& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// A missing key and a key without a value both come back as an empty string. The routes rely on
// this: one isEmpty() test covers both, and toInt() turns both into 0.
QString QueryValue(const std::map<QString, QString>& values, const char* name)
{
    const auto found = values.find(QString::fromLatin1(name));
    return found == values.end() ? QString() : found->second;
}

// Lets Json build the whole reply and then swaps the status line alone, so body and headers stay
// as they are in a 200 reply.
TCannedReply Created(const TJson& value)
{
    TCannedReply reply = Json(value);
    reply.StatusLine = "HTTP/1.1 201 Created";
    return reply;
}

TCannedReply NoContent()
{
    return Reply("HTTP/1.1 204 No Content", {}, {});
}

// Wraps code and message in the nested form {"error":{"code":...,"message":...}}, so that a client
// can tell failures apart by the code as well as by the HTTP status.
TCannedReply GraphError(const QByteArray& status, const char* code, const char* message)
{
    return Reply(status,
                 QByteArray::fromStdString(TJson{{"error", TJson{{"code", code}, {"message", message}}}}.dump()));
}

} // namespace

// Searches linearly and hands out a pointer into m_entries, which holds only until the next
// push_back or Erase. The providers' root folders have no entry, so the routes must deal with a
// root id before or beside this lookup. No lock is taken here or in the routes below.
TMockEntry* TCloudMock::EntryById(const QString& id)
{
    for (TMockEntry& entry : m_entries)
        if (entry.Id == id)
            return &entry;
    return nullptr;
}

// Collects the ids of the whole subtree first and removes the entries in one go afterwards, since
// the parent links are needed to find the descendants. The routes call it only for an id that has
// an entry; an empty id would take along everything below the mock's root.
void TCloudMock::Erase(const QString& id)
{
    QStringList gone{id};
    // The list grows while it is walked, so this must be an index loop with size() read anew on
    // each pass. With folder A holding B and B holding c, it goes from [A] to [A, B] to [A, B, c]
    // and ends when c adds nothing.
    for (qsizetype at = 0; at < gone.size(); ++at)
        for (const TMockEntry& entry : m_entries)
            if (entry.Parent == gone[at])
                gone.append(entry.Id);
    std::erase_if(m_entries, [&](const TMockEntry& entry) { return gone.contains(entry.Id); });
}

// The order of the checks matters: the content address comes before the bearer check because it
// has to work without a token, and uploads are taken out before the general parsing, which knows
// only "special/documents" and "items/<id>".
TCannedReply TCloudMock::OneDriveRoute(const TSeenRequest& request, const QByteArray& path, const QByteArray& query)
{
    if (path.startsWith("/onedrive-content/")) {
        // The download address is pre-authenticated: Graph's own headers must not come along (curl's
        // "Accept: */*" is no header of the connector's).
        const QByteArray accept = request.Header("Accept");
        if (!request.Header("Authorization").isEmpty() || (!accept.isEmpty() && accept != "*/*"))
            return Reply("HTTP/1.1 401 Unauthorized", "Pre-authenticated address: no credentials.", "text/plain");
        // 18 is the length of "/onedrive-content/"; the rest is the id, percent-encoded by the
        // downloadUrl reply further down.
        const TMockEntry* entry = EntryById(Decoded(path.mid(18)));
        if (entry == nullptr)
            return Reply("HTTP/1.1 404 Not Found", {}, {});
        return Reply("HTTP/1.1 200 OK", entry->Content, "application/octet-stream");
    }
    if (request.Header("Authorization") != "Bearer " + m_accessToken.toUtf8())
        return GraphError("HTTP/1.1 401 Unauthorized", "InvalidAuthenticationToken", "Access token is empty.");
    // Exactly one of "folder" and "file" is present, and that is what tells the two kinds apart.
    // The childCount is 0 even for a folder that holds entries, and the time stays the same after
    // an overwrite, so neither can serve to detect changes.
    const auto item = [](const TMockEntry& entry) {
        TJson value = TJson::object();
        value["id"] = ToJsonText(entry.Id);
        value["name"] = ToJsonText(entry.Name);
        value["size"] = entry.Content.size();
        value["lastModifiedDateTime"] = "2024-05-06T07:08:09Z";
        if (entry.Folder)
            value["folder"] = TJson{{"childCount", 0}};
        else
            value["file"] = TJson{{"mimeType", "application/octet-stream"}};
        return value;
    };
    // Cuts off the first 15 characters, so that the tests below compare addresses relative to the
    // drive, such as "root" or "items/<id>". A shorter path leaves an empty rest, which ends in a
    // 400.
    const QByteArray rest = path.mid(15);
    const auto values = FormValues(query);
    // The top of the drive has an id of its own, apart from the empty parent that stands for
    // Documents. Files uploaded through "root:/" get this id as parent and so do not show up in
    // the listing of "special/documents".
    if (rest == "root")
        return Json(TJson{{"id", kOneDriveTop}, {"name", "root"}});
    if (rest.endsWith(":/content") && request.Method == "PUT") {
        QString parent;
        QString name;
        // 6 is the length of "root:/" and 9 that of ":/content". For "root:/a.txt:/content", 20
        // characters long, 20 - 6 - 9 leaves the 5 of "a.txt".
        if (rest.startsWith("root:/")) {
            parent = QString::fromLatin1(kOneDriveTop);
            name = Decoded(rest.mid(6, rest.size() - 6 - 9));
        } else if (rest.startsWith("items/") && rest.indexOf(":/") > 6) {
            const qsizetype colon = rest.indexOf(":/");
            parent = Decoded(rest.mid(6, colon - 6));
            name = Decoded(rest.mid(colon + 2, rest.size() - colon - 2 - 9));
            if (EntryById(parent) == nullptr)
                return GraphError("HTTP/1.1 404 Not Found", "itemNotFound", "Item not found");
        } else {
            return GraphError("HTTP/1.1 400 Bad Request", "invalidRequest", "Invalid request");
        }
        // Names match regardless of case, so uploading "A.TXT" over "a.txt" replaces the content
        // but keeps the id and the stored spelling. The status is then 200; only a new file gets
        // 201.
        for (TMockEntry& entry : m_entries)
            if (entry.Parent == parent && entry.Name.compare(name, Qt::CaseInsensitive) == 0) {
                entry.Content = request.Body;
                return Json(item(entry));
            }
        TMockEntry entry;
        entry.Id = NewId();
        entry.Name = name;
        entry.Parent = parent;
        entry.Content = request.Body;
        m_entries.push_back(entry);
        return Created(item(entry));
    }
    // "special/documents" is the mock's root; "items/<id>" any entry.
    QByteArray target = rest;
    // Must be noted before the suffix is chopped off, as the branches below use it to tell a
    // folder's listing from the item itself. "/children" has 9 characters.
    const bool children = target.endsWith("/children");
    if (children)
        target.chop(9);
    QString id;
    if (target == "special/documents")
        id = QString();
    else if (target.startsWith("items/"))
        id = Decoded(target.mid(6));
    else
        return GraphError("HTTP/1.1 400 Bad Request", "invalidRequest", "Invalid request");
    // An empty id means Documents, which has no entry to look up; without the first test each
    // request for it would end in 404.
    if (!id.isEmpty() && EntryById(id) == nullptr)
        return GraphError("HTTP/1.1 404 Not Found", "itemNotFound", "Item not found");
    if (children && request.Method == "GET") {
        // The token is simply the offset of the next child, and a first request without one starts
        // at 0. With a page size of 2 and five children, the requests start at 0, 2 and 4; the
        // last page holds one entry and carries no next link.
        const int offset = QueryValue(values, "$skiptoken").toInt();
        TJson page = TJson::array();
        int index = 0;
        bool more = false;
        for (const TMockEntry& entry : m_entries) {
            if (entry.Parent != id)
                continue;
            if (index >= offset && index < offset + m_pageSize)
                page.push_back(item(entry));
            else if (index >= offset + m_pageSize)
                more = true;
            // Counts the children of this folder only, not all entries, so that offsets stay right
            // when other folders' entries lie in between.
            ++index;
        }
        TJson reply = TJson::object();
        reply["value"] = page;
        // The link appears only when a child was seen beyond this page, so a folder that fills its
        // last page exactly does not lead to an empty extra one. The host comes from
        // m_nextLinkHost, which lets a test send the client to another host name than the one it
        // asked.
        if (more)
            reply["@odata.nextLink"] = ToJsonText(Base(m_nextLinkHost) + QString::fromUtf8(path) +
                                                  QStringLiteral("?$skiptoken=%1").arg(offset + m_pageSize));
        return Json(reply);
    }
    if (children && request.Method == "POST") {
        const TJson body = ParseOrNull(request.Body);
        const QString name = JsonText(body, "name");
        // The request must ask for "fail" on a name conflict in so many words; leaving the
        // behavior out or choosing another gives a 400, not a folder.
        if (!body.is_object() || !body.contains("folder") ||
            JsonText(body, "@microsoft.graph.conflictBehavior") != "fail")
            return GraphError("HTTP/1.1 400 Bad Request", "invalidRequest", "Invalid request");
        for (const TMockEntry& entry : m_entries)
            if (entry.Parent == id && entry.Name.compare(name, Qt::CaseInsensitive) == 0)
                return GraphError("HTTP/1.1 409 Conflict", "nameAlreadyExists",
                                  "An item with the same name already exists under the parent");
        TMockEntry entry;
        entry.Id = NewId();
        entry.Name = name;
        entry.Parent = id;
        entry.Folder = true;
        m_entries.push_back(entry);
        return Created(item(entry));
    }
    // The key is compared without a "$", so "$select" does not match and falls through to the 400.
    // The id is encoded again because it becomes part of a path, which the content route decodes.
    if (!children && request.Method == "GET" && QueryValue(values, "select") == "@microsoft.graph.downloadUrl")
        return Json(
            TJson{{"@microsoft.graph.downloadUrl", ToJsonText(Base() + QStringLiteral("/onedrive-content/") +
                                                              QString::fromLatin1(QUrl::toPercentEncoding(id)))}});
    // The test for an empty id keeps Documents itself from being erased. A folder goes with all it
    // holds, without the "recursive" parameter that the Box and HiDrive routes ask for.
    if (!children && request.Method == "DELETE" && !id.isEmpty()) {
        Erase(id);
        return NoContent();
    }
    return GraphError("HTTP/1.1 400 Bad Request", "invalidRequest", "Invalid request");
}

TCannedReply TCloudMock::BoxRoute(const TSeenRequest& request, const QByteArray& path, const QByteArray& query)
{
    const auto boxError = [](const QByteArray& status, const char* code) {
        return Reply(status, QByteArray(R"({"type":"error","code":")") + code + "\"}");
    };
    // Stands before the bearer check, so it needs no Authorization header. Only the presence of
    // the token field is tested, not its value. The access token it clears is the one the OneDrive
    // and HiDrive routes compare with too.
    if (path == "/oauth2/revoke") {
        if (FormValues(request.Body).count(QStringLiteral("token")) == 0)
            return Reply("HTTP/1.1 400 Bad Request", R"({"error":"invalid_request"})");
        m_accessToken.clear();
        return Reply("HTTP/1.1 200 OK", {}, {});
    }
    if (path.startsWith("/box-content/")) {
        // The content host: a bearer that reaches it has leaked.
        if (!request.Header("Authorization").isEmpty() || !request.Header("Host").startsWith("localhost"))
            return Reply("HTTP/1.1 403 Forbidden", "The bearer token leaked to the content host.", "text/plain");
        const TMockEntry* entry = EntryById(Decoded(path.mid(13)));
        if (entry == nullptr)
            return Reply("HTTP/1.1 404 Not Found", {}, {});
        return Reply("HTTP/1.1 200 OK", entry->Content, "application/octet-stream");
    }
    if (request.Header("Authorization") != "Bearer " + m_accessToken.toUtf8())
        return Reply("HTTP/1.1 401 Unauthorized", {}, {});
    const auto item = [](const TMockEntry& entry) {
        TJson value = TJson::object();
        value["type"] = entry.Folder ? "folder" : "file";
        value["id"] = ToJsonText(entry.Id);
        value["name"] = ToJsonText(entry.Name);
        value["size"] = entry.Content.size();
        value["modified_at"] = "2024-05-06T09:08:09+02:00";
        return value;
    };
    // Box calls its root "0", while the entries in it have an empty Parent. Every parent id from a
    // request must pass through here before it is compared or stored.
    const auto folderOf = [](const QString& id) { return id == QLatin1String("0") ? QString() : id; };
    const auto values = FormValues(query);
    if (path == "/2.0/users/me")
        return Json(TJson{{"type", "user"}, {"id", "1"}});
    if (path.startsWith("/2.0/folders/") && path.endsWith("/items") && request.Method == "GET") {
        // 13 is the length of "/2.0/folders/" and 6 that of "/items": "/2.0/folders/0/items" has
        // 20 characters, which leaves the single "0", the root. A folder without children, or an
        // id nobody has, gives an empty page with a total_count of 0.
        const QString parent = folderOf(Decoded(path.mid(13, path.size() - 13 - 6)));
        const int offset = QueryValue(values, "offset").toInt();
        // The smaller of the two limits wins, so a test can force paging on a client that asks for
        // large pages. A request without a limit counts as 0 and gets no entries.
        const int limit = std::min(m_pageSize, QueryValue(values, "limit").toInt());
        TJson page = TJson::array();
        int index = 0;
        for (const TMockEntry& entry : m_entries) {
            if (entry.Parent != parent)
                continue;
            if (index >= offset && index < offset + limit)
                page.push_back(item(entry));
            ++index;
        }
        // The loop runs on past the page, so index ends as the number of all children. With a page
        // size of 2, a requested limit of 1000 and five children, the reply says limit 2 and
        // total_count 5, and the client has to move on by what it received, not by what it asked
        // for.
        return Json(TJson{{"total_count", index}, {"entries", page}, {"offset", offset}, {"limit", limit}});
    }
    if (path == "/2.0/folders" && request.Method == "POST") {
        const TJson body = ParseOrNull(request.Body);
        const QString name = JsonText(body, "name");
        // The contains test is needed because body is const, and operator[] on a const JSON object
        // must not be used with an absent key. Without a parent the folder lands in the root.
        const QString parent = folderOf(body.contains("parent") ? JsonText(body["parent"], "id") : QString());
        for (const TMockEntry& entry : m_entries)
            if (entry.Parent == parent && entry.Name.compare(name, Qt::CaseInsensitive) == 0)
                return boxError("HTTP/1.1 409 Conflict", "item_name_in_use");
        TMockEntry entry;
        entry.Id = NewId();
        entry.Name = name;
        entry.Parent = parent;
        entry.Folder = true;
        m_entries.push_back(entry);
        return Created(item(entry));
    }
    if (path.startsWith("/2.0/files/") && path.endsWith("/content") && request.Method == "GET") {
        // Keeps the id percent-encoded, since it goes into the content address as it is and is
        // decoded there; only the lookup uses the decoded form. 11 and 8 are the lengths of
        // "/2.0/files/" and "/content".
        const QByteArray id = path.mid(11, path.size() - 11 - 8);
        if (EntryById(Decoded(id)) == nullptr)
            return boxError("HTTP/1.1 404 Not Found", "not_found");
        return Found(Base(QStringLiteral("localhost")) + QStringLiteral("/box-content/") + QString::fromLatin1(id));
    }
    if ((path.startsWith("/2.0/files/") || path.startsWith("/2.0/folders/")) && request.Method == "DELETE") {
        const bool folder = path.startsWith("/2.0/folders/");
        const QString id = Decoded(path.mid(folder ? 13 : 11));
        const TMockEntry* entry = EntryById(id);
        // The kind of the entry must fit the address: a file's id under "/2.0/folders/" is a 404.
        // So is the root "0", which has no entry and thus cannot be deleted.
        if (entry == nullptr || entry->Folder != folder)
            return boxError("HTTP/1.1 404 Not Found", "not_found");
        const bool holds = std::any_of(m_entries.begin(), m_entries.end(),
                                       [&](const TMockEntry& other) { return other.Parent == id; });
        // Only the exact value "true" allows a folder with children to go. A file has no children,
        // so it passes without the parameter.
        if (holds && QueryValue(values, "recursive") != "true")
            return boxError("HTTP/1.1 412 Precondition Failed", "folder_not_empty");
        Erase(id);
        return NoContent();
    }
    if (path.startsWith("/api/2.0/files/") && path.endsWith("/content") && request.Method == "POST") {
        const QList<QByteArray> parts = MultipartParts(request);
        // The bare address makes a new file, one with an id in it replaces the content of that
        // file. A new file needs two parts, "attributes" first and "file" second; a replacement
        // needs the "file" part alone, hence the index 1 or 0.
        const bool fresh = path == "/api/2.0/files/content";
        const qsizetype fileAt = fresh ? 1 : 0;
        // The number of parts is compared first, so that the indexing after it stays within the
        // list.
        if (parts.size() != fileAt + 1 || !parts[fileAt].contains("name=\"file\"") ||
            (fresh && !parts[0].contains("name=\"attributes\"")))
            return boxError("HTTP/1.1 400 Bad Request", "bad_request");
        TMockEntry* entry = nullptr;
        if (fresh) {
            const TJson attributes = ParseOrNull(PartContent(parts[0]));
            const QString name = JsonText(attributes, "name");
            const QString parent =
                folderOf(attributes.contains("parent") ? JsonText(attributes["parent"], "id") : QString());
            for (const TMockEntry& other : m_entries)
                if (other.Parent == parent && other.Name.compare(name, Qt::CaseInsensitive) == 0)
                    return boxError("HTTP/1.1 409 Conflict", "item_name_in_use");
            TMockEntry created;
            created.Id = NewId();
            created.Name = name;
            created.Parent = parent;
            m_entries.push_back(created);
            // Points at the stored copy, not at the local one, because the content is filled in
            // below; the address may be taken only after the push_back, which can move the
            // entries.
            entry = &m_entries.back();
        } else {
            entry = EntryById(Decoded(path.mid(15, path.size() - 15 - 8)));
            if (entry == nullptr)
                return boxError("HTTP/1.1 404 Not Found", "not_found");
        }
        entry->Content = PartContent(parts[fileAt]);
        // New file and new content both answer 201, with the item wrapped in a list of one.
        return Created(TJson{{"total_count", 1}, {"entries", TJson::array({item(*entry)})}});
    }
    return Reply("HTTP/1.1 404 Not Found", {}, {});
}

TCannedReply TCloudMock::HiDriveRoute(const TSeenRequest& request, const QByteArray& path, const QByteArray& query)
{
    if (request.Header("Authorization") != "Bearer " + m_accessToken.toUtf8())
        return Reply("HTTP/1.1 401 Unauthorized", R"({"code":"401","msg":"Unauthorized"})");
    // HiDrive sends names URL-encoded.
    const auto member = [](const TMockEntry& entry) {
        TJson value = TJson::object();
        value["id"] = ToJsonText(entry.Id);
        value["name"] = QUrl::toPercentEncoding(entry.Name).toStdString();
        value["type"] = entry.Folder ? "dir" : "file";
        value["size"] = entry.Content.size();
        value["mtime"] = 1715000000;
        return value;
    };
    const auto values = FormValues(query);
    // Turns the id of the home directory into the empty Parent its entries carry. The reply to a
    // listing still names the id the client asked for.
    const auto folderOf = [](const QString& id) { return id == QLatin1String(kHiDriveHome) ? QString() : id; };
    // The home directory has no entry and so has to be accepted by its id; an empty id is unknown.
    const auto known = [this](const QString& id) { return id == QLatin1String(kHiDriveHome) || EntryById(id); };
    const auto bad = [](const char* message) {
        return Reply("HTTP/1.1 400 Bad Request", QByteArray(R"({"code":"400","msg":")") + message + "\"}");
    };
    const auto notFound = [] { return Reply("HTTP/1.1 404 Not Found", R"({"code":"404","msg":"Not Found"})"); };
    if (path == "/2.1/user/me")
        return Json(TJson{{"account", "mock"}});
    if ((path == "/2.1/dir/home" || path == "/2.1/dir") && request.Method == "GET") {
        // "/2.1/dir/home" needs no pid and ignores one that is sent. For "/2.1/dir" a missing pid
        // becomes an empty id and ends in 404.
        const QString id = path == "/2.1/dir/home" ? QString::fromLatin1(kHiDriveHome) : QueryValue(values, "pid");
        // Any value will do: the fields are not read, and each member comes with the same set. The
        // listing is sent whole, without regard to m_pageSize.
        if (QueryValue(values, "fields").isEmpty())
            return bad("fields missing");
        if (!known(id))
            return notFound();
        TJson members = TJson::array();
        for (const TMockEntry& entry : m_entries)
            if (entry.Parent == folderOf(id))
                members.push_back(member(entry));
        return Json(TJson{{"id", ToJsonText(id)}, {"type", "dir"}, {"members", members}});
    }
    if (path == "/2.1/dir" && request.Method == "POST") {
        const QString pid = QueryValue(values, "pid");
        if (pid.isEmpty())
            return bad("pid missing");
        if (!known(pid))
            return notFound();
        TMockEntry entry;
        entry.Id = NewId();
        // Here "path" carries the name of the new folder below pid. Unlike in the OneDrive and Box
        // routes, names are compared with their case, so "Docs" and "docs" can stand side by side.
        entry.Name = QueryValue(values, "path");
        entry.Parent = folderOf(pid);
        entry.Folder = true;
        for (const TMockEntry& other : m_entries)
            if (other.Parent == entry.Parent && other.Name == entry.Name)
                return Reply("HTTP/1.1 409 Conflict", R"({"code":"409","msg":"Conflict"})");
        m_entries.push_back(entry);
        return Created(member(entry));
    }
    if (path == "/2.1/file" && (request.Method == "PUT" || request.Method == "POST")) {
        const QString dir = QueryValue(values, "dir_id");
        const QString name = QueryValue(values, "name");
        if (dir.isEmpty() || name.isEmpty())
            return bad("dir_id or name missing");
        if (!known(dir))
            return notFound();
        TMockEntry* entry = nullptr;
        for (TMockEntry& other : m_entries)
            if (other.Parent == folderOf(dir) && other.Name == name)
                entry = &other;
        // PUT overwrites a file that is there, POST makes one that is not.
        if (request.Method == "PUT" && entry == nullptr)
            return notFound();
        if (request.Method == "POST" && entry != nullptr)
            return Reply("HTTP/1.1 409 Conflict", R"({"code":"409","msg":"File exists"})");
        // After the two checks above, a missing entry can only mean POST and a found one only PUT,
        // so this makes a new file and never a second one of the same name.
        if (entry == nullptr) {
            TMockEntry created;
            created.Id = NewId();
            created.Name = name;
            created.Parent = folderOf(dir);
            m_entries.push_back(created);
            entry = &m_entries.back();
        }
        entry->Content = request.Body;
        return Created(member(*entry));
    }
    if (path == "/2.1/file" && request.Method == "GET") {
        const TMockEntry* entry = EntryById(QueryValue(values, "pid"));
        // A folder's id gives the same 404 as an unknown one, since a folder has no content to
        // send.
        if (entry == nullptr || entry->Folder)
            return notFound();
        return Reply("HTTP/1.1 200 OK", entry->Content, "application/octet-stream");
    }
    if ((path == "/2.1/file" || path == "/2.1/dir") && request.Method == "DELETE") {
        const QString id = QueryValue(values, "pid");
        const TMockEntry* entry = EntryById(id);
        // One branch serves both addresses, and the path decides which kind the id must have. The
        // home directory has no entry, so it ends here as well and cannot be deleted.
        if (entry == nullptr || entry->Folder != (path == "/2.1/dir"))
            return notFound();
        const bool holds = std::any_of(m_entries.begin(), m_entries.end(),
                                       [&](const TMockEntry& other) { return other.Parent == id; });
        if (holds && QueryValue(values, "recursive") != "true")
            return Reply("HTTP/1.1 409 Conflict", R"({"code":"409","msg":"Directory not empty"})");
        Erase(id);
        return NoContent();
    }
    // Also reached by a known address with a method it does not handle, which therefore gets a 404
    // and not a 405.
    return notFound();
}

} // namespace sv::test
