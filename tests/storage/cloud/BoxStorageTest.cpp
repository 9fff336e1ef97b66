/*
 * Checks the Box connector against a local mock server by comparing the requests the mock recorded
 * with the items, files and error text left on the client side. Tests usually seed entries in the
 * mock, list a folder so that the connector knows them, then act on the listed items. Listing,
 * folder creation, download, upload, deletion, token revocation and the token test are covered.
 * Failures are brought about by an unknown id, by missing tokens or by a canned reply set as a
 * fault on the mock.
 */
#include "storage/cloud/BoxStorage.h"
#include "tests/peers/cloudmock/MockReplies.h"
#include "tests/storage/cloud/CloudFixture.h"

#include <QUrl>

namespace sv {
namespace {

using test::Canned;
using test::Names;
using test::TCannedReply;
using test::TCloudMock;
using test::TSeenRequest;

// The connector starts out holding the mock's access token, so these tests need no sign-in.
class Box : public test::ConnectorFixture<TSvBoxStorage, &TCloudMock::Box>
{};

// The tests append the offset to this text, so the page size of 100 and the order of the fields
// are compared exactly.
const QByteArray kBoxItems = "/items?fields=id,name,type,size,modified_at&limit=100&offset=";

// With 250 entries and a limit of 100 the pages start at 0, 100 and 200. The last page brings the
// remaining 50, and no fourth request may follow it.
TEST_F(Box, TwoHundredFiftyEntriesComeInThreePagesByOffset)
{
    // The index is part of each name, so a page joined in the wrong place shows up as a wrong
    // name. Entry 7 alone is a folder, which checks that the kind is read per entry.
    for (int i = 0; i < 250; ++i)
        Mock().Add({}, QStringLiteral("f%1").arg(i), i == 7, "x");
    TCloudItem* root = Storage().RootFolder();
    ASSERT_TRUE(Storage().ListFolder(root)) << Storage().LastError().toStdString();
    ASSERT_EQ(root->SubItems()->Count(), 250);
    EXPECT_TRUE(root->SubItems()->Items(7)->IsFolder());
    EXPECT_EQ(root->SubItems()->Items(249)->Name, QStringLiteral("f249"));
    EXPECT_EQ(ToQDateTime(root->SubItems()->Items(0)->LastModified), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    const auto seen = Mock().SeenAt("/2.0/folders/");
    // The count is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Path, "/2.0/folders/0" + kBoxItems + "0");
    EXPECT_EQ(seen[1].Path, "/2.0/folders/0" + kBoxItems + "100");
    EXPECT_EQ(seen[2].Path, "/2.0/folders/0" + kBoxItems + "200");
}

// An item with an empty id and a null item both map to "0", the id of the root. Listing such an
// item therefore asks for folder 0, and an empty answer ends the paging after one request.
TEST_F(Box, AnEmptyFolderAndAnItemWithoutIdAreReadOnceAsFolderZero)
{
    TCloudItem folder;
    folder.SetIsFolder(true);
    EXPECT_EQ(Storage().GetFolderId(&folder), QStringLiteral("0"));
    EXPECT_EQ(Storage().GetFolderId(nullptr), QStringLiteral("0"));
    ASSERT_TRUE(Storage().ListFolder(&folder)) << Storage().LastError().toStdString();
    EXPECT_EQ(folder.SubItems()->Count(), 0);
    ASSERT_EQ(SeenCount("/2.0/folders/"), 1);
    EXPECT_EQ(Mock().SeenAt("/2.0/folders/").at(0).Path, "/2.0/folders/0" + kBoxItems + "0");
}

TEST_F(Box, TheAppFolderIsMadeInTheRootWithTheParentsId)
{
    TCloudItem* app = Storage().GetAppFolder();
    ASSERT_NE(app, nullptr) << Storage().LastError().toStdString();
    // The last request under this prefix is the one that creates the folder, whatever lookups came
    // before it.
    EXPECT_EQ(Mock().SeenAt("/2.0/folders").back().Body, R"({"name":"Sentrova Vault","parent":{"id":"0"}})");
    EXPECT_EQ(Mock().Find({}, QStringLiteral("Sentrova Vault"))->Id, app->Id);
    TCloudItem* inner = Storage().CreateFolder(app, QStringLiteral("Inner"));
    ASSERT_NE(inner, nullptr);
    // The second folder must carry the id the mock gave to the first one, which proves that the
    // parent is taken from the item and not fixed to the root.
    EXPECT_EQ(Mock().SeenAt("/2.0/folders").back().Body,
              ("{\"name\":\"Inner\",\"parent\":{\"id\":\"" + app->Id + "\"}}").toUtf8());
}

// A download takes two requests: the API call, which carries the token, and the content request it
// is redirected to, which must not. Otherwise the access token would reach a host that has no need
// of it.
TEST_F(Box, TheDownloadRedirectCarriesNoBearerToTheContentHost)
{
    const QString id = Mock().Add({}, QStringLiteral("db.vlte"), false, "remote content");
    TCloudItem item;
    item.Id = id;
    const QString local = Write(QStringLiteral("db.vlte"), "old");
    ASSERT_TRUE(Storage().Download(&item, local)) << Storage().LastError().toStdString();
    EXPECT_EQ(Read(local), "remote content");
    const auto api = Mock().SeenAt("/2.0/files/");
    ASSERT_EQ(api.size(), 1u);
    EXPECT_EQ(api[0].Header("Authorization"), "Bearer " + Mock().AccessToken().toUtf8());
    const auto content = Mock().SeenAt("/box-content/");
    ASSERT_EQ(content.size(), 1u);
    EXPECT_TRUE(content[0].Header("Host").startsWith("localhost"));
    // The mock's log gives an empty value for a header that was not sent.
    EXPECT_EQ(content[0].Header("Authorization"), "");
}

// The mock holds no file with this id, so the download fails. The local file must keep its old
// bytes, and the folder listing, which includes hidden files, shows that no partial download is
// left next to it.
TEST_F(Box, AFailedDownloadKeepsTheWorkingCopy)
{
    TCloudItem item;
    item.Id = QStringLiteral("404");
    const QString local = Write(QStringLiteral("db.vlte"), "working copy");
    EXPECT_FALSE(Storage().Download(&item, local));
    EXPECT_EQ(Read(local), "working copy");
    EXPECT_EQ(FilesBeside(), QStringList{"db.vlte"});
}

// The upload picks its form by looking for the local file's name among the folder's listed items.
// An unlisted name is sent as a new file with attributes, a listed one as new content for the
// existing id.
TEST_F(Box, AListedNameIsUploadedWithoutAttributesANewOneWithItsParent)
{
    TCloudItem* app = Storage().GetAppFolder();
    ASSERT_NE(app, nullptr) << Storage().LastError().toStdString();
    const QString local = Write(QStringLiteral("new.vlte"), "fresh");
    TCloudItem* created = Storage().Upload(app, local);
    ASSERT_NE(created, nullptr) << Storage().LastError().toStdString();
    const TSeenRequest fresh = Mock().SeenAt("/api/2.0/files/").at(0);
    EXPECT_EQ(fresh.Path, "/api/2.0/files/content");
    QList<QByteArray> parts = test::MultipartParts(fresh);
    // A new file needs two parts, and their order is checked by index: the attributes with name
    // and parent come before the content.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].startsWith("Content-Disposition: form-data; name=\"attributes\"\r\n\r\n"));
    EXPECT_EQ(test::PartContent(parts[0]),
              ("{\"name\":\"new.vlte\",\"parent\":{\"id\":\"" + app->Id + "\"}}").toUtf8());
    EXPECT_TRUE(parts[1].startsWith("Content-Disposition: form-data; name=\"file\"; filename=\"new.vlte\""));
    EXPECT_EQ(test::PartContent(parts[1]), "fresh");
    EXPECT_EQ(created->Name, QStringLiteral("new.vlte"));
    // The five bytes of "fresh".
    EXPECT_EQ(created->Size, 5);

    // This entry is added on the mock alone, so the connector learns of it through the listing on
    // the next line. Without that listing the upload would take the path for a new file.
    const QString listed = Mock().Add(app->Id, QStringLiteral("listed.vlte"), false, "old");
    ASSERT_TRUE(Storage().ListFolder(app));
    TCloudItem* item = app->SubItems()->FindByName(QStringLiteral("listed.vlte"));
    const QString path = Write(QStringLiteral("listed.vlte"), "updated!");
    // An update returns the same item object that the listing made, not a second one with the same
    // name.
    EXPECT_EQ(Storage().Upload(app, path), item);
    const TSeenRequest update = Mock().SeenAt("/api/2.0/files/").back();
    EXPECT_EQ(update.Path, "/api/2.0/files/" + QUrl::toPercentEncoding(listed) + "/content");
    parts = test::MultipartParts(update);
    // Name and parent stay as they are in an update, so the file part is the sole one.
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts[0].contains("name=\"file\""));
    EXPECT_EQ(item->Size, 8);
    EXPECT_EQ(Mock().Find(app->Id, QStringLiteral("listed.vlte"))->Content, "updated!");
}

// A success status without an entry tells nothing about the stored file. A new file then has no
// item to return, while an update still returns the listed item with its old fields.
TEST_F(Box, AnUploadReplyWithoutEntriesGivesNilForANewFileAndTheListedItemUnchanged)
{
    Mock().Add({}, QStringLiteral("listed.vlte"), false, "old");
    ASSERT_TRUE(Storage().ListFolder(Storage().RootFolder()));
    TCloudItem* listed = Storage().RootFolder()->SubItems()->FindByName(QStringLiteral("listed.vlte"));
    // Answers the upload requests alone. Returning nullopt lets the mock handle the rest itself.
    Mock().SetFault([](const TSeenRequest& request, int) -> std::optional<TCannedReply> {
        if (!request.Path.startsWith("/api/2.0/"))
            return std::nullopt;
        return Canned("HTTP/1.1 201 Created", R"({"total_count":0})");
    });
    EXPECT_EQ(Storage().Upload(Storage().RootFolder(), Write(QStringLiteral("new.vlte"), "n")), nullptr);
    // The error text stays empty here, so a null result from an upload does not imply that an
    // error text was set.
    EXPECT_TRUE(Storage().LastError().isEmpty());
    EXPECT_EQ(Storage().RootFolder()->SubItems()->Count(), 1);
    EXPECT_EQ(Storage().Upload(Storage().RootFolder(), Write(QStringLiteral("listed.vlte"), "longer")), listed);
    // Still the size of "old", although "longer" has six bytes, because the size is taken from the
    // reply and not from the local file.
    EXPECT_EQ(listed->Size, 3);
}

TEST_F(Box, FoldersAreDeletedWithAllTheyHoldFilesByTheirId)
{
    const QString folder = Mock().Add({}, QStringLiteral("Folder"), true);
    Mock().Add(folder, QStringLiteral("inside.vlte"), false, "x");
    const QString file = Mock().Add({}, QStringLiteral("db.vlte"), false, "x");
    ASSERT_TRUE(Storage().ListFolder(Storage().RootFolder()));
    ASSERT_TRUE(Storage().Delete(Storage().RootFolder()->SubItems()->FindByName(QStringLiteral("Folder"))))
        << Storage().LastError().toStdString();
    ASSERT_TRUE(Storage().Delete(Storage().RootFolder()->SubItems()->FindByName(QStringLiteral("db.vlte"))));
    // The folder is not empty, so the request has to ask for a recursive delete. The file below is
    // deleted by its id with no query.
    EXPECT_EQ(Mock().SeenAt("/2.0/folders/" + QUrl::toPercentEncoding(folder)).at(0).Path,
              "/2.0/folders/" + QUrl::toPercentEncoding(folder) + "?recursive=true");
    EXPECT_EQ(Mock().SeenAt("/2.0/files/").at(0).Path, "/2.0/files/" + QUrl::toPercentEncoding(file));
    // An empty mock proves that the file inside the folder went with it, though no request named
    // that file.
    EXPECT_TRUE(Mock().Entries().empty());
}

// One row of the revocation test. Where Requests is 0, Body is not compared.
struct TBoxRevokeCase
{
    const char* Name;
    const char* Access;
    const char* Refresh;
    QByteArray StatusLine; // empty: the mock's own answer
    int Requests;
    const char* Body;
    const char* LastError;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const TBoxRevokeCase& value, std::ostream* out)
{
    *out << value.Name;
}

// The test base comes from Box, so just the parameter interface is added here. TestWithParam would
// bring in a second test base.
class BoxRevocation : public Box, public testing::WithParamInterface<TBoxRevokeCase>
{};

// Both tokens are gone afterwards whether the provider accepted, refused or was not asked at all,
// so a refused revocation still signs the user out locally.
TEST_P(BoxRevocation, SendsWhatIsHeldAndEndsWithoutTokens)
{
    // Replaces the access token that the fixture put in, so that each row decides for itself what
    // is held.
    Storage().Access_Token = QString::fromLatin1(GetParam().Access);
    Storage().Refresh_Token = QString::fromLatin1(GetParam().Refresh);
    if (!GetParam().StatusLine.isEmpty())
        FailOnce("POST", "/oauth2/revoke", Canned(GetParam().StatusLine, R"({"error":"ignored"})"));
    Storage().RevokeToken();
    EXPECT_TRUE(Storage().Access_Token.isEmpty());
    EXPECT_TRUE(Storage().Refresh_Token.isEmpty());
    const auto seen = Mock().SeenAt("/oauth2/revoke");
    ASSERT_EQ(int(seen.size()), GetParam().Requests);
    if (GetParam().Requests > 0) {
        EXPECT_EQ(seen[0].Body, GetParam().Body);
        EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    }
    EXPECT_EQ(Storage().LastError(), QString::fromLatin1(GetParam().LastError));
}

// The token sent is the access token. With just a refresh token held, the request still goes out,
// but with an empty token value. In the refused case the error text is built from the status line,
// "Bad Request (400)", and the JSON body with "ignored" leaves no trace in it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxRevocation,
    testing::Values(
        TBoxRevokeCase{
            "BothTokens", "at-0", "rt-0", {}, 1, "client_id=mock-client&client_secret=mock-secret&token=at-0", ""},
        TBoxRevokeCase{
            "OnlyARefreshToken", "", "rt-0", {}, 1, "client_id=mock-client&client_secret=mock-secret&token=", ""},
        TBoxRevokeCase{"NoToken", "", "", {}, 0, "", ""},
        TBoxRevokeCase{"RefusedReadsOnlyTheStatus", "at-0", "", "HTTP/1.1 400 Bad Request", 1,
                       "client_id=mock-client&client_secret=mock-secret&token=at-0", "Bad Request (400)"}),
    [](const testing::TestParamInfo<TBoxRevokeCase>& info) { return std::string(info.param.Name); });

// Without an access token the test fails locally: the request count stays at 1 after the second
// call.
TEST_F(Box, TestsTokensAtTheUser)
{
    EXPECT_TRUE(Storage().TestTokens()) << Storage().LastError().toStdString();
    EXPECT_EQ(SeenCount("/2.0/users/me"), 1);
    Storage().Access_Token.clear();
    EXPECT_FALSE(Storage().TestTokens());
    EXPECT_EQ(SeenCount("/2.0/users/me"), 1);
}

} // namespace
} // namespace sv
