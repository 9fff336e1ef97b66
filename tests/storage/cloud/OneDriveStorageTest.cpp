/*
 * Runs the OneDrive connector against a mock Graph server, covering addressing, paging, folder
 * creation, two-step downloads, uploads, deletion and tokens. Tests put entries straight into the
 * mock or build a TCloudItem by hand, call Storage(), and then compare the recorded requests and
 * the server's entries. The root has two meanings that the tests pin down: it lists and creates in
 * the Documents folder, but uploads to it land at the top of the drive. Other items are addressed
 * by id once they have one.
 */
#include "storage/cloud/OneDriveStorage.h"
#include "tests/storage/cloud/CloudFixture.h"

#include <QUrl>

namespace sv {
namespace {

using test::Canned;
using test::Names;
using test::TCannedReply;
using test::TCloudMock;
using test::TSeenRequest;

class OneDrive : public test::ConnectorFixture<TSvOneDriveStorage, &TCloudMock::OneDrive>
{};

TEST(OneDriveKinds, ForBusinessSwitchesTenantKindAndName)
{
    TCloudProviderSettings settings;
    settings.WebHost = QStringLiteral("https://login.example");
    settings.ClientId = QStringLiteral("c");
    // The "common" in this address is fixed text; the switch below changes the tenant in the
    // authorization address, not here.
    settings.RedirectURI = QStringLiteral("https://login.example/common/oauth2/nativeclient");
    TSvOneDriveStorage storage(settings);
    EXPECT_FALSE(storage.ForBusiness());
    EXPECT_EQ(storage.Tenant(), QStringLiteral("common"));
    EXPECT_EQ(storage.StorageType(), cstOneDrive);
    EXPECT_EQ(storage.DisplayName(), QStringLiteral("Microsoft OneDrive"));
    // Tenant, storage type, display name and authorization address all follow this one switch, and
    // it can be turned back on the same object, as the second half shows.
    storage.SetForBusiness(true);
    EXPECT_EQ(storage.Tenant(), QStringLiteral("organizations"));
    EXPECT_EQ(storage.StorageType(), cstOneDriveForBusiness);
    EXPECT_EQ(storage.DisplayName(), QStringLiteral("Microsoft OneDrive for Business"));
    // Only the start is compared, up to the client id; that is where the tenant shows.
    EXPECT_TRUE(storage.GetAuthorizationURL().startsWith(
        QStringLiteral("https://login.example/organizations/oauth2/v2.0/authorize?client_id=c&")));
    storage.SetForBusiness(false);
    EXPECT_EQ(storage.Tenant(), QStringLiteral("common"));
    EXPECT_EQ(storage.StorageType(), cstOneDrive);
    EXPECT_TRUE(storage.GetAuthorizationURL().startsWith(
        QStringLiteral("https://login.example/common/oauth2/v2.0/authorize?client_id=c&")));
}

TEST_F(OneDrive, ItemPathsNameDocumentsIdsOrTheDrivePath)
{
    // A null item and the root mean the same place, so callers need no special case for "no
    // folder".
    EXPECT_EQ(Storage().GetItemPath(nullptr), QStringLiteral("special/documents"));
    EXPECT_EQ(Storage().GetItemPath(Storage().RootFolder()), QStringLiteral("special/documents"));
    TCloudItem* folder = Storage().RootFolder()->SubItems()->Add();
    folder->SetIsFolder(true);
    folder->Name = QStringLiteral("My db");
    TCloudItem* file = folder->SubItems()->Add();
    file->Name = QStringLiteral("a#b.vlte");
    // Without an id the path is put together from the names of the item and its parents. Each name
    // is escaped on its own, so the "/" between them stays: "My db" gives My%20db and "a#b.vlte"
    // gives a%23b.vlte. An unescaped "#" would cut the address off there.
    EXPECT_EQ(Storage().GetItemPath(file), QStringLiteral("root:/My%20db/a%23b.vlte:"));
    file->Id = QStringLiteral("01ABC!12");
    // An id takes precedence over the names, and it is escaped too: "!" becomes %21.
    EXPECT_EQ(Storage().GetItemPath(file), QStringLiteral("items/01ABC%2112"));
}

TEST_F(OneDrive, TheRootListsDocumentsFollowingEachNextLinkExactly)
{
    // Five entries at two a page make three pages of 2, 2 and 1, reached through the tokens 2 and
    // 4.
    Mock().SetPageSize(2);
    Mock().Add({}, QStringLiteral("Folder"), true);
    Mock().Add({}, QStringLiteral("a.vlte"), false, "1");
    Mock().Add({}, QStringLiteral("b.vlte"), false, "22");
    Mock().Add({}, QStringLiteral("c.vlte"), false, "333");
    Mock().Add({}, QStringLiteral("d.vlte"), false, "");
    // This one lies at the top of the drive, outside Documents, and must not show up in the
    // listing.
    Mock().Add(QString::fromLatin1(TCloudMock::kOneDriveTop), QStringLiteral("top.vlte"), false, "t");
    TCloudItem* root = Storage().RootFolder();
    ASSERT_TRUE(Storage().ListFolder(root)) << Storage().LastError().toStdString();
    EXPECT_EQ(Names(root), (QStringList{"Folder/", "a.vlte:1", "b.vlte:2", "c.vlte:3", "d.vlte:0"}));
    const QDateTime modified = ToQDateTime(root->SubItems()->Items(1)->LastModified);
    EXPECT_EQ(modified, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

    const auto seen = Mock().SeenAt("/v1.0/me/drive/");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Path, "/v1.0/me/drive/special/documents/children");
    // The link is followed as the server wrote it; escaping the "$" again would change the
    // address.
    EXPECT_EQ(seen[1].Path, "/v1.0/me/drive/special/documents/children?$skiptoken=2");
    EXPECT_EQ(seen[2].Path, "/v1.0/me/drive/special/documents/children?$skiptoken=4");
    // Following pages need the bearer token as well, which is why the next test cares about the
    // host of the link.
    EXPECT_EQ(seen[2].Header("Authorization"), "Bearer " + Mock().AccessToken().toUtf8());
}

TEST_F(OneDrive, ANextLinkToAnotherHostIsRefusedBeforeTheTokenGoesThere)
{
    // One entry a page forces a next link after the first. Its host is then "localhost", which
    // counts as another host even though the name leads to the same machine.
    Mock().SetPageSize(1);
    Mock().SetNextLinkHost(QStringLiteral("localhost"));
    Mock().Add({}, QStringLiteral("a.vlte"), false, "1");
    Mock().Add({}, QStringLiteral("b.vlte"), false, "2");
    EXPECT_FALSE(Storage().ListFolder(Storage().RootFolder()));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("Invalid next page address."));
    // Only the first page was requested. A page that cannot be fetched fails the whole listing
    // instead of passing off a shortened one as complete.
    EXPECT_EQ(SeenCount("/v1.0/me/drive/"), 1);
}

TEST_F(OneDrive, TheAppFolderIsMadeInDocumentsAndASecondCreationFailsWithGraphsText)
{
    TCloudItem* app = Storage().GetAppFolder();
    ASSERT_NE(app, nullptr) << Storage().LastError().toStdString();
    const auto made = Mock().Find({}, QStringLiteral("Sentrova Vault"));
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(app->Id, made->Id);
    EXPECT_TRUE(app->IsFolder());
    // Two requests: the listing that looks for the folder by name, then the POST made because it
    // was not there.
    const auto posts = Mock().SeenAt("/v1.0/me/drive/special/documents/children");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].Method, "POST");
    // With "fail" the server refuses a name already taken instead of choosing another one, so a
    // duplicate comes back as an error.
    EXPECT_EQ(posts[1].Body, R"({"name":"Sentrova Vault","folder":{},"@microsoft.graph.conflictBehavior":"fail"})");

    // CreateFolder does not look for the name first, unlike GetAppFolder, so the request reaches
    // the server and its message becomes LastError. No item is added for the failure, hence the
    // count of 1.
    EXPECT_EQ(Storage().CreateFolder(Storage().RootFolder(), QStringLiteral("Sentrova Vault")), nullptr);
    EXPECT_EQ(Storage().LastError(), QStringLiteral("An item with the same name already exists under the parent"));
    EXPECT_EQ(Storage().RootFolder()->SubItems()->Count(), 1);
}

TEST_F(OneDrive, TheSecondDownloadRequestCarriesNoCredentials)
{
    const QString id = Mock().Add({}, QStringLiteral("db.vlte"), false, "remote content");
    // A download needs only the id; the item does not have to hang in the tree.
    TCloudItem item;
    item.Id = id;
    const QString local = Write(QStringLiteral("db.vlte"), "old");
    ASSERT_TRUE(Storage().Download(&item, local)) << Storage().LastError().toStdString();
    EXPECT_EQ(Read(local), "remote content");
    const auto first = Mock().SeenAt("/v1.0/me/drive/items/");
    ASSERT_EQ(first.size(), 1u);
    // The first request asks for nothing but the short-lived content address, and the second
    // fetches that address. The ":" in the id is escaped as %3A.
    EXPECT_EQ(first[0].Path, "/v1.0/me/drive/items/id%3A1?select=@microsoft.graph.downloadUrl");
    EXPECT_EQ(first[0].Header("Accept"), "application/json");
    const auto second = Mock().SeenAt("/onedrive-content/");
    ASSERT_EQ(second.size(), 1u);
    // The content address may belong to another server, so the bearer token must not travel with
    // it.
    EXPECT_EQ(second[0].Header("Authorization"), "");
    EXPECT_NE(second[0].Header("Accept"), "application/json");

    // The folder flag alone decides here; the item has no id either, but the text names the folder
    // as the reason.
    TCloudItem folder;
    folder.SetIsFolder(true);
    EXPECT_FALSE(Storage().Download(&folder, local));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("Cannot download a folder."));
}

// The parameter says whether the target file exists before the failing download.
class OneDriveUnknownDownloads : public OneDrive, public testing::WithParamInterface<bool>
{};

TEST_P(OneDriveUnknownDownloads, CreateNoFileAndKeepTheTargetByteIdentical)
{
    TCloudItem item;
    item.Id = QStringLiteral("unknown");
    const QString local = FileIn(QStringLiteral("db.vlte"));
    // The length is given because of the zero byte inside: 8 characters, the zero, then 5 more
    // make 14. Without it the array would end after "working ".
    const QByteArray working("working \0 copy", 14);
    if (GetParam())
        Write(QStringLiteral("db.vlte"), working);
    EXPECT_FALSE(Storage().Download(&item, local));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("Item not found"));
    // With the item unknown there is no content address, so the second request is never made.
    EXPECT_EQ(SeenCount("/onedrive-content/"), 0);
    // An existing target stays unchanged and alone in its folder; where there was none, nothing
    // may appear, not even a temporary file.
    if (GetParam()) {
        EXPECT_EQ(Read(local), working);
        EXPECT_EQ(FilesBeside(), QStringList{"db.vlte"});
    } else {
        EXPECT_TRUE(FilesBeside().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Target, OneDriveUnknownDownloads, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Existing" : "None"; });

TEST_F(OneDrive, ADownloadAddressInTheClearIsNotRead)
{
    // Replaces the first reply with one whose content address is plain http. The text checked
    // below tells a refusal of the address from a failed connection to it.
    FailOnce("GET", "/v1.0/me/drive/items/",
             Canned("HTTP/1.1 200 OK", "{\"@microsoft.graph.downloadUrl\":\"http://127.0.0.1:1/x\"}"));
    TCloudItem item;
    item.Id = QStringLiteral("x");
    const QString local = Write(QStringLiteral("db.vlte"), "kept");
    EXPECT_FALSE(Storage().Download(&item, local));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("Invalid download address."));
    EXPECT_EQ(Read(local), "kept");
}

TEST_F(OneDrive, UploadsToTheRootGoToTheTopOfTheDriveAndIntoAFolderByItsId)
{
    const QString local = Write(QStringLiteral("db.vlte"), "first");
    TCloudItem* root = Storage().RootFolder();
    TCloudItem* top = Storage().Upload(root, local);
    ASSERT_NE(top, nullptr) << Storage().LastError().toStdString();
    // An upload to the root is addressed by path from the top of the drive, not through
    // special/documents as a listing of the same item is.
    EXPECT_EQ(Mock().SeenAt("/v1.0/me/drive/root:").at(0).Path, "/v1.0/me/drive/root:/db.vlte:/content");
    EXPECT_EQ(Mock().SeenAt("/v1.0/me/drive/root:").at(0).Method, "PUT");
    EXPECT_EQ(Mock().SeenAt("/v1.0/me/drive/root:").at(0).Header("Content-Type"), "application/octet-stream");
    ASSERT_TRUE(Mock().Find(QString::fromLatin1(TCloudMock::kOneDriveTop), QStringLiteral("db.vlte")).has_value());
    EXPECT_EQ(top->Name, QStringLiteral("db.vlte"));

    // GetAppFolder makes the folder in Documents and returns it with its id, so the next upload is
    // addressed by that id followed by the file name between colons.
    TCloudItem* app = Storage().GetAppFolder();
    ASSERT_NE(app, nullptr);
    TCloudItem* inside = Storage().Upload(app, local);
    ASSERT_NE(inside, nullptr) << Storage().LastError().toStdString();
    EXPECT_EQ(Mock().SeenAt("/v1.0/me/drive/items/").back().Path,
              "/v1.0/me/drive/items/" + QUrl::toPercentEncoding(app->Id) + ":/db.vlte:/content");
    EXPECT_EQ(Mock().Find(app->Id, QStringLiteral("db.vlte"))->Content, "first");

    Write(QStringLiteral("db.vlte"), "second, longer");
    // Uploading the same name again updates the existing item: same pointer, still one child, and
    // the size of "second, longer", 14 bytes.
    EXPECT_EQ(Storage().Upload(app, local), inside);
    EXPECT_EQ(inside->Size, 14);
    EXPECT_EQ(app->SubItems()->Count(), 1);
}

TEST_F(OneDrive, DeletesByIdAndTestsTokensAtTheDriveRoot)
{
    const QString id = Mock().Add({}, QStringLiteral("db.vlte"), false, "x");
    TCloudItem item;
    item.Id = id;
    ASSERT_TRUE(Storage().Delete(&item)) << Storage().LastError().toStdString();
    EXPECT_EQ(Mock().SeenAt("/v1.0/me/drive/items/").at(0).Method, "DELETE");
    EXPECT_FALSE(Mock().Find({}, QStringLiteral("db.vlte")).has_value());
    EXPECT_TRUE(Storage().TestTokens());
    // Testing the tokens costs a single request, to the drive's root; the deletion above went to
    // an items path and does not count here.
    EXPECT_EQ(SeenCount("/v1.0/me/drive/root"), 1);
    Storage().Access_Token = QStringLiteral("stale");
    EXPECT_FALSE(Storage().TestTokens());
    EXPECT_EQ(Storage().LastError(), QStringLiteral("Access token is empty."));
}

TEST_F(OneDrive, RevokingOnlyForgetsAndARefreshWithoutANewRefreshTokenLeavesNone)
{
    Storage().Refresh_Token = Mock().RefreshToken();
    // The refresh reply now holds an access token only. The old refresh token is not kept in its
    // place, so the connector ends up with none.
    Mock().SetTokenWithoutRefresh(true);
    ASSERT_TRUE(Storage().RefreshAccess()) << Storage().LastError().toStdString();
    EXPECT_EQ(Storage().Access_Token, Mock().AccessToken());
    EXPECT_TRUE(Storage().Refresh_Token.isEmpty());
    // The number of requests must not grow: revoking clears the token locally and tells the server
    // nothing.
    const int before = int(Mock().Seen().size());
    Storage().RevokeToken();
    EXPECT_TRUE(Storage().Access_Token.isEmpty());
    EXPECT_EQ(int(Mock().Seen().size()), before);
}

} // namespace
} // namespace sv
