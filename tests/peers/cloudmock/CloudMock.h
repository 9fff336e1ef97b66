#pragma once

#include "storage/cloud/CloudSettings.h"
#include "tests/support/LocalHttpServer.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sv::test {

// How the authorization page answers: consent at once (a 302 to the redirect address with code and
// state) or one of the outcomes a sign-in must survive.
enum class TAuthorizeMode {
    Consent,
    Fragment,   // code and state after "#"
    Error,      // error and a description with "+" for blanks
    EmptyError, // "error=" without a value, then a good code
    WrongState,
    NoState,
    EmptyCode,
    ProviderPages, // first the provider's own pages with "error", and with code and state, then consent
    Page,          // a page of its own, no redirect: the user must close the window
    ConsentPage,   // a page whose "Allow" link leads on to consent
};

// A file or folder the mock holds.
struct TMockEntry
{
    QString Id;
    QString Name;
    QString Parent; // the folder's id; "" for the root
    bool Folder = false;
    QByteArray Content;
    QString MimeType; // Google's; a folder's is the folder type
};

// A small server of ours on 127.0.0.1 under the tests' certificate (names "localhost" and "127.0.0.1")
// that speaks the parts of the Dropbox, Google Drive, OneDrive, Box and HiDrive interfaces the connectors use: the
// sign-in pages, the token endpoint, listings with paging, folders, download, upload, delete and revocation. It keeps
// every request, and a fault hook answers before any route.
class TCloudMock
{
public:
    // Without a certificate it speaks plain http (for a browser that does not trust the tests' CA).
    TCloudMock(const QString& certFile, const QString& keyFile);

    QString Base(const QString& host = QStringLiteral("127.0.0.1")) const;
    TCloudProviderSettings Dropbox() const;
    TCloudProviderSettings Google() const;
    TCloudProviderSettings OneDrive() const;
    TCloudProviderSettings Box() const;
    TCloudProviderSettings HiDrive() const;
    // Where the Dropbox sign-in ends: a route of the mock that must never be loaded.
    QString DropboxRedirect() const { return Base() + QStringLiteral("/redirect/dropbox"); }
    // The addresses registered for Box and HiDrive, whose requests name none.
    QString BoxRedirect() const { return Base() + QStringLiteral("/redirect/box"); }
    QString HiDriveRedirect() const { return Base() + QStringLiteral("/redirect/hidrive"); }

    // Where OneDrive's uploads to the connector's root land: the top of the drive, beside Documents (the
    // mock's root "").
    static constexpr const char* kOneDriveTop = "drive-top";
    // The id of the HiDrive home directory, the mock's root.
    static constexpr const char* kHiDriveHome = "b1489:home";

    static constexpr const char* kClientId = "mock-client";
    static constexpr const char* kClientSecret = "mock-secret";

    // The switches; set them before the requests they concern.
    void SetAuthorizeMode(TAuthorizeMode mode);
    void SetPageSize(int entries);
    void SetTokenWithoutRefresh(bool without);
    void SetTokenWithoutExpiry(bool without);
    // The host Graph's next links name (the mock's own by default).
    void SetNextLinkHost(const QString& host);
    // Answers instead of the route when it gives a reply; called with the request and its 0-based number.
    void SetFault(std::function<std::optional<TCannedReply>(const TSeenRequest&, int)> fault);

    // The files; ids are made by the mock.
    QString Add(const QString& parent, const QString& name, bool folder, const QByteArray& content = {},
                const QString& mimeType = {});
    std::optional<TMockEntry> Find(const QString& parent, const QString& name) const;
    std::vector<TMockEntry> Entries() const;

    // What the tokens are now: the access token the API routes accept and the refresh token.
    QString AccessToken() const;
    QString RefreshToken() const;
    std::vector<TSeenRequest> Seen() const { return m_server->Seen(); }
    // The requests whose path starts with the prefix.
    std::vector<TSeenRequest> SeenAt(const QByteArray& prefix) const;

private:
    // The mock's app registration: sign-in pages under "localhost", the API under "127.0.0.1".
    TCloudProviderSettings Registration(const QString& redirect, bool secret, const QString& tokenHost) const;
    TCannedReply Answer(const TSeenRequest& request);
    // The registered redirect answers a request that names none.
    TCannedReply Authorize(const TSeenRequest& request, const QByteArray& query, const QString& registered = {});
    // Graph's tenants take an empty secret; every provider but Google sends a new refresh token.
    TCannedReply Token(const TSeenRequest& request, const QString& secret, bool rotates);
    TCannedReply OneDriveRoute(const TSeenRequest& request, const QByteArray& path, const QByteArray& query);
    TCannedReply BoxRoute(const TSeenRequest& request, const QByteArray& path, const QByteArray& query);
    TCannedReply HiDriveRoute(const TSeenRequest& request, const QByteArray& path, const QByteArray& query);
    TMockEntry* EntryById(const QString& id);
    // Removes the entry and all it holds.
    void Erase(const QString& id);
    TCannedReply DropboxRoute(const TSeenRequest& request, const QByteArray& path);
    TCannedReply GoogleRoute(const TSeenRequest& request, const QByteArray& path, const QByteArray& query);
    QString PathOf(const TMockEntry& entry) const;
    const TMockEntry* ByPath(const QString& path) const;
    QString NewId();

    mutable std::mutex m_mutex;
    TAuthorizeMode m_mode = TAuthorizeMode::Consent;
    int m_pageSize = 1000;
    bool m_withoutRefresh = false;
    bool m_withoutExpiry = false;
    QString m_nextLinkHost = QStringLiteral("127.0.0.1");
    std::function<std::optional<TCannedReply>(const TSeenRequest&, int)> m_fault;
    int m_requests = 0;
    int m_ids = 0;
    int m_tokens = 0;
    QString m_code;
    QString m_accessToken = QStringLiteral("at-0");
    QString m_refreshToken = QStringLiteral("rt-0");
    std::vector<TMockEntry> m_entries;
    bool m_tls = true;
    std::unique_ptr<LocalHttpServer> m_server;
};

} // namespace sv::test
