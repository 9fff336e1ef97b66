/*
 * Runs the Dropbox storage class against a mock HTTP server and checks both ends: the requests the
 * server saw, and the items, local files and error text left on the client. A test seeds the mock
 * with entries, or installs a fault handler that answers in its place, then calls the storage and
 * reads both sides. A handler that returns nullopt lets the mock answer that request itself. The
 * parameterised suites put one test body through a table of replies. Failure tests also look at
 * what survives: page one of a listing, the working copy, the token.
 */
#include "storage/cloud/DropboxStorage.h"
#include "tests/storage/cloud/CloudFixture.h"

#include <atomic>

namespace sv {
namespace {

using test::Canned;
using test::Names;
using test::TCannedReply;
using test::TSeenRequest;

// Gives each test its own storage, already holding the token that the mock hands out, so a test
// that needs another login state must change the token fields itself.
class Dropbox : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, before the mock is asked for the storage's constructor
        // argument and the token.
        CloudFixture::SetUp();
        m_dropbox = std::make_unique<TSvDropboxStorage>(Mock().Dropbox());
        m_dropbox->Access_Token = Mock().AccessToken();
    }
    TSvDropboxStorage& Storage() { return *m_dropbox; }

private:
    std::unique_ptr<TSvDropboxStorage> m_dropbox;
};

TEST_F(Dropbox, ListsTheRootPageByPageWithTheExactBodies)
{
    // Four entries lie in the root, so pages of two give two requests: B and one.vlte, then
    // two.vlte and three.vlte. The file inside B must stay out of the result, because the listing
    // isn't recursive.
    Mock().SetPageSize(2);
    const QString folder = Mock().Add({}, QStringLiteral("B"), true);
    Mock().Add({}, QStringLiteral("one.vlte"), false, "1");
    Mock().Add({}, QStringLiteral("two.vlte"), false, "22");
    Mock().Add({}, QStringLiteral("three.vlte"), false, "333");
    Mock().Add(folder, QStringLiteral("inner.vlte"), false, "4444");

    // For Dropbox the app folder is the root item itself, compared here by pointer.
    TCloudItem* root = Storage().GetAppFolder();
    ASSERT_EQ(root, Storage().RootFolder());
    ASSERT_TRUE(Storage().ListFolder(root)) << Storage().LastError().toStdString();
    // Names writes a folder as "B/" and a file as "one.vlte:1", with its size after the colon. The
    // order is that of the server's pages.
    EXPECT_EQ(Names(root), (QStringList{"B/", "one.vlte:1", "two.vlte:2", "three.vlte:3"}));
    // SeenAt matches the start of the path, so the "/continue" request is counted here too.
    const auto seen = Mock().SeenAt("/2/files/list_folder");
    ASSERT_EQ(seen.size(), 2u);
    // Compared as bytes, so member order and spacing count as well. The root is sent as an empty
    // path, not as "/".
    EXPECT_EQ(seen[0].Body, R"({"include_deleted":false,"include_non_downloadable_files":false,)"
                            R"("include_media_info":false,"include_has_explicit_shared_members":false,)"
                            R"("recursive":false,"path":""})");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].Header("Accept"), "application/json");
    EXPECT_EQ(seen[0].Header("Authorization"), "Bearer " + Mock().AccessToken().toUtf8());
    EXPECT_EQ(seen[1].Path, "/2/files/list_folder/continue");
    // Only the frame of the body is checked: the cursor is the mock's own value, and nothing but
    // the cursor may stand at either end of the object.
    EXPECT_TRUE(seen[1].Body.startsWith("{\"cursor\":\"") && seen[1].Body.endsWith("\"}"));

    // The lookup ignores case: "ONE.vlte" finds one.vlte.
    const TCloudItem* file = root->SubItems()->FindByName(QStringLiteral("ONE.vlte"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Path, QStringLiteral("/one.vlte"));
    EXPECT_TRUE(file->Id.startsWith(QStringLiteral("id:")));
    EXPECT_EQ(file->ContentHash, QStringLiteral("hash-") + file->Id);
    EXPECT_EQ(ToQDateTime(file->LastModified), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

    TCloudItem* b = root->SubItems()->FindByName(QStringLiteral("b"));
    ASSERT_TRUE(Storage().ListFolder(b));
    EXPECT_EQ(Names(b), QStringList{"inner.vlte:4"});
    // The folder was looked up as "b", yet the request carries "/B": the path comes from the item
    // as the server named it, not from the text searched for.
    EXPECT_TRUE(Mock().SeenAt("/2/files/list_folder").back().Body.endsWith(R"("path":"/B"})"));
}

// A failed listing isn't rolled back. The caller gets false, but the folder then holds the pages
// that did arrive, so the return value is the only sign that the list is incomplete.
TEST_F(Dropbox, AListingFailingOnPageTwoKeepsPageOne)
{
    Mock().SetPageSize(1);
    Mock().Add({}, QStringLiteral("a"), false, "1");
    Mock().Add({}, QStringLiteral("b"), false, "2");
    Mock().SetFault([](const TSeenRequest& request, int) -> std::optional<TCannedReply> {
        if (request.Path == "/2/files/list_folder/continue")
            return Canned("HTTP/1.1 500 Internal Server Error", {});
        return std::nullopt;
    });
    TCloudItem* root = Storage().RootFolder();
    // This child must be gone afterwards: listing drops the old children even when a later page
    // fails.
    root->SubItems()->Add()->Name = QStringLiteral("stale");
    EXPECT_FALSE(Storage().ListFolder(root));
    // The reply has no body, so the text is built from the reason phrase and the status code.
    EXPECT_EQ(Storage().LastError(), QStringLiteral("Internal Server Error (500)"));
    EXPECT_EQ(Names(root), QStringList{"a:1"});
}

TEST_F(Dropbox, AServerRepeatingItsCursorEndsTheListing)
{
    Mock().SetFault([](const TSeenRequest& request, int) -> std::optional<TCannedReply> {
        // The prefix covers both the first request and the continuations, so each page brings the
        // same cursor and claims that more follows.
        if (!request.Path.startsWith("/2/files/list_folder"))
            return std::nullopt;
        return Canned("HTTP/1.1 200 OK", R"({"entries":[{".tag":"file","name":"a","id":"id:1"}],)"
                                         R"("cursor":"same","has_more":true})");
    });
    EXPECT_FALSE(Storage().ListFolder(Storage().RootFolder()));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("The listing does not end."));
    // The first reply brings the cursor "same" and the second brings it again, which ends the
    // listing before a third request.
    EXPECT_EQ(SeenCount("/2/files/list_folder"), 2);
}

TEST_F(Dropbox, AServerCyclingThroughCursorsEndsTheListing)
{
    // Two cursors in turn would keep the listing, and its entries, growing; the 20th page ends a listing
    // that was let through.
    auto pages = std::make_shared<std::atomic<int>>(0);
    // The handler holds the counter through a shared pointer, so copies of it go on counting the
    // same pages.
    Mock().SetFault([pages](const TSeenRequest& request, int) -> std::optional<TCannedReply> {
        if (!request.Path.startsWith("/2/files/list_folder"))
            return std::nullopt;
        const int page = ++*pages;
        return Canned("HTTP/1.1 200 OK", R"({"entries":[{".tag":"file","name":"a","id":"id:1"}],"cursor":")" +
                                             QByteArray(page % 2 ? "a" : "b") + R"(","has_more":)" +
                                             (page < 20 ? "true}" : "false}"));
    });
    EXPECT_FALSE(Storage().ListFolder(Storage().RootFolder()));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("The listing does not end."));
    // The cursors come as a, b, a. The third page repeats one that is not the latest, so comparing
    // with the previous cursor alone would miss it; the storage has to remember the earlier ones
    // too.
    EXPECT_EQ(SeenCount("/2/files/list_folder"), 3);
}

TEST_F(Dropbox, TheTokenNeverFollowsARedirectToAnotherHost)
{
    // The target is the mock again under the host name "localhost". The redirect therefore reaches
    // a server whose requests can be read, while counting as another host for the client.
    const QString moved = Mock().Base(QStringLiteral("localhost")) + QStringLiteral("/moved/check/user");
    Mock().SetFault([moved](const TSeenRequest& request, int) -> std::optional<TCannedReply> {
        if (request.Path == "/2/check/user") {
            TCannedReply reply = Canned("HTTP/1.1 307 Temporary Redirect", {});
            reply.Headers.append("Location: " + moved.toUtf8());
            return reply;
        }
        if (request.Path.startsWith("/moved/"))
            return Canned("HTTP/1.1 200 OK", R"({"result":"test"})");
        return std::nullopt;
    });
    // The redirect is followed and its answer decides the result; only the token is held back.
    EXPECT_TRUE(Storage().TestTokens()) << Storage().LastError().toStdString();
    ASSERT_EQ(SeenCount("/moved/"), 1);
    EXPECT_EQ(Mock().SeenAt("/2/check/user").at(0).Header("Authorization"), "Bearer " + Mock().AccessToken().toUtf8());
    // An empty string stands for a header that was not sent.
    EXPECT_EQ(Mock().SeenAt("/moved/").at(0).Header("Authorization"), "");
}

// A default-made item is not a folder. That item and a null pointer are both turned down before a
// request goes out.
TEST_F(Dropbox, ListingNeedsAFolderItem)
{
    TCloudItem file;
    EXPECT_FALSE(Storage().ListFolder(&file));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("Invalid folder item."));
    EXPECT_FALSE(Storage().ListFolder(nullptr));
    EXPECT_TRUE(Mock().Seen().empty());
}

// One reply to the token check and the outcome expected from it. Name becomes the end of the
// test's name, so it must be unique and hold only letters, digits and underscores. Text is
// compared only when Succeeds is false.
struct TErrorCase
{
    const char* Name;
    QByteArray StatusLine;
    QByteArray Body;
    bool Succeeds;
    const char* Text;
};

// Joins the Dropbox fixture with a parameter, so the table tests get the same set-up as the plain
// ones.
class DropboxErrors : public Dropbox, public testing::WithParamInterface<TErrorCase>
{};

TEST_P(DropboxErrors, TheResponseCheckGivesTheProvidersText)
{
    Mock().SetFault([](const TSeenRequest&, int) -> std::optional<TCannedReply> {
        return Canned(GetParam().StatusLine, GetParam().Body);
    });
    Storage().Access_Token = QStringLiteral("token");
    EXPECT_EQ(Storage().TestTokens(), GetParam().Succeeds);
    if (!GetParam().Succeeds)
        EXPECT_EQ(Storage().LastError(), QString::fromUtf8(GetParam().Text));
    EXPECT_EQ(Mock().SeenAt("/2/check/user").at(0).Body, R"({"query":"test"})");
    // A refused check, even a 401, leaves the token in place; dropping it is up to the caller.
    EXPECT_EQ(Storage().Access_Token, QStringLiteral("token"));
}

// The cases fix the order in which error text is chosen: error_description, then error_summary,
// then the message inside an error object or the error string itself. A body with none of these is
// given back as it came, and an empty one falls back to the reason phrase and code. Success ends
// at status 399.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DropboxErrors,
    testing::Values(
        TErrorCase{"Status399IsSuccess", "HTTP/1.1 399 Odd", "{}", true, ""},
        TErrorCase{"Status400IsFailure", "HTTP/1.1 400 Bad Request", "plain words", false, "plain words"},
        TErrorCase{"NoBody", "HTTP/1.1 503 Service Unavailable", "", false, "Service Unavailable (503)"},
        TErrorCase{"DescriptionFirst", "HTTP/1.1 400 Bad Request",
                   R"({"error":"e","error_summary":"s","error_description":"d"})", false, "d"},
        TErrorCase{"SummaryBeforeError", "HTTP/1.1 409 Conflict", R"({"error":"e","error_summary":"path/x/"})", false,
                   "path/x/"},
        TErrorCase{"ErrorMessage", "HTTP/1.1 401 Unauthorized", R"({"error":{"code":401,"message":"Bad token"}})",
                   false, "Bad token"},
        TErrorCase{"ErrorText", "HTTP/1.1 400 Bad Request", R"({"error":"invalid_request"})", false, "invalid_request"},
        TErrorCase{"JsonWithoutKnownMembers", "HTTP/1.1 400 Bad Request", R"({"other":1})", false, R"({"other":1})"},
        TErrorCase{"JsonArray", "HTTP/1.1 400 Bad Request", R"([1,2])", false, "[1,2]"}),
    [](const testing::TestParamInfo<TErrorCase>& info) { return std::string(info.param.Name); });

TEST_F(Dropbox, TestTokensWithoutATokenSendsNothing)
{
    Storage().Access_Token.clear();
    EXPECT_FALSE(Storage().TestTokens());
    EXPECT_TRUE(Mock().Seen().empty());
}

TEST_F(Dropbox, AListingBodyAbove16MiBIsRefused)
{
    // The body is 17 MiB of blanks, one MiB over the bound. It holds no JSON either, so the
    // expected message shows that size, not parsing, is what turns it down.
    Mock().SetFault([](const TSeenRequest&, int) -> std::optional<TCannedReply> {
        return Canned("HTTP/1.1 200 OK", QByteArray(17 * 1024 * 1024, ' '));
    });
    EXPECT_FALSE(Storage().ListFolder(Storage().RootFolder()));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("The answer is too large."));
}

// Creation addresses the new folder by its path, built from the parent's path and the name, while
// deletion uses the identifier.
TEST_F(Dropbox, CreatesFoldersAndDeletesByIdentifier)
{
    TCloudItem* created = Storage().CreateFolder(Storage().RootFolder(), QStringLiteral("New"));
    ASSERT_NE(created, nullptr) << Storage().LastError().toStdString();
    EXPECT_TRUE(created->IsFolder());
    EXPECT_EQ(created->Path, QStringLiteral("/New"));
    EXPECT_EQ(Mock().SeenAt("/2/files/create_folder_v2").at(0).Body, R"({"path":"/New","autorename":false})");
    TCloudItem* inner = Storage().CreateFolder(created, QStringLiteral("Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Mock().SeenAt("/2/files/create_folder_v2").at(1).Body, R"({"path":"/New/Inner","autorename":false})");

    // The item object outlives its deletion on the server: its Id is read on the next line and it
    // is passed to Delete again below.
    ASSERT_TRUE(Storage().Delete(inner));
    EXPECT_EQ(Mock().SeenAt("/2/files/delete_v2").at(0).Body, ("{\"path\":\"" + inner->Id + "\"}").toUtf8());
    EXPECT_FALSE(Mock().Find(created->Id, QStringLiteral("Inner")).has_value());
    // The second attempt is sent as well, and the refusal carries the server's own error summary.
    EXPECT_FALSE(Storage().Delete(inner));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("path/not_found/.."));
}

TEST_F(Dropbox, AFolderCreationWithoutMetadataGivesNothingWithoutAMessage)
{
    Mock().SetFault(
        [](const TSeenRequest&, int) -> std::optional<TCannedReply> { return Canned("HTTP/1.1 200 OK", "{}"); });
    // A success status isn't enough: without metadata in the reply there is no item, and the
    // parent's list gets no half-filled entry.
    EXPECT_EQ(Storage().CreateFolder(Storage().RootFolder(), QStringLiteral("X")), nullptr);
    EXPECT_EQ(Storage().RootFolder()->SubItems()->Count(), 0);
}

TEST_F(Dropbox, UploadsByPathInPureAsciiAndUpdatesAListedItem)
{
    const QString name = QStringLiteral("a b#c%d \u00e4\U0001F600.vlte");
    const QString local = Write(name, "first");
    TCloudItem* root = Storage().RootFolder();
    TCloudItem* item = Storage().Upload(root, local);
    ASSERT_NE(item, nullptr) << Storage().LastError().toStdString();
    EXPECT_EQ(item->Name, name);
    const QByteArray argument = Mock().SeenAt("/2/files/upload").at(0).Header("Dropbox-API-Arg");
    EXPECT_EQ(argument, "{\"path\":\"/a b#c%d \\u00e4\\ud83d\\ude00.vlte\",\"mode\":\"overwrite\","
                        "\"autorename\":false,\"mute\":false}");
    EXPECT_EQ(Mock().SeenAt("/2/files/upload").at(0).Header("Content-Type"), "application/octet-stream");
    ASSERT_TRUE(Mock().Find({}, name).has_value());
    EXPECT_EQ(Mock().Find({}, name)->Content, "first");

    // Writes the same local file again, so the second upload meets a name that is already listed.
    Write(name, "second, longer");
    TCloudItem* again = Storage().Upload(root, local);
    // The listed item is updated in place, which keeps pointers to it valid and avoids a
    // duplicate. Its size becomes 14, the length of "second, longer".
    EXPECT_EQ(again, item);
    EXPECT_EQ(root->SubItems()->Count(), 1);
    EXPECT_EQ(item->Size, 14);
    EXPECT_EQ(Mock().Find({}, name)->Content, "second, longer");
}

TEST_F(Dropbox, DownloadsByIdentifierIntoTheWorkingCopy)
{
    Mock().Add({}, QStringLiteral("db.vlte"), false, "remote content");
    ASSERT_TRUE(Storage().ListFolder(Storage().RootFolder()));
    TCloudItem* item = Storage().RootFolder()->SubItems()->FindByName(QStringLiteral("db.vlte"));
    // The old file is there to be replaced; the download must leave the remote bytes only.
    const QString local = Write(QStringLiteral("db.vlte"), "old");
    ASSERT_TRUE(Storage().Download(item, local)) << Storage().LastError().toStdString();
    EXPECT_EQ(Read(local), "remote content");
    const TSeenRequest request = Mock().SeenAt("/2/files/download").at(0);
    EXPECT_EQ(request.Header("Dropbox-API-Arg"), ("{\"path\":\"" + item->Id + "\"}").toUtf8());
    // Neither a content type nor the JSON Accept header of the listing calls belongs on a
    // download, whose answer is the raw file.
    EXPECT_EQ(request.Header("Content-Type"), "");
    EXPECT_NE(request.Header("Accept"), "application/json");

    TCloudItem folder;
    folder.SetIsFolder(true);
    EXPECT_FALSE(Storage().Download(&folder, local));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("Cannot download a folder."));
}

// One way for a download to fail. An empty StatusLine leaves the answer to the mock, so the
// failure must then come from Abort. Existing says whether a working copy is there beforehand, and
// CutAfter is -1 throughout this table, for a reply sent whole.
struct TDownloadFailure
{
    const char* Name;
    bool Abort;
    QByteArray StatusLine;
    QByteArray Body;
    qint64 CutAfter;
    bool Existing;
    const char* Text;
};

class DropboxDownloadFailures : public Dropbox, public testing::WithParamInterface<TDownloadFailure>
{};

TEST_P(DropboxDownloadFailures, LeaveTheWorkingCopyAsItWasAndNoOtherFile)
{
    const QString id = Mock().Add({}, QStringLiteral("db.vlte"), false, QByteArray(256 * 1024, 'r'));
    Mock().SetFault([](const TSeenRequest& request, int) -> std::optional<TCannedReply> {
        if (request.Path != "/2/files/download" || GetParam().StatusLine.isEmpty())
            return std::nullopt;
        TCannedReply reply = Canned(GetParam().StatusLine, GetParam().Body);
        reply.CutAfter = GetParam().CutAfter;
        return reply;
    });
    // Built by hand without a listing: the identifier is all the download needs from the item.
    TCloudItem item;
    item.Id = id;
    const QString local = FileIn(QStringLiteral("db.vlte"));
    if (GetParam().Existing)
        Write(QStringLiteral("db.vlte"), "working copy");
    int reports = 0;
    if (GetParam().Abort)
        Storage().OnDataTransfer = [&](TSvCloudStorage* sender, qint64, qint64, bool& abort) {
            EXPECT_EQ(sender, &Storage());
            // Asks to stop at the first progress report, since the count is then already 1.
            abort = ++reports >= 1;
        };
    EXPECT_FALSE(Storage().Download(&item, local));
    EXPECT_EQ(Storage().LastError(), QString::fromUtf8(GetParam().Text));
    if (GetParam().Existing) {
        EXPECT_EQ(Read(local), "working copy");
        // The folder holds the working copy alone, so no partly written file is left next to it.
        EXPECT_EQ(FilesBeside(), QStringList{"db.vlte"});
    } else {
        // With no file beforehand, a failed download must not leave a new one, not even an empty
        // one.
        EXPECT_TRUE(FilesBeside().isEmpty()) << FilesBeside().join(QLatin1Char(',')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropboxDownloadFailures,
    testing::Values(TDownloadFailure{"Aborted", true, {}, {}, -1, true, "Transfer aborted by user."},
                    TDownloadFailure{"HttpErrorWithBody", false, "HTTP/1.1 409 Conflict",
                                     R"({"error_summary":"path/not_found/"})", -1, true, "path/not_found/"},
                    TDownloadFailure{"NewFileNotFound", false, "HTTP/1.1 404 Not Found", "", -1, false,
                                     "Not Found (404)"},
                    TDownloadFailure{"NewFileAborted", true, {}, {}, -1, false, "Transfer aborted by user."}),
    [](const testing::TestParamInfo<TDownloadFailure>& info) { return std::string(info.param.Name); });

TEST_F(Dropbox, ACutOffDownloadKeepsTheWorkingCopy)
{
    Mock().SetFault([](const TSeenRequest& request, int) -> std::optional<TCannedReply> {
        if (request.Path != "/2/files/download")
            return std::nullopt;
        TCannedReply reply = Canned("HTTP/1.1 200 OK", QByteArray(4096, 'x'));
        // The status is 200 and only 100 of 4096 bytes arrive, so the failure shows in the
        // transfer itself, not in the status.
        reply.CutAfter = 100;
        return reply;
    });
    TCloudItem item;
    item.Id = QStringLiteral("id:9");
    const QString local = Write(QStringLiteral("db.vlte"), "working copy");
    EXPECT_FALSE(Storage().Download(&item, local));
    // Only the presence of a message is checked here, not its wording.
    EXPECT_FALSE(Storage().LastError().isEmpty());
    EXPECT_EQ(Read(local), "working copy");
    EXPECT_EQ(FilesBeside(), QStringList{"db.vlte"});
}

// Signing out must work locally whatever the server says, so both rounds end with empty tokens.
TEST_F(Dropbox, RevocationClearsTheTokensEvenWhenItFails)
{
    Storage().Refresh_Token = QStringLiteral("r");
    Storage().Token_Expires = 5;
    Storage().RevokeToken();
    EXPECT_TRUE(Storage().Access_Token.isEmpty());
    EXPECT_TRUE(Storage().Refresh_Token.isEmpty());
    EXPECT_EQ(Storage().Token_Expires, 0);
    const TSeenRequest revoke = Mock().SeenAt("/2/auth/token/revoke").at(0);
    EXPECT_EQ(revoke.Method, "POST");
    EXPECT_EQ(revoke.Header("Content-Type"), "");
    EXPECT_EQ(revoke.Body, "");

    // The second round uses a token the mock rejects. The server's text stays in LastError, yet
    // both tokens are cleared all the same.
    Storage().Access_Token = QStringLiteral("no longer valid");
    Storage().Refresh_Token = QStringLiteral("r");
    Storage().RevokeToken();
    EXPECT_EQ(Storage().LastError(), QStringLiteral("invalid_access_token/.."));
    EXPECT_TRUE(Storage().Access_Token.isEmpty());
    EXPECT_TRUE(Storage().Refresh_Token.isEmpty());
    EXPECT_FALSE(Storage().LoggedIn());
}

} // namespace
} // namespace sv
