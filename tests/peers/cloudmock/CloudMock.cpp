/*
 * Plays Dropbox, Google Drive, OneDrive, Box and HiDrive from one local server over one in-memory
 * list of entries. The settings methods point a client at that server. Its requests arrive in
 * Answer, which lets an injected fault reply first and otherwise picks a route by path. Authorize
 * issues a code, Token trades it for an access token, and the file routes work on the entries
 * under that token. One mutex guards entries, tokens and switches between the test's calls and the
 * server's, and the private helpers rely on their caller holding it.
 */
#include "tests/peers/cloudmock/CloudMock.h"
#include "tests/peers/cloudmock/MockReplies.h"

#include "core/common/Json.h"
#include "storage/signin/OAuthRedirect.h"

#include <QUrl>

#include <csignal>

namespace sv::test {
namespace {

// Drive has no separate folder flag: an entry is a folder because it has this MIME type. Add
// writes it, and GoogleRoute compares with it when a client creates an entry.
const QString kGoogleFolder = QStringLiteral("application/vnd.google-apps.folder");

} // namespace

TCloudMock::TCloudMock(const QString& certFile, const QString& keyFile)
{
    // A client that refuses a reply half-way (one too large, a cancelled download) closes while the TLS
    // writer still sends, which must not end the test program.
    ::signal(SIGPIPE, SIG_IGN);
    const TServerTls tls{certFile, keyFile};
    // No certificate file means plain HTTP. Base reads the same flag, so the addresses handed out
    // always match what the server speaks.
    m_tls = !certFile.isEmpty();
    // Made last, because requests can arrive as soon as the server exists. The callback keeps
    // this, so the mock must stay at its address while the server lives.
    m_server = std::make_unique<LocalHttpServer>([this](const TSeenRequest& request) { return Answer(request); },
                                                 m_tls ? &tls : nullptr, true);
}

QString TCloudMock::Base(const QString& host) const
{
    return QStringLiteral("%1://%2:%3").arg(m_tls ? "https" : "http").arg(host).arg(m_server->Port());
}

// The settings the providers share. The hosts all lead to the same port and differ only in name,
// so the Host header of a request tells which setting the client used.
TCloudProviderSettings TCloudMock::Registration(const QString& redirect, bool secret, const QString& tokenHost) const
{
    TCloudProviderSettings settings;
    settings.ClientId = QString::fromLatin1(kClientId);
    // Without a secret the field keeps its default. That fits the Microsoft token paths in Answer,
    // which refuse any secret that is not empty.
    if (secret)
        settings.ClientSecret = QString::fromLatin1(kClientSecret);
    settings.RedirectURI = redirect;
    settings.WebHost = Base(QStringLiteral("localhost"));
    settings.ApiHost = Base();
    settings.TokenHost = Base(tokenHost);
    return settings;
}

TCloudProviderSettings TCloudMock::Dropbox() const
{
    // The token and content hosts carry different names here, so a client that sends a request to
    // the wrong one can be noticed.
    TCloudProviderSettings settings = Registration(DropboxRedirect(), true, QStringLiteral("127.0.0.1"));
    settings.ContentHost = Base(QStringLiteral("localhost"));
    return settings;
}

// Graph's app has no secret.
TCloudProviderSettings TCloudMock::OneDrive() const
{
    return Registration(Base() + QStringLiteral("/redirect/onedrive"), false, QStringLiteral("localhost"));
}

TCloudProviderSettings TCloudMock::Box() const
{
    // The same BoxRedirect() is the fallback in Answer, so a client that leaves redirect_uri out
    // of the sign-in address still comes back to the right place.
    TCloudProviderSettings settings = Registration(BoxRedirect(), true, QStringLiteral("127.0.0.1"));
    settings.ContentHost = Base();
    return settings;
}

TCloudProviderSettings TCloudMock::HiDrive() const
{
    return Registration(HiDriveRedirect(), true, QStringLiteral("localhost"));
}

TCloudProviderSettings TCloudMock::Google() const
{
    // Sign-in runs in the system browser, so the code returns to a loopback address on this
    // machine rather than to a window the program watches.
    TCloudProviderSettings settings =
        Registration(QStringLiteral("http://127.0.0.1:25889"), true, QStringLiteral("localhost"));
    settings.SignIn = TSignInKind::SystemBrowser;
    return settings;
}

// Takes effect from the next request on: Answer holds the same mutex for the whole reply, so no
// switch set here or below changes in the middle of one.
void TCloudMock::SetAuthorizeMode(TAuthorizeMode mode)
{
    std::lock_guard lock(m_mutex);
    m_mode = mode;
}

// An upper limit for one page of a listing. Dropbox listings use it as it is; Google listings use
// the smaller of this and the pageSize the client asks for.
void TCloudMock::SetPageSize(int entries)
{
    std::lock_guard lock(m_mutex);
    m_pageSize = entries;
}

// The reply to a code then has no refresh token, and a refresh neither replaces nor repeats the
// one in force.
void TCloudMock::SetTokenWithoutRefresh(bool without)
{
    std::lock_guard lock(m_mutex);
    m_withoutRefresh = without;
}

// Affects only the reply to a code; a refresh reply states its lifetime in any case.
void TCloudMock::SetTokenWithoutExpiry(bool without)
{
    std::lock_guard lock(m_mutex);
    m_withoutExpiry = without;
}

void TCloudMock::SetNextLinkHost(const QString& host)
{
    std::lock_guard lock(m_mutex);
    m_nextLinkHost = host;
}

// The function gets the request and its number. A reply it returns is sent in place of the normal
// one, and nullopt lets the request through. It runs while Answer holds the mutex, so it should
// work from its arguments and not call the mock.
void TCloudMock::SetFault(std::function<std::optional<TCannedReply>(const TSeenRequest&, int)> fault)
{
    std::lock_guard lock(m_mutex);
    m_fault = std::move(fault);
}

// Takes no lock, because its callers already hold it. The counter only goes up, so the id of a
// deleted entry is not given out again.
QString TCloudMock::NewId()
{
    return QStringLiteral("id:%1").arg(++m_ids);
}

// The parent is an entry's id, or empty for the top folder, and is not checked. A name that is
// already there is not refused either: the new entry stands beside the old one. The returned id
// can serve as the parent of further entries.
QString TCloudMock::Add(const QString& parent, const QString& name, bool folder, const QByteArray& content,
                        const QString& mimeType)
{
    std::lock_guard lock(m_mutex);
    TMockEntry entry;
    entry.Id = NewId();
    entry.Name = name;
    entry.Parent = parent;
    entry.Folder = folder;
    entry.Content = content;
    // Folders get Google's folder type whatever was passed; a file without a type becomes plain
    // binary data.
    entry.MimeType = folder               ? kGoogleFolder
                     : mimeType.isEmpty() ? QStringLiteral("application/octet-stream")
                                          : mimeType;
    m_entries.push_back(entry);
    return entry.Id;
}

// Compares names exactly, unlike ByPath, and returns the first match when a name occurs twice. The
// result is a copy, so it stays usable when the list changes.
std::optional<TMockEntry> TCloudMock::Find(const QString& parent, const QString& name) const
{
    std::lock_guard lock(m_mutex);
    for (const TMockEntry& entry : m_entries)
        if (entry.Parent == parent && entry.Name == name)
            return entry;
    return std::nullopt;
}

// A copy made under the lock: a snapshot that later requests do not alter.
std::vector<TMockEntry> TCloudMock::Entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

QString TCloudMock::AccessToken() const
{
    std::lock_guard lock(m_mutex);
    return m_accessToken;
}

QString TCloudMock::RefreshToken() const
{
    std::lock_guard lock(m_mutex);
    return m_refreshToken;
}

// The stored path includes the query, so a prefix may reach into it. Requests keep the order in
// which the server lists them.
std::vector<TSeenRequest> TCloudMock::SeenAt(const QByteArray& prefix) const
{
    std::vector<TSeenRequest> seen;
    for (const TSeenRequest& request : m_server->Seen())
        if (request.Path.startsWith(prefix))
            seen.push_back(request);
    return seen;
}

// Climbs from the entry to the top by parent id. A file a.vltd in the folder Docs starts as
// "/a.vltd" and becomes "/Docs/a.vltd". A parent that is no longer in the list ends the climb, so
// what was below a deleted folder then looks as if it lay at the top.
QString TCloudMock::PathOf(const TMockEntry& entry) const
{
    QString path = QLatin1Char('/') + entry.Name;
    for (QString parent = entry.Parent; !parent.isEmpty();) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const TMockEntry& candidate) { return candidate.Id == parent; });
        if (found == m_entries.end())
            break;
        path = QLatin1Char('/') + found->Name + path;
        parent = found->Parent;
    }
    return path;
}

// Ignores case, as Dropbox paths do. The pointer leads into m_entries and is good only until an
// entry is added or removed. An empty path finds nothing, since each path built by PathOf begins
// with a slash.
const TMockEntry* TCloudMock::ByPath(const QString& path) const
{
    for (const TMockEntry& entry : m_entries)
        if (PathOf(entry).compare(path, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

// Holds the mutex from here to the finished reply, so the routes read and change the members
// without locking again.
TCannedReply TCloudMock::Answer(const TSeenRequest& request)
{
    std::lock_guard lock(m_mutex);
    // Counted before the fault is asked, so requests answered by a fault use up a number too.
    const int number = m_requests++;
    if (m_fault)
        if (std::optional<TCannedReply> fault = m_fault(request, number))
            return *fault;
    // Splits at the first question mark, so the comparisons below see the bare path and the routes
    // get the query without its mark.
    const qsizetype mark = request.Path.indexOf('?');
    const QByteArray path = mark < 0 ? request.Path : request.Path.left(mark);
    const QByteArray query = mark < 0 ? QByteArray() : request.Path.mid(mark + 1);
    if (path == "/oauth2/authorize" || path == "/o/oauth2/v2/auth" || path == "/common/oauth2/v2.0/authorize" ||
        path == "/organizations/oauth2/v2.0/authorize")
        return Authorize(request, query);
    // Box and HiDrive clients may omit redirect_uri, so the registered address is passed along as
    // the fallback.
    if (path == "/api/oauth2/authorize")
        return Authorize(request, query, BoxRedirect());
    if (path == "/client/authorize")
        return Authorize(request, query, HiDriveRedirect());
    // The second hop of the ProviderPages and ConsentPage modes. It sends the browser on to the
    // address in next with the code that Authorize stored. Both next and state have to be in the
    // query, because at() throws for a missing key.
    if (path == "/login") {
        const auto values = FormValues(query);
        return Found(values.at(QStringLiteral("next")) + QStringLiteral("?code=") + m_code + QStringLiteral("&state=") +
                     values.at(QStringLiteral("state")));
    }
    // The last argument tells whether a refresh hands out a new refresh token: "/oauth2/token"
    // does, Google's "/token" does not.
    if (path == "/oauth2/token" || path == "/token")
        return Token(request, QString::fromLatin1(kClientSecret), path != "/token");
    if (path == "/common/oauth2/v2.0/token" || path == "/organizations/oauth2/v2.0/token")
        return Token(request, {}, true);
    // OneDrive's redirect address lies on this server, so a browser that follows it gets a page
    // instead of an error.
    if (path.startsWith("/redirect/"))
        return Reply("HTTP/1.1 200 OK", "<html><body>Redirected.</body></html>", "text/html");
    // The closing slash matters: "/2/" does not match "/2.0/" or "/2.1/", which belong to Box and
    // HiDrive below.
    if (path.startsWith("/2/"))
        return DropboxRoute(request, path);
    if (path.startsWith("/drive/v3/") || path.startsWith("/upload/drive/v3/"))
        return GoogleRoute(request, path, query);
    if (path.startsWith("/v1.0/me/drive/") || path.startsWith("/onedrive-content/"))
        return OneDriveRoute(request, path, query);
    if (path.startsWith("/2.0/") || path.startsWith("/api/2.0/") || path.startsWith("/box-content/") ||
        path == "/oauth2/revoke")
        return BoxRoute(request, path, query);
    if (path.startsWith("/2.1/"))
        return HiDriveRoute(request, path, query);
    return Reply("HTTP/1.1 404 Not Found", {}, {});
}

TCannedReply TCloudMock::Authorize(const TSeenRequest&, const QByteArray& query, const QString& registered)
{
    const auto values = FormValues(query);
    // An absent parameter and an empty one both read as an empty string.
    const auto value = [&](const char* name) {
        const auto found = values.find(QString::fromLatin1(name));
        return found == values.end() ? QString() : found->second;
    };
    if (value("client_id") != QLatin1String(kClientId) || value("response_type") != QLatin1String("code"))
        return Reply("HTTP/1.1 400 Bad Request", "<html><body>Unknown app.</body></html>", "text/html");
    // With m_requests at 4 the code is "code-4/x"; the slash makes the client's decoding and
    // encoding count. Each sign-in replaces the code before it, so only the newest can be
    // exchanged.
    m_code = QStringLiteral("code-%1/x").arg(m_requests);
    const QString redirect = value("redirect_uri").isEmpty() ? registered : value("redirect_uri");
    const QString state = value("state");
    const QString good = QStringLiteral("code=") + m_code + QStringLiteral("&state=") + state;
    switch (m_mode) {
    case TAuthorizeMode::Consent:
        return Found(redirect + QLatin1Char('?') + good);
    // The real answer stands behind the # and the query holds nothing of use, so a client that
    // reads only the query finds no code.
    case TAuthorizeMode::Fragment:
        return Found(redirect + QStringLiteral("?ignored=1#") + good);
    case TAuthorizeMode::Error:
        return Found(redirect + QStringLiteral("?error=access_denied&error_description=The+user+declined+access"));
    // An error parameter that is present but empty, followed by a good code and state.
    case TAuthorizeMode::EmptyError:
        return Found(redirect + QStringLiteral("?error=&") + good);
    case TAuthorizeMode::WrongState:
        return Found(redirect + QStringLiteral("?code=") + m_code + QStringLiteral("&state=other"));
    case TAuthorizeMode::NoState:
        return Found(redirect + QStringLiteral("?code=") + m_code);
    case TAuthorizeMode::EmptyCode:
        return Found(redirect + QStringLiteral("?code=&state=") + state);
    // Leads through a page of the provider's own whose query carries an error and a false code.
    // The client may judge only the redirect address, not every address on the way. The redirect
    // is form-encoded because it travels as one value inside another query.
    case TAuthorizeMode::ProviderPages:
        return Found(Base(QStringLiteral("localhost")) +
                     QStringLiteral("/login?error=wrong_password&code=fake&state=") + state + QStringLiteral("&next=") +
                     FormEncode(redirect));
    case TAuthorizeMode::ConsentPage: {
        QString allow = QStringLiteral("/login?state=") + state + QStringLiteral("&next=") + FormEncode(redirect);
        // Inside an HTML attribute the ampersand is written as an entity; the browser turns it
        // back when the link is followed.
        allow.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        return Reply("HTTP/1.1 200 OK",
                     "<html><head><title>Sign in</title></head><body style=\"font-family:sans-serif;margin:24px\">"
                     "<h2>Mock drive</h2><p>Sentrova Vault wants to reach the files of its app folder.</p>"
                     "<p><a id=\"allow\" href=\"" +
                         allow.toUtf8() + "\">Allow</a> &nbsp; <a href=\"/deny\">Deny</a></p></body></html>",
                     "text/html; charset=utf-8");
    }
    // Falls through to a page whose buttons lead nowhere, so the sign-in stays open until the
    // client gives up.
    case TAuthorizeMode::Page:
        break;
    }
    return Reply("HTTP/1.1 200 OK",
                 "<html><head><title>Sign in</title></head><body style=\"font-family:sans-serif\">"
                 "<h2>Mock sign-in</h2><p>Allow Sentrova Vault to reach your files?</p>"
                 "<button>Allow</button> <button>Deny</button></body></html>",
                 "text/html; charset=utf-8");
}

TCannedReply TCloudMock::Token(const TSeenRequest& request, const QString& secret, bool rotates)
{
    const auto values = FormValues(request.Body);
    const auto value = [&](const char* name) {
        const auto found = values.find(QString::fromLatin1(name));
        return found == values.end() ? QString() : found->second;
    };
    // A request without any client_secret passes this check, but one that sends a secret must send
    // the right one. On the Microsoft paths the right one is empty.
    if (value("client_id") != QLatin1String(kClientId) ||
        (values.count(QStringLiteral("client_secret")) != 0 && value("client_secret") != secret))
        return Reply("HTTP/1.1 401 Unauthorized",
                     R"({"error":"invalid_client","error_description":"Unknown client."})");
    TJson reply = TJson::object();
    if (value("grant_type") == QLatin1String("authorization_code")) {
        // The test for an empty m_code comes first: after an exchange it is empty, and an empty
        // code sent by the client would otherwise equal it.
        if (m_code.isEmpty() || value("code") != m_code)
            return Reply("HTTP/1.1 400 Bad Request",
                         R"({"error":"invalid_grant","error_description":"The code is not valid."})");
        // A code works once; sending it again gets invalid_grant.
        m_code.clear();
        ++m_tokens;
        // Both tokens take the number of the exchange: at-1 with rt-1, and after a refresh at-2.
        // The file routes accept the newest access token alone, so a client that holds on to at-1
        // gets 401.
        m_accessToken = QStringLiteral("at-%1").arg(m_tokens);
        m_refreshToken = QStringLiteral("rt-%1").arg(m_tokens);
        reply["access_token"] = ToJsonText(m_accessToken);
        reply["token_type"] = "bearer";
        if (!m_withoutExpiry)
            reply["expires_in"] = 14400;
        if (!m_withoutRefresh)
            reply["refresh_token"] = ToJsonText(m_refreshToken);
    } else if (value("grant_type") == QLatin1String("refresh_token")) {
        if (value("refresh_token") != m_refreshToken)
            return Reply("HTTP/1.1 400 Bad Request",
                         R"({"error":"invalid_grant","error_description":"The refresh token is not valid."})");
        ++m_tokens;
        m_accessToken = QStringLiteral("at-%1").arg(m_tokens);
        reply["access_token"] = ToJsonText(m_accessToken);
        // With rotation rt-1 is replaced by rt-2 and is refused from then on, so the client must
        // store the new one. Without it the reply has no refresh_token, and the client must keep
        // the one it has.
        if (rotates && !m_withoutRefresh) {
            m_refreshToken = QStringLiteral("rt-%1").arg(m_tokens);
            reply["refresh_token"] = ToJsonText(m_refreshToken);
        }
        reply["expires_in"] = 3599;
        reply["token_type"] = "bearer";
    } else {
        return Reply("HTTP/1.1 400 Bad Request", R"({"error":"unsupported_grant_type"})");
    }
    return Json(reply);
}

TCannedReply TCloudMock::DropboxRoute(const TSeenRequest& request, const QByteArray& path)
{
    if (request.Header("Authorization") != "Bearer " + m_accessToken.toUtf8())
        return Reply("HTTP/1.1 401 Unauthorized",
                     R"({"error_summary":"invalid_access_token/..","error":{".tag":"invalid_access_token"}})");
    // The time is fixed, so listings can be compared exactly. The hash is made from the id alone
    // and therefore stays the same when an upload replaces the content. Folders have none of these
    // file fields.
    const auto metadata = [this](const TMockEntry& entry) {
        TJson value = TJson::object();
        value[".tag"] = entry.Folder ? "folder" : "file";
        value["name"] = ToJsonText(entry.Name);
        value["path_lower"] = ToJsonText(PathOf(entry).toLower());
        value["path_display"] = ToJsonText(PathOf(entry));
        value["id"] = ToJsonText(entry.Id);
        if (!entry.Folder) {
            value["client_modified"] = "2024-05-06T07:08:09Z";
            value["size"] = entry.Content.size();
            value["content_hash"] = ToJsonText(QStringLiteral("hash-") + entry.Id);
        }
        return value;
    };
    const auto notFound = [] {
        return Reply("HTTP/1.1 409 Conflict", R"({"error_summary":"path/not_found/..","error":{".tag":"path"}})");
    };
    const TJson body = ParseOrNull(request.Body);
    // Uploads and downloads carry their arguments in this header, because the body of an upload is
    // the file itself.
    const TJson argument = ParseOrNull(request.Header("Dropbox-API-Arg"));
    if (path == "/2/check/user")
        return Json(TJson{{"result", JsonText(body, "query").toStdString()}});
    if (path == "/2/auth/token/revoke") {
        // Ends the access token only; the refresh token stays good for getting another.
        m_accessToken.clear();
        return Reply("HTTP/1.1 200 OK", "null");
    }
    if (path == "/2/files/list_folder" || path == "/2/files/list_folder/continue") {
        QString parent;
        int offset = 0;
        if (path.endsWith("continue")) {
            // A cursor is the base64 of the folder's id, a bar and the next offset, for example
            // "id:3|2". Anything that does not split into two parts is answered with a reset.
            const QStringList cursor =
                QString::fromUtf8(QByteArray::fromBase64(JsonText(body, "cursor").toLatin1())).split(QLatin1Char('|'));
            if (cursor.size() != 2)
                return Reply("HTTP/1.1 409 Conflict", R"({"error_summary":"reset/.."})");
            parent = cursor[0];
            // An empty path means the top folder, whose id is the empty string parent already
            // holds.
            offset = cursor[1].toInt();
        } else if (!JsonText(body, "path").isEmpty()) {
            const TMockEntry* folder = ByPath(JsonText(body, "path"));
            if (folder == nullptr || !folder->Folder)
                return notFound();
            parent = folder->Id;
        }
        TJson entries = TJson::array();
        int index = 0;
        bool more = false;
        // The index counts the children of this folder only. With offset 2, a page size of 2 and
        // five children, indexes 2 and 3 are sent and index 4 sets has_more.
        for (const TMockEntry& entry : m_entries) {
            if (entry.Parent != parent)
                continue;
            if (index >= offset && index < offset + m_pageSize)
                entries.push_back(metadata(entry));
            else if (index >= offset + m_pageSize)
                more = true;
            ++index;
        }
        TJson reply = TJson::object();
        reply["entries"] = entries;
        // Given even with the last page; continuing from it yields whatever was added since, or an
        // empty list.
        reply["cursor"] =
            (parent + QLatin1Char('|') + QString::number(offset + m_pageSize)).toUtf8().toBase64().toStdString();
        reply["has_more"] = more;
        return Json(reply);
    }
    if (path == "/2/files/create_folder_v2" || path == "/2/files/upload") {
        const QString target = JsonText(path.endsWith("upload") ? argument : body, "path");
        const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
        QString parent;
        // "/a.vltd" has its slash at 0 and goes to the top folder. "/Docs/a.vltd" has it at 5, so
        // "/Docs" is looked up and must exist.
        if (slash > 0) {
            const TMockEntry* folder = ByPath(target.left(slash));
            if (folder == nullptr)
                return notFound();
            parent = folder->Id;
        }
        const QString name = target.mid(slash + 1);
        for (TMockEntry& entry : m_entries)
            if (entry.Parent == parent && entry.Name.compare(name, Qt::CaseInsensitive) == 0) {
                // Creating a folder over any entry of that name, or uploading over a folder, is a
                // conflict. An upload over a file replaces its content and keeps the id.
                if (path.endsWith("create_folder_v2") || entry.Folder)
                    return Reply("HTTP/1.1 409 Conflict", R"({"error_summary":"path/conflict/folder/.."})");
                entry.Content = request.Body;
                return Json(metadata(entry));
            }
        TMockEntry entry;
        entry.Id = NewId();
        entry.Name = name;
        entry.Parent = parent;
        entry.Folder = path.endsWith("create_folder_v2");
        if (!entry.Folder)
            entry.Content = request.Body;
        m_entries.push_back(entry);
        // The two commands answer in different shapes: a new folder's metadata is wrapped in an
        // object, a file's is not.
        if (entry.Folder)
            return Json(TJson{{"metadata", metadata(entry)}});
        return Json(metadata(entry));
    }
    if (path == "/2/files/download" || path == "/2/files/delete_v2") {
        // The path argument must hold an id here; a real path matches no entry and gets the
        // not-found reply.
        const QString id = JsonText(path.endsWith("download") ? argument : body, "path");
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            if (entry->Id != id)
                continue;
            if (path.endsWith("download"))
                return Reply("HTTP/1.1 200 OK", entry->Content, "application/octet-stream");
            // Built before the erase, which destroys the entry it describes. Only this one entry
            // goes; children of a deleted folder stay in the list.
            const TJson gone = TJson{{"metadata", metadata(*entry)}};
            m_entries.erase(entry);
            return Json(gone);
        }
        return notFound();
    }
    return Reply("HTTP/1.1 404 Not Found", {}, {});
}

TCannedReply TCloudMock::GoogleRoute(const TSeenRequest& request, const QByteArray& path, const QByteArray& query)
{
    if (request.Header("Authorization") != "Bearer " + m_accessToken.toUtf8())
        return Reply("HTTP/1.1 401 Unauthorized", R"({"error":{"code":401,"message":"Invalid Credentials"}})");
    const auto file = [](const TMockEntry& entry) {
        TJson value = TJson::object();
        value["id"] = ToJsonText(entry.Id);
        value["name"] = ToJsonText(entry.Name);
        value["mimeType"] = ToJsonText(entry.MimeType);
        if (!entry.Folder) {
            // Sent as text, because the Drive API writes 64-bit numbers as JSON strings.
            value["size"] = std::to_string(entry.Content.size());
            value["modifiedTime"] = "2024-05-06T07:08:09.000Z";
        }
        return value;
    };
    const auto values = FormValues(query);
    const auto notFound = [](const QString& id) {
        return Reply("HTTP/1.1 404 Not Found",
                     QByteArray(R"({"error":{"code":404,"message":"File not found: )") + id.toUtf8() + ".\"}}");
    };
    // The last path segment, decoded: "id%3A4" becomes "id:4". Paths that do not end in an id give
    // a value that is simply not used.
    const QString idInPath = QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(path.lastIndexOf('/') + 1)));
    // The pointer leads into m_entries, so it must not be used after an entry has been added or
    // erased.
    const auto entryOf = [this](const QString& id) -> TMockEntry* {
        for (TMockEntry& entry : m_entries)
            if (entry.Id == id)
                return &entry;
        return nullptr;
    };
    // Drive calls the top folder "root", while the entries mark it with an empty parent.
    const auto parentOf = [](const QString& id) { return id == QLatin1String("root") ? QString() : id; };
    if (path == "/drive/v3/about/")
        return Json(TJson{{"user", TJson{{"displayName", "Mock"}}}});
    if (path == "/drive/v3/files" && request.Method == "GET") {
        QString q = values.count(QStringLiteral("q")) ? values.at(QStringLiteral("q")) : QString();
        const qsizetype end = q.lastIndexOf(QStringLiteral("' in parents"));
        if (!q.startsWith(QLatin1Char('\'')) || end < 0)
            return Reply("HTTP/1.1 400 Bad Request", R"({"error":{"code":400,"message":"Invalid Value"}})");
        QString id;
        // For 'id:3' in parents, the closing quote is at 5, so four characters from position 1
        // give id:3.
        const QString quoted = q.mid(1, end - 1);
        // A backslash makes the next character count as it stands, so an escaped quote in an id
        // comes through without its backslash.
        for (qsizetype at = 0; at < quoted.size(); ++at)
            id += quoted[at] == QLatin1Char('\\') && at + 1 < quoted.size() ? quoted[++at] : quoted[at];
        const QString parent = parentOf(id);
        // A token looks like "p2 +/". Dropping the first letter and cutting at the space leaves 2,
        // the offset of the next page.
        const int offset = values.count(QStringLiteral("pageToken"))
                               ? values.at(QStringLiteral("pageToken")).mid(1).section(QLatin1Char(' '), 0, 0).toInt()
                               : 0;
        const int size = std::min(
            m_pageSize, values.count(QStringLiteral("pageSize")) ? values.at(QStringLiteral("pageSize")).toInt() : 100);
        TJson files = TJson::array();
        int index = 0;
        bool more = false;
        for (const TMockEntry& entry : m_entries) {
            if (entry.Parent != parent)
                continue;
            if (index >= offset && index < offset + size)
                files.push_back(file(entry));
            else if (index >= offset + size)
                more = true;
            ++index;
        }
        TJson reply = TJson::object();
        // Sent only while entries remain, so a missing token ends the listing. The space, plus and
        // slash behind the number are characters that the client has to encode in a query.
        if (more)
            reply["nextPageToken"] = ToJsonText(QStringLiteral("p%1 +/").arg(offset + size));
        reply["files"] = files;
        return Json(reply);
    }
    if (path == "/drive/v3/files" && request.Method == "POST") {
        const TJson body = ParseOrNull(request.Body);
        TMockEntry entry;
        entry.Id = NewId();
        entry.Name = JsonText(body, "name");
        entry.MimeType = JsonText(body, "mimeType");
        // The type alone decides whether this is a folder. Drive allows equal names side by side,
        // so there is no conflict check as in the Dropbox route.
        entry.Folder = entry.MimeType == kGoogleFolder;
        // Only the first parent counts. The checks before it keep a missing, wrongly typed or
        // empty list from being indexed; such an entry goes to the top folder.
        entry.Parent = body.contains("parents") && body["parents"].is_array() && !body["parents"].empty()
                           ? parentOf(FromJsonText(body["parents"][0]))
                           : QString();
        m_entries.push_back(entry);
        return Json(file(entry));
    }
    if (path.startsWith("/drive/v3/files/")) {
        TMockEntry* entry = entryOf(idInPath);
        if (entry == nullptr)
            return notFound(idInPath);
        if (request.Method == "DELETE") {
            // Erasing needs an iterator, so the pointer is turned into its index in the vector
            // first. The pointer is dead afterwards.
            m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
            return Reply("HTTP/1.1 204 No Content", {}, {});
        }
        // Any method other than DELETE gets the content.
        return Reply("HTTP/1.1 200 OK", entry->Content, "application/octet-stream");
    }
    if (path.startsWith("/upload/drive/v3/files/") && request.Method == "PATCH") {
        TMockEntry* entry = entryOf(idInPath);
        if (entry == nullptr)
            return notFound(idInPath);
        // Replaces the bytes alone; id, name, type and parent stay, so the client's stored id
        // remains good.
        entry->Content = request.Body;
        return Json(file(*entry));
    }
    if (path == "/upload/drive/v3/files" && request.Method == "POST") {
        const QList<QByteArray> parts = MultipartParts(request);
        // The body must have exactly two parts in this order, the metadata and then the file, each
        // recognised by its name.
        if (parts.size() != 2 || !parts[0].contains("name=\"metadata\"") || !parts[1].contains("name=\"file\""))
            return Reply("HTTP/1.1 400 Bad Request", R"({"error":{"code":400,"message":"Bad multipart body."}})");
        const TJson metadata = ParseOrNull(PartContent(parts[0]));
        TMockEntry entry;
        entry.Id = NewId();
        entry.Name = JsonText(metadata, "name");
        entry.Parent = metadata.contains("parents") && metadata["parents"].is_array() && !metadata["parents"].empty()
                           ? parentOf(FromJsonText(metadata["parents"][0]))
                           : QString();
        // The type stated by the client is not taken over: a file uploaded this way is always
        // plain binary data.
        entry.MimeType = QStringLiteral("application/octet-stream");
        entry.Content = PartContent(parts[1]);
        m_entries.push_back(entry);
        return Json(file(entry));
    }
    return Reply("HTTP/1.1 404 Not Found", {}, {});
}

} // namespace sv::test
