// What OneDrive, Box and HiDrive must all do, one table row per provider.
#include "services/urls/DatabaseAddress.h"
#include "storage/cloud/BoxStorage.h"
#include "storage/cloud/HiDriveStorage.h"
#include "storage/cloud/OneDriveStorage.h"
#include "storage/signin/OAuthRedirect.h"
#include "tests/storage/cloud/CloudFixture.h"

namespace sv {
namespace {

using test::Canned;
using test::TCannedReply;
using test::TCloudMock;
using test::TSeenRequest;

// Each row pairs a factory with what the tests need to address that provider. Location goes into
// the working copy path check. UploadMethod and UploadPath together pick out the one request whose
// answer is replaced by BigUploadReply, so they must match what the connector really sends.
struct TProviderCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // characters that GoogleTest allows there, such as letters and digits.
    const char* Name;
    TFileLocation Location;
    std::function<std::unique_ptr<TSvCloudStorage>(const TCloudMock&)> Make;
    QByteArray UploadMethod; // of a new file
    QByteArray UploadPath;   // the prefix of its upload requests
    // A success reply in the provider's own JSON shape: Box wraps the file in an "entries" array,
    // the other two send the bare object.
    QByteArray BigUploadReply;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TProviderCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const TProviderCase& value, std::ostream* out)
{
    *out << value.Name;
}

// The three factories return the base type, so that one std::function signature fits every row.
std::unique_ptr<TSvCloudStorage> MakeOneDrive(const TCloudMock& mock)
{
    return std::make_unique<TSvOneDriveStorage>(mock.OneDrive());
}

std::unique_ptr<TSvCloudStorage> MakeBox(const TCloudMock& mock)
{
    return std::make_unique<TSvBoxStorage>(mock.Box());
}

std::unique_ptr<TSvCloudStorage> MakeHiDrive(const TCloudMock& mock)
{
    return std::make_unique<TSvHiDriveStorage>(mock.HiDrive());
}

// Gives each test a new connector of the row's provider that already holds a token, so the tests
// can start with folder and file requests.
class ThreeConnectors : public test::CloudFixture, public testing::WithParamInterface<TProviderCase>
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        // Built here and not in a constructor, after the base part is set up, because the factory
        // takes its settings from Mock(). Storage() must not be called before this line has run.
        m_storage = GetParam().Make(Mock());
        // The token the mock expects is put in directly, which spares these tests a Login.
        m_storage->Access_Token = Mock().AccessToken();
    }
    TSvCloudStorage& Storage() { return *m_storage; }

private:
    std::unique_ptr<TSvCloudStorage> m_storage;
};

// Sends one name through upload, listing and download. In an address a bare '#' would start the
// fragment and "%d." is no valid escape, so a connector that forgets to encode the name, or does
// it twice, loses or changes it.
TEST_P(ThreeConnectors, ANameWithBlankHashAndPercentArrivesIntact)
{
    const QString name = QStringLiteral("a b#c%d.vlte");
    TCloudItem* app = Storage().GetAppFolder();
    ASSERT_NE(app, nullptr) << Storage().LastError().toStdString();
    TCloudItem* item = Storage().Upload(app, Write(name, "content"));
    ASSERT_NE(item, nullptr) << Storage().LastError().toStdString();
    EXPECT_EQ(item->Name, name);
    // Asks the mock's own store, not the returned item. A mistake that encoding and decoding both
    // make would cancel out in the item but still shows here.
    const auto stored = Mock().Find(app->Id, name);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Content, "content");
    ASSERT_TRUE(Storage().ListFolder(app));
    // From here on the item is the one found in the listing, so the name must also survive the way
    // back from the server.
    ASSERT_NE(app->SubItems()->FindByName(name), nullptr);
    // Another file name than the source's, so that the content read at the end can only come from
    // the download.
    const QString local = FileIn(QStringLiteral("copy.vlte"));
    ASSERT_TRUE(Storage().Download(app->SubItems()->FindByName(name), local)) << Storage().LastError().toStdString();
    EXPECT_EQ(Read(local), "content");
}

// The size comes from the reply, as the file sent has one byte. 3000000000 is above 2147483647,
// the largest signed 32-bit value; cut to 32 bits it would turn into -1294967296.
TEST_P(ThreeConnectors, AnUploadReplyAbove2GiBIsReadAsItsSize)
{
    ASSERT_TRUE(Storage().ListFolder(Storage().RootFolder()));
    // Despite its name the call hands out a success here: the matching upload request gets the
    // row's 201 reply in place of the mock's own.
    FailOnce(GetParam().UploadMethod, GetParam().UploadPath, Canned("HTTP/1.1 201 Created", GetParam().BigUploadReply));
    TCloudItem* item = Storage().Upload(Storage().RootFolder(), Write(QStringLiteral("big.vlte"), "x"));
    ASSERT_NE(item, nullptr) << Storage().LastError().toStdString();
    EXPECT_EQ(item->Size, 3000000000LL);
    EXPECT_EQ(item->Id, QStringLiteral("big-id"));
}

// A server may hold names that mean something else in a local path. They must be listed unchanged,
// so that the tree shows what is there, and are refused only when a local path is built from them.
TEST_P(ThreeConnectors, NamesNoWorkingCopyCanHoldStayInTheCachedTree)
{
    const QStringList names{QStringLiteral(".."), QStringLiteral("a\\b"), QStringLiteral("."),
                            QStringLiteral("good.vlte")};
    // Put straight into the mock, so that no upload code of the connector has a say in these
    // names.
    for (const QString& name : names)
        Mock().Add({}, name, false, "x");
    TCloudItem* root = Storage().RootFolder();
    ASSERT_TRUE(Storage().ListFolder(root)) << Storage().LastError().toStdString();
    // Stops the test on a wrong count, since the loop below reads one item per name by index.
    ASSERT_EQ(root->SubItems()->Count(), names.size());
    for (int at = 0; at < names.size(); ++at) {
        // Compares by position, so the listing has to keep the order in which the names were
        // added.
        EXPECT_EQ(root->SubItems()->Items(at)->Name, names[at]);
        if (names[at] != QLatin1String("good.vlte")) {
            EXPECT_THROW(GetLocalWorkingCopyPathOfName(GetParam().Location, names[at]), EArgumentException);
        }
    }
}

// OneDrive puts the file to an address built from its path, while Box and HiDrive post to a fixed
// one. HiDrive's prefix ends in '?', so it matches the file address with a query and no longer
// path that merely starts the same way.
INSTANTIATE_TEST_SUITE_P(
    Providers, ThreeConnectors,
    testing::Values(TProviderCase{"OneDrive", flOneDrive, MakeOneDrive, "PUT",
                                  "/v1.0/me/drive/root:", R"({"id":"big-id","name":"big.vlte","size":3000000000})"},
                    TProviderCase{"Box", flBoxNet, MakeBox, "POST", "/api/2.0/files/content",
                                  R"({"entries":[{"type":"file","id":"big-id","name":"big.vlte","size":3000000000}]})"},
                    TProviderCase{"HiDrive", flHiDrive, MakeHiDrive, "POST", "/2.1/file?",
                                  R"({"id":"big-id","name":"big.vlte","type":"file","size":3000000000})"}),
    [](const testing::TestParamInfo<TProviderCase>& info) { return std::string(info.param.Name); });

// The sign-in requests byte for byte: %1 the authorization site, %2 the state, %3 the code, %4 the
// refresh token, %5 the encoded redirect.
struct TSignInBodies
{
    const char* Name;
    std::function<std::unique_ptr<TSvCloudStorage>(const TCloudMock&)> Make;
    // Used to pick the token requests out of everything the mock has seen.
    QByteArray TokenPath;
    // This and the two bodies are compared as whole strings, so the order of the parameters and
    // their encoding count as well as their values.
    const char* AuthorizationURL;
    const char* CodeBody;
    const char* RefreshBody;
};

void PrintTo(const TSignInBodies& value, std::ostream* out)
{
    *out << value.Name;
}

// The switch has to be set before Login, as it changes "common" to "organizations" in both the
// authorization and the token address.
std::unique_ptr<TSvCloudStorage> MakeOneDriveForBusiness(const TCloudMock& mock)
{
    auto storage = std::make_unique<TSvOneDriveStorage>(mock.OneDrive());
    storage->SetForBusiness(true);
    return storage;
}

// Has no SetUp of its own, so unlike in ThreeConnectors the token is empty until Login has fetched
// it.
class ThreeConnectorsSignIn : public test::CloudFixture, public testing::WithParamInterface<TSignInBodies>
{};

// Signs in, compares the address opened and the token request, then refreshes and compares the
// second token request. The expected texts are filled in after Login, because the state and the
// code do not exist before it.
TEST_P(ThreeConnectorsSignIn, SendTheExactAddressAndBodies)
{
    const std::unique_ptr<TSvCloudStorage> storage = GetParam().Make(Mock());
    ASSERT_TRUE(storage->Login()) << storage->LastError().toStdString();
    EXPECT_EQ(storage->Access_Token, Mock().AccessToken());
    ASSERT_FALSE(Log().Addresses.empty());
    // The last address visited is the redirect, and it carries the code that the token request has
    // to repeat.
    const QString code = RedirectValue(ParseRedirectParameters(Log().Addresses.back()), QStringLiteral("code"));
    const QString redirect = FormEncode(storage->RedirectURI);
    const auto fill = [&](const char* text, const QString& refresh) {
        QString filled = QString::fromLatin1(text);
        // The order matches %1 to %5, and the redirect must stay last. Encoded it can contain
        // "%3A" and "%2F", which an earlier place in the list would expose to the replacement of
        // %3 and %2.
        const QString values[] = {Mock().Base(QStringLiteral("localhost")), storage->State(), code, refresh, redirect};
        // In "%%1" the first percent sign stays and arg() replaces the "%1" behind it, so at = 0
        // gives the marker "%1" and at = 4 gives "%5".
        for (int at = 0; at < 5; ++at)
            filled.replace(QStringLiteral("%%1").arg(at + 1), values[at]);
        return filled.toStdString();
    };
    // The empty refresh token does no harm, as neither this template nor CodeBody contains %4.
    EXPECT_EQ(Log().Addresses[0].toStdString(), fill(GetParam().AuthorizationURL, {}));
    const auto tokens = Mock().SeenAt(GetParam().TokenPath);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].Body.toStdString(), fill(GetParam().CodeBody, {}));
    // The redirect was caught, never loaded.
    EXPECT_EQ(SeenCount("/redirect/"), 0);

    // Kept before the refresh overwrites it: the request must carry the old token, and the last
    // check needs it to see that a new one was stored.
    const QString refresh = storage->Refresh_Token;
    ASSERT_FALSE(refresh.isEmpty());
    ASSERT_TRUE(storage->RefreshAccess()) << storage->LastError().toStdString();
    // The list still holds the request of the Login, so the refresh is the second entry.
    const auto again = Mock().SeenAt(GetParam().TokenPath);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].Body.toStdString(), fill(GetParam().RefreshBody, refresh));
    EXPECT_EQ(again[1].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(storage->Access_Token, Mock().AccessToken());
    EXPECT_EQ(storage->Refresh_Token, Mock().RefreshToken());
    EXPECT_NE(storage->Refresh_Token, refresh);
}

// The rows differ where the providers do. OneDrive sends no client_secret with the code but an
// empty one with the refresh, Box sends an empty redirect_uri, and HiDrive leaves the redirect out
// and puts the code first.
INSTANTIATE_TEST_SUITE_P(
    Providers, ThreeConnectorsSignIn,
    testing::Values(
        TSignInBodies{"OneDrive", MakeOneDrive, "/common/oauth2/v2.0/token",
                      "%1/common/oauth2/v2.0/authorize?client_id=mock-client&response_type=code&redirect_uri=%5"
                      "&scope=Files.ReadWrite+offline_access&state=%2&prompt=select_account",
                      "client_id=mock-client&code=%3&redirect_uri=%5&grant_type=authorization_code",
                      "client_id=mock-client&client_secret=&refresh_token=%4&redirect_uri=%5"
                      "&grant_type=refresh_token&scope=Files.ReadWrite+offline_access"},
        TSignInBodies{"OneDriveForBusiness", MakeOneDriveForBusiness, "/organizations/oauth2/v2.0/token",
                      "%1/organizations/oauth2/v2.0/authorize?client_id=mock-client&response_type=code"
                      "&redirect_uri=%5&scope=Files.ReadWrite+offline_access&state=%2&prompt=select_account",
                      "client_id=mock-client&code=%3&redirect_uri=%5&grant_type=authorization_code",
                      "client_id=mock-client&client_secret=&refresh_token=%4&redirect_uri=%5"
                      "&grant_type=refresh_token&scope=Files.ReadWrite+offline_access"},
        TSignInBodies{"Box", MakeBox, "/oauth2/token",
                      "%1/api/oauth2/authorize?client_id=mock-client&response_type=code&redirect_uri=&state=%2",
                      "client_id=mock-client&code=%3&redirect_uri=&grant_type=authorization_code"
                      "&client_secret=mock-secret",
                      "client_id=mock-client&client_secret=mock-secret&refresh_token=%4&grant_type=refresh_token"},
        TSignInBodies{"HiDrive", MakeHiDrive, "/oauth2/token",
                      "%1/client/authorize?client_id=mock-client&response_type=code&scope=admin,rw&state=%2",
                      "code=%3&client_id=mock-client&client_secret=mock-secret&grant_type=authorization_code",
                      "client_id=mock-client&client_secret=mock-secret&refresh_token=%4&grant_type=refresh_token"}),
    [](const testing::TestParamInfo<TSignInBodies>& info) { return std::string(info.param.Name); });

// Needs no mock: with just a client id, Login has to fail with the configuration message, not with
// an error about an address it could not open.
TEST(ThreeConnectorsConfiguration, BoxWithoutItsRegisteredRedirectIsNotConfigured)
{
    TCloudProviderSettings settings;
    settings.ClientId = QStringLiteral("c");
    TSvBoxStorage box(settings);
    EXPECT_FALSE(box.Login());
    EXPECT_EQ(box.LastError(), QStringLiteral("The Box connection is not configured."));
}

// Reads the deployment file of the source tree itself, so a changed host or redirect in it has to
// be changed here too.
TEST(ThreeConnectorsConfiguration, TheDeploymentFileNamesEachProvidersHosts)
{
    const QString file = QStringLiteral(SV_SOURCE_DIR "/resources/deployment.ini");
    const TCloudProviderSettings onedrive = ReadCloudProviderSettings(file, QStringLiteral("OneDrive"));
    EXPECT_EQ(TSvOneDriveStorage(onedrive).BaseAPI, QStringLiteral("https://graph.microsoft.com/v1.0/me/drive/"));
    EXPECT_EQ(onedrive.RedirectURI, QStringLiteral("https://login.microsoftonline.com/common/oauth2/nativeclient"));
    // Compares up to the '?' and leaves open the query, which carries the client id and the state.
    EXPECT_TRUE(TSvOneDriveStorage(onedrive).GetAuthorizationURL().startsWith(
        QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/authorize?")));
    const TCloudProviderSettings box = ReadCloudProviderSettings(file, QStringLiteral("Box"));
    EXPECT_EQ(TSvBoxStorage(box).BaseAPI, QStringLiteral("https://api.box.com/2.0/"));
    // Box takes uploads on a host of its own, so this base is separate from BaseAPI. With
    // "files/content" behind it, it gives the path of the Box row above.
    EXPECT_EQ(TSvBoxStorage(box).UploadAPI, QStringLiteral("https://upload.box.com/api/2.0/"));
    EXPECT_TRUE(TSvBoxStorage(box).GetAuthorizationURL().startsWith(
        QStringLiteral("https://account.box.com/api/oauth2/authorize?")));
    const TCloudProviderSettings hidrive = ReadCloudProviderSettings(file, QStringLiteral("HiDrive"));
    EXPECT_EQ(hidrive.RedirectURI, QStringLiteral("http://localhost:10098"));
    EXPECT_TRUE(TSvHiDriveStorage(hidrive).GetAuthorizationURL().startsWith(
        QStringLiteral("https://my.hidrive.com/client/authorize?")));
    // The list holds pointers, because an initializer list of values would copy the settings.
    for (const TCloudProviderSettings* settings : {&onedrive, &box, &hidrive})
        EXPECT_EQ(settings->SignIn, TSignInKind::Embedded);
}

} // namespace
} // namespace sv
