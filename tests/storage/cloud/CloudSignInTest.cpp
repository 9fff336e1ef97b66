/*
 * Drives the whole cloud sign-in of the Dropbox and Google Drive connectors against the local
 * mock, with a scripted browser in place of a real window. A sign-in tries a refresh first where
 * the provider's connector supports it, then opens the authorize address, reads the redirect and
 * exchanges the code for tokens. The tests judge each stage by the browser's log of windows and
 * addresses, by the token requests the mock saw and by the tokens and error text the connector
 * ends with. Tests that need a failure change the mock's mode or set a fault before the call to
 * Login.
 */
#include "storage/cloud/DropboxStorage.h"
#include "storage/cloud/GoogleDriveStorage.h"
#include "storage/signin/OAuthRedirect.h"
#include "tests/storage/cloud/CloudFixture.h"

#include <QRegularExpression>

namespace sv {
namespace {

using test::TAuthorizeMode;
using test::TCloudMock;

// The connectors are built by the tests themselves, as their settings differ. The helpers here
// hide that the two providers use different token paths.
class CloudSignIn : public test::CloudFixture
{
protected:
    QByteArray TokenBody(int at = 0)
    {
        const auto seen = Mock().SeenAt("/oauth2/token");
        const auto google = Mock().SeenAt("/token");
        const auto& requests = seen.empty() ? google : seen;
        return at < int(requests.size()) ? requests[std::size_t(at)].Body : QByteArray("<none>");
    }
    // Both counts go by the start of the path, and "/oauth2/token" does not start with "/token",
    // so no request is counted twice.
    int TokenRequests() { return SeenCount("/oauth2/token") + SeenCount("/token"); }
};

TEST_F(CloudSignIn, DropboxSignsInThroughTheWindowWithTheExactRequests)
{
    TSvDropboxStorage dropbox(Mock().Dropbox());
    ASSERT_TRUE(dropbox.Login()) << dropbox.LastError().toStdString();
    EXPECT_TRUE(dropbox.LoggedIn());
    EXPECT_EQ(dropbox.Access_Token, Mock().AccessToken());
    EXPECT_EQ(dropbox.Refresh_Token, Mock().RefreshToken());
    EXPECT_GT(dropbox.Token_Expires, Now());

    ASSERT_EQ(Log().Windows.size(), 1u);
    EXPECT_EQ(Log().Windows[0].Kind, TSignInKind::Embedded);
    EXPECT_EQ(Log().Windows[0].Size, QSize(640, 800));
    EXPECT_EQ(Log().Windows[0].ProfileFolderName, QStringLiteral("CloudBrowser"));
    ASSERT_FALSE(Log().Addresses.empty());
    const QString redirect = FormEncode(Mock().DropboxRedirect());
    // The address is compared as a whole. The scope is sent even though it is empty, and the
    // redirect address is form-encoded just as it is in the token body.
    EXPECT_EQ(Log().Addresses[0], Mock().Base(QStringLiteral("localhost")) +
                                      QStringLiteral("/oauth2/authorize?client_id=mock-client&response_type=code"
                                                     "&redirect_uri=") +
                                      redirect + QStringLiteral("&scope=&state=") + dropbox.State());
    // The state is 32 lowercase hex digits, which is 16 bytes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(dropbox.State()).hasMatch());
    // The code stands undecoded in the body ("code-N/x" reached the redirect as it was sent).
    const QString code = RedirectValue(ParseRedirectParameters(Log().Addresses.back()), QStringLiteral("code"));
    EXPECT_EQ(TokenBody(), ("client_id=mock-client&code=" + code + "&redirect_uri=" + redirect +
                            "&grant_type=authorization_code&client_secret=mock-secret")
                               .toUtf8());
    EXPECT_EQ(Mock().SeenAt("/oauth2/token")[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(Mock().SeenAt("/oauth2/token")[0].Header("User-Agent"), "SentrovaVault/19.0");
    // The redirect was caught, never loaded.
    EXPECT_EQ(SeenCount("/redirect/"), 0);
    // The browser logs the addresses it met apart from those it loaded. The redirect is the last
    // one met and must be missing among the loaded ones.
    EXPECT_TRUE(std::find(Log().Loaded.begin(), Log().Loaded.end(), Log().Addresses.back()) == Log().Loaded.end());
}

// One way the authorize page can answer and how the sign-in must end. TokenRequests tells whether
// a code was exchanged at all.
struct TSignInCase
{
    const char* Name;
    TAuthorizeMode Mode;
    bool LoggedIn;
    const char* LastError; // the start of it
    int TokenRequests;
};

class CloudSignInOutcomes : public CloudSignIn, public testing::WithParamInterface<TSignInCase>
{};

// The same Dropbox sign-in runs for each mode, so the differences come from the redirect alone.
// Login and LoggedIn must agree, and a failed sign-in leaves no access token.
TEST_P(CloudSignInOutcomes, EndAsTheRedirectSays)
{
    Mock().SetAuthorizeMode(GetParam().Mode);
    TSvDropboxStorage dropbox(Mock().Dropbox());
    EXPECT_EQ(dropbox.Login(), GetParam().LoggedIn);
    EXPECT_EQ(dropbox.LoggedIn(), GetParam().LoggedIn);
    if (GetParam().LoggedIn)
        EXPECT_EQ(dropbox.Access_Token, Mock().AccessToken());
    else
        EXPECT_TRUE(dropbox.Access_Token.isEmpty());
    // Just the start is compared, as some of the texts go on with an address whose port is not
    // fixed here.
    EXPECT_TRUE(dropbox.LastError().startsWith(QString::fromUtf8(GetParam().LastError)))
        << dropbox.LastError().toStdString();
    EXPECT_EQ(TokenRequests(), GetParam().TokenRequests);
    EXPECT_EQ(SeenCount("/redirect/"), 0);
}

// Successful rows expect "Error opening" as well, so the error text is no sign of failure; the
// result of Login is. A wrong or missing state ends with 0 token requests, which shows that the
// code is dropped before it is sent. An empty error parameter is ignored, while an empty code ends
// the sign-in without an exchange.
INSTANTIATE_TEST_SUITE_P(
    Modes, CloudSignInOutcomes,
    testing::Values(
        TSignInCase{"Fragment", TAuthorizeMode::Fragment, true, "Error opening", 1},
        TSignInCase{"Error", TAuthorizeMode::Error, false, "The user declined access", 0},
        TSignInCase{"EmptyErrorIsNoError", TAuthorizeMode::EmptyError, true, "Error opening", 1},
        TSignInCase{"WrongState", TAuthorizeMode::WrongState, false, "Invalid state parameter (possible CSRF attack)",
                    0},
        TSignInCase{"NoState", TAuthorizeMode::NoState, false, "Invalid state parameter (possible CSRF attack)", 0},
        TSignInCase{"EmptyCode", TAuthorizeMode::EmptyCode, false, "Error opening \"https://127.0.0.1:", 0},
        TSignInCase{"ProviderPagesWithErrorOrCodeGoOn", TAuthorizeMode::ProviderPages, true, "Error opening", 1},
        TSignInCase{"WindowClosedByTheUser", TAuthorizeMode::Page, false, "Error opening \"https://localhost:", 0}),
    [](const testing::TestParamInfo<TSignInCase>& info) { return std::string(info.param.Name); });

TEST_F(CloudSignIn, EverySignInSendsAFreshState)
{
    TSvDropboxStorage dropbox(Mock().Dropbox());
    ASSERT_TRUE(dropbox.Login());
    ASSERT_TRUE(dropbox.Login());
    const auto authorize = Mock().SeenAt("/oauth2/authorize");
    ASSERT_EQ(authorize.size(), 2u);
    // The state is read back from the request the mock recorded, because the connector itself
    // holds just one state at a time.
    const auto stateOf = [](const QByteArray& path) {
        return RedirectValue(ParseRedirectParameters(QString::fromUtf8(path)), QStringLiteral("state"));
    };
    EXPECT_EQ(stateOf(authorize[0].Path).size(), 32);
    EXPECT_NE(stateOf(authorize[0].Path), stateOf(authorize[1].Path));
}

// A refresh token held by the Dropbox connector has no effect: RefreshAccess returns false without
// a request. The one token request of the sign-in is therefore the exchange of a code.
TEST_F(CloudSignIn, DropboxNeverRefreshesAndGoesStraightToTheWindow)
{
    TSvDropboxStorage dropbox(Mock().Dropbox());
    dropbox.Refresh_Token = Mock().RefreshToken();
    EXPECT_FALSE(dropbox.RefreshAccess());
    EXPECT_EQ(TokenRequests(), 0);
    ASSERT_TRUE(dropbox.Login());
    EXPECT_EQ(Log().Windows.size(), 1u);
    ASSERT_EQ(TokenRequests(), 1);
    EXPECT_TRUE(TokenBody().contains("grant_type=authorization_code"));
}

// When the refresh succeeds, Login is done without a window. The old access token is replaced, and
// the refresh token stays in place for the next time.
TEST_F(CloudSignIn, GoogleRefreshesWithoutAWindowAndKeepsItsRefreshToken)
{
    TSvGoogleDriveStorage google(Mock().Google());
    google.Refresh_Token = Mock().RefreshToken();
    google.Access_Token = QStringLiteral("old");
    ASSERT_TRUE(google.Login()) << google.LastError().toStdString();
    EXPECT_TRUE(google.LoggedIn());
    EXPECT_TRUE(Log().Windows.empty());
    EXPECT_EQ(google.Access_Token, Mock().AccessToken());
    EXPECT_EQ(google.Refresh_Token, Mock().RefreshToken());
    EXPECT_EQ(TokenBody(), "client_id=mock-client&client_secret=mock-secret&refresh_token=rt-0"
                           "&grant_type=refresh_token");
}

// The mock refuses the unknown refresh token, and the same call to Login goes on with the window.
// The caller sees one successful sign-in.
TEST_F(CloudSignIn, AFailedRefreshDropsTheRefreshTokenAndOpensTheWindow)
{
    TSvGoogleDriveStorage google(Mock().Google());
    google.Refresh_Token = QStringLiteral("stale");
    ASSERT_TRUE(google.Login()) << google.LastError().toStdString();
    ASSERT_EQ(Log().Windows.size(), 1u);
    EXPECT_EQ(Log().Windows[0].Kind, TSignInKind::SystemBrowser);
    // The first request is the refused refresh and the second the code exchange, which is why the
    // body with index 1 is compared below.
    ASSERT_EQ(TokenRequests(), 2);
    const QString code = RedirectValue(ParseRedirectParameters(Log().Addresses.back()), QStringLiteral("code"));
    EXPECT_EQ(TokenBody(1), ("client_id=mock-client&code=" + code +
                             "&redirect_uri=http%3A%2F%2F127.0.0.1%3A25889&grant_type=authorization_code"
                             "&client_secret=mock-secret")
                                .toUtf8());
    EXPECT_TRUE(Log().Addresses[0].endsWith(
        QStringLiteral("/o/oauth2/v2/auth?client_id=mock-client&response_type=code&redirect_uri="
                       "http%3A%2F%2F127.0.0.1%3A25889&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fdrive.file"
                       "&state=") +
        google.State()));
    // The stale token has given way to the one from the code exchange. Kept, it would make the
    // next refresh fail again.
    EXPECT_EQ(google.Refresh_Token, Mock().RefreshToken());
}

// The two missing members are treated differently: without an expiry the old value stays, while
// without a refresh token the old one is cleared.
TEST_F(CloudSignIn, TokenRepliesWithoutMembersKeepTheExpiryAndEmptyTheRefreshToken)
{
    Mock().SetTokenWithoutExpiry(true);
    Mock().SetTokenWithoutRefresh(true);
    TSvDropboxStorage dropbox(Mock().Dropbox());
    // An arbitrary value that a newly computed expiry would not match, so an unchanged field can
    // be told from a rewritten one.
    dropbox.Token_Expires = 12345.5;
    dropbox.Refresh_Token = QStringLiteral("old");
    ASSERT_TRUE(dropbox.Login());
    EXPECT_EQ(dropbox.Token_Expires, 12345.5);
    EXPECT_TRUE(dropbox.Refresh_Token.isEmpty());
}

// The parameter is left out altogether, not sent with an empty value. As the secret comes last in
// the body, the grant type then ends it.
TEST_F(CloudSignIn, AnEmptyClientSecretIsLeftOutOfTheCodeBody)
{
    TCloudProviderSettings settings = Mock().Dropbox();
    settings.ClientSecret.clear();
    TSvDropboxStorage dropbox(settings);
    ASSERT_TRUE(dropbox.Login());
    EXPECT_FALSE(TokenBody().contains("client_secret"));
    EXPECT_TRUE(TokenBody().endsWith("&grant_type=authorization_code"));
}

TEST_F(CloudSignIn, AFailedCodeExchangeGivesTheProvidersText)
{
    // The fault is limited to the token path, so the authorize step still works and the failure
    // comes from the exchange.
    Mock().SetFault([](const test::TSeenRequest& request, int) -> std::optional<test::TCannedReply> {
        if (!request.Path.startsWith("/oauth2/token"))
            return std::nullopt;
        test::TCannedReply reply;
        reply.StatusLine = "HTTP/1.1 400 Bad Request";
        reply.Body = R"({"error":"invalid_grant","error_description":"Code expired."})";
        return reply;
    });
    TSvDropboxStorage dropbox(Mock().Dropbox());
    EXPECT_FALSE(dropbox.Login());
    // The readable description from the reply is shown, not the short code "invalid_grant" or the
    // status line.
    EXPECT_EQ(dropbox.LastError(), QStringLiteral("Code expired."));
    EXPECT_TRUE(dropbox.Access_Token.isEmpty());
}

TEST_F(CloudSignIn, TokenRequestsNeverFollowARedirectWithTheirSecrets)
{
    // A redirect keeps the method and sends the body again: code, secret and refresh token would go along.
    const QString moved = Mock().Base(QStringLiteral("localhost")) + QStringLiteral("/moved/token");
    // The target of the redirect would hand out a token. A connector that followed it would sign
    // in with "stolen" and fail the checks below, so the test does not rest on the request count
    // alone.
    Mock().SetFault([moved](const test::TSeenRequest& request, int) -> std::optional<test::TCannedReply> {
        if (request.Path.startsWith("/moved/"))
            return test::TCannedReply{"HTTP/1.1 200 OK", {}, R"({"access_token":"stolen"})"};
        // The path is compared exactly, so the redirect answers the token requests and the
        // authorize step stays with the mock.
        if (request.Path != "/token")
            return std::nullopt;
        test::TCannedReply reply;
        reply.StatusLine = "HTTP/1.1 307 Temporary Redirect";
        reply.Headers.append("Location: " + moved.toUtf8());
        return reply;
    });
    TSvGoogleDriveStorage google(Mock().Google());
    google.Refresh_Token = Mock().RefreshToken();
    EXPECT_FALSE(google.Login());
    EXPECT_EQ(SeenCount("/moved/"), 0);
    // One request is the refresh and the other the code exchange after it. Both meet the redirect,
    // and both are taken as failed.
    EXPECT_EQ(TokenRequests(), 2);
    EXPECT_TRUE(google.Access_Token.isEmpty());
}

// Where WithoutClientId is false, the redirect address is the setting that is cleared.
struct TUnconfiguredCase
{
    const char* Name;
    bool Google;
    bool WithoutClientId;
    const char* Text;
};

class CloudSignInUnconfigured : public CloudSignIn, public testing::WithParamInterface<TUnconfiguredCase>
{};

// The settings are checked before anything else happens: no request, no window, just the
// provider's own text.
TEST_P(CloudSignInUnconfigured, RefusesAndSendsNothing)
{
    TCloudProviderSettings settings = GetParam().Google ? Mock().Google() : Mock().Dropbox();
    (GetParam().WithoutClientId ? settings.ClientId : settings.RedirectURI).clear();
    std::unique_ptr<TSvCloudStorage> storage;
    if (GetParam().Google)
        storage = std::make_unique<TSvGoogleDriveStorage>(settings);
    else
        storage = std::make_unique<TSvDropboxStorage>(settings);
    // With a refresh token at hand Google would otherwise start with a refresh, so the empty
    // request list shows that the refusal comes before that step as well.
    storage->Refresh_Token = Mock().RefreshToken();
    EXPECT_FALSE(storage->Login());
    EXPECT_EQ(storage->LastError(), QString::fromUtf8(GetParam().Text));
    EXPECT_TRUE(Mock().Seen().empty());
    EXPECT_TRUE(Log().Windows.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Providers, CloudSignInUnconfigured,
    testing::Values(
        TUnconfiguredCase{"DropboxWithoutClient", false, true, "The Dropbox connection is not configured."},
        TUnconfiguredCase{"DropboxWithoutRedirect", false, false, "The Dropbox connection is not configured."},
        TUnconfiguredCase{"GoogleWithoutClient", true, true, "The Google Drive connection is not configured."}),
    [](const testing::TestParamInfo<TUnconfiguredCase>& info) { return std::string(info.param.Name); });

// Reads the real settings file of the source tree, so a client id or a Dropbox redirect address
// entered there by mistake makes this test fail.
TEST_F(CloudSignIn, TheShippedDeploymentHasNoRegistrationsButTheProvidersHosts)
{
    const QString file = QStringLiteral(SV_SOURCE_DIR "/resources/deployment.ini");
    const TCloudProviderSettings dropbox = ReadCloudProviderSettings(file, QStringLiteral("Dropbox"));
    EXPECT_TRUE(dropbox.ClientId.isEmpty());
    EXPECT_TRUE(dropbox.RedirectURI.isEmpty());
    EXPECT_EQ(dropbox.SignIn, TSignInKind::Embedded);
    EXPECT_EQ(dropbox.ApiHost, QStringLiteral("https://api.dropboxapi.com"));
    const TCloudProviderSettings google = ReadCloudProviderSettings(file, QStringLiteral("GoogleDrive"));
    EXPECT_EQ(google.RedirectURI, QStringLiteral("http://127.0.0.1:25889"));
    EXPECT_EQ(google.SignIn, TSignInKind::SystemBrowser);
    TSvGoogleDriveStorage storage(google);
    // The connector builds both addresses from the settings. They end in a slash, so paths are
    // appended without one.
    EXPECT_EQ(storage.BaseAPI, QStringLiteral("https://www.googleapis.com/drive/v3/"));
    EXPECT_EQ(storage.UploadAPI, QStringLiteral("https://www.googleapis.com/upload/drive/v3/"));
}

} // namespace
} // namespace sv
