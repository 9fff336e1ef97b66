/*
 * Checks the Google Drive storage against the same kind of mock server, with most of the weight on
 * what differs when items are addressed by identifier: query escaping, page tokens, the app
 * folder, and uploads that either create or replace. Tests seed entries or install a fault
 * handler, call the storage, then compare the recorded requests with the item tree and the local
 * files. The app folder is found or made on first use and then kept, so the order of calls and the
 * request counts matter in those tests.
 */
#include "storage/cloud/GoogleDriveStorage.h"
#include "storage/signin/OAuthRedirect.h"
#include "tests/storage/cloud/CloudFixture.h"

#include <QUrl>

#include <atomic>

namespace sv {
namespace {

using test::TCannedReply;
using test::TSeenRequest;

// Each test gets a new storage that already holds the mock's token.
class GoogleDrive : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        m_google = std::make_unique<TSvGoogleDriveStorage>(Mock().Google());
        m_google->Access_Token = Mock().AccessToken();
    }
    TSvGoogleDriveStorage& Storage() { return *m_google; }
    // The decoded query values of a listing request.
    static QString QueryValue(const TSeenRequest& request, const QString& name)
    {
        // The request path goes through the parser for redirect parameters, and the value found is
        // then form-decoded, so "+" reads as a space and "%27" as a quote.
        return FormDecode(RedirectValue(ParseRedirectParameters(QString::fromUtf8(request.Path)), name));
    }

private:
    std::unique_ptr<TSvGoogleDriveStorage> m_google;
};

TEST_F(GoogleDrive, ListsByParentIdentifierFollowingThePageToken)
{
    // Five entries in pages of two make three requests, the last page holding Folder2 alone.
    Mock().SetPageSize(2);
    Mock().Add({}, QStringLiteral("Folder"), true);
    Mock().Add({}, QStringLiteral("a.vlte"), false, "1");
    // A Google document comes without content. It is listed as a file of size 0, not skipped.
    Mock().Add({}, QStringLiteral("Doc"), false, {}, QStringLiteral("application/vnd.google-apps.document"));
    Mock().Add({}, QStringLiteral("c.vlte"), false, "333");
    // The folder type is matched without regard to case, so this one must still be listed as a
    // folder.
    Mock().Add({}, QStringLiteral("Folder2"), false, {}, QStringLiteral("application/vnd.google-apps.FOLDER"));

    TCloudItem* root = Storage().RootFolder();
    ASSERT_TRUE(Storage().ListFolder(root)) << Storage().LastError().toStdString();
    QStringList names;
    for (int at = 0; at < root->SubItems()->Count(); ++at)
        names << root->SubItems()->Items(at)->Name + (root->SubItems()->Items(at)->IsFolder() ? "/" : "");
    EXPECT_EQ(names, (QStringList{"Folder/", "a.vlte", "Doc", "c.vlte", "Folder2"}));
    EXPECT_EQ(root->SubItems()->FindByName(QStringLiteral("c.vlte"))->Size, 3);
    EXPECT_EQ(root->SubItems()->FindByName(QStringLiteral("Doc"))->Size, 0);

    const auto seen = Mock().SeenAt("/drive/v3/files?");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].Path.startsWith("/drive/v3/files?q=%27root%27+in+parents+and+trashed%3Dfalse&fields="
                                        "nextPageToken%2Cfiles%28id%2Cname%2CmimeType%2Csize%2CmodifiedTime%29"
                                        "&pageSize=100"))
        << seen[0].Path.toStdString();
    EXPECT_FALSE(seen[0].Path.contains("pageToken="));
    // The token holds a space, a plus and a slash. Sent unencoded, its "+" would come back as a
    // space, so an exact match shows that it was encoded.
    EXPECT_EQ(QueryValue(seen[1], QStringLiteral("pageToken")), QStringLiteral("p2 +/"));
    EXPECT_EQ(QueryValue(seen[2], QStringLiteral("pageToken")), QStringLiteral("p4 +/"));
    EXPECT_EQ(seen[0].Method, "GET");
}

TEST_F(GoogleDrive, AServerCyclingThroughPageTokensEndsTheListing)
{
    // The 20th page ends a listing that was let through.
    auto pages = std::make_shared<std::atomic<int>>(0);
    Mock().SetFault([pages](const TSeenRequest& request, int) -> std::optional<TCannedReply> {
        if (!request.Path.startsWith("/drive/v3/files?"))
            return std::nullopt;
        // Odd pages point to p and even ones to q, while page 20 gives an empty token, which means
        // no further page.
        const int page = ++*pages;
        TCannedReply reply;
        reply.Body = R"({"files":[{"id":"f1","name":"a"}],"nextPageToken":")" +
                     QByteArray(page >= 20 ? ""
                                : page % 2 ? "p"
                                           : "q") +
                     "\"}";
        return reply;
    });
    EXPECT_FALSE(Storage().ListFolder(Storage().RootFolder()));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("The listing does not end."));
    // The tokens run p, q, p, and the third reply brings back one already seen, so the listing
    // stops there.
    EXPECT_EQ(SeenCount("/drive/v3/files?"), 3);
}

TEST_F(GoogleDrive, FolderIdentifiersAreEncodedAndEscapedInTheQuery)
{
    TCloudItem folder;
    folder.SetIsFolder(true);
    // A folder without an identifier, like a null one, stands for the root of the drive.
    EXPECT_EQ(Storage().GetFolderId(&folder), QStringLiteral("root"));
    EXPECT_EQ(Storage().GetFolderId(nullptr), QStringLiteral("root"));
    // Two layers apply to this identifier. Inside the quoted query term, the quote and the
    // backslash each get a backslash in front; the whole term is then URL-encoded, so that "&"
    // doesn't end the parameter. Escaping the quote before the backslash would double the
    // backslash just added.
    folder.Id = QStringLiteral("it's\\x&y");
    ASSERT_TRUE(Storage().ListFolder(&folder)) << Storage().LastError().toStdString();
    EXPECT_EQ(QueryValue(Mock().SeenAt("/drive/v3/files?").at(0), QStringLiteral("q")),
              QStringLiteral("'it\\'s\\\\x&y' in parents and trashed=false"));
}

TEST_F(GoogleDrive, AListingFailingOnPageTwoKeepsPageOne)
{
    Mock().SetPageSize(1);
    Mock().Add({}, QStringLiteral("a"), false, "1");
    Mock().Add({}, QStringLiteral("b"), false, "2");
    Mock().SetFault([](const TSeenRequest& request, int) -> std::optional<TCannedReply> {
        // Only follow-up requests carry a page token, so the first page still comes from the mock.
        if (!request.Path.contains("pageToken="))
            return std::nullopt;
        TCannedReply reply;
        reply.StatusLine = "HTTP/1.1 403 Forbidden";
        reply.Body = R"({"error":{"code":403,"message":"Rate limit exceeded"}})";
        return reply;
    });
    EXPECT_FALSE(Storage().ListFolder(Storage().RootFolder()));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("Rate limit exceeded"));
    // The file from page one stays listed although the call returned false.
    ASSERT_EQ(Storage().RootFolder()->SubItems()->Count(), 1);
    EXPECT_EQ(Storage().RootFolder()->SubItems()->Items(0)->Name, QStringLiteral("a"));
}

TEST_F(GoogleDrive, TheAppFolderIsAdoptedIgnoringCaseOrMade)
{
    // Differs from the app folder's own name in case only. It must be adopted, as making another
    // would split the stored files over two folders.
    const QString existing = Mock().Add({}, QStringLiteral("SENTROVA vault"), true);
    TCloudItem* app = Storage().GetAppFolder();
    ASSERT_NE(app, nullptr) << Storage().LastError().toStdString();
    EXPECT_EQ(app->Id, existing);
    EXPECT_EQ(Storage().GetAppFolder(), app);
    // The prefix counts listings and creations alike. One request in all means that nothing was
    // created and that the second GetAppFolder call was answered from memory.
    EXPECT_EQ(SeenCount("/drive/v3/files"), 1);
    EXPECT_NO_THROW(Storage().RefreshAppFolder());
}

TEST_F(GoogleDrive, AMissingAppFolderIsMadeInTheRootAndAFailureIsNotKept)
{
    // Shared with the handler, so the test can switch the server from failing to working halfway
    // through.
    auto failing = std::make_shared<std::atomic<bool>>(true);
    Mock().SetFault([failing](const TSeenRequest&, int) -> std::optional<TCannedReply> {
        if (!*failing)
            return std::nullopt;
        TCannedReply reply;
        reply.StatusLine = "HTTP/1.1 500 Internal Server Error";
        return reply;
    });
    EXPECT_EQ(Storage().GetAppFolder(), nullptr);
    EXPECT_EQ(Storage().LastError(), QStringLiteral("Internal Server Error (500)"));
    // The same failure is reported in two ways: GetAppFolder returns null and sets LastError,
    // while RefreshAppFolder throws with that text.
    try {
        Storage().RefreshAppFolder();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Internal Server Error (500)"));
    }

    *failing = false;
    // The earlier null result was not remembered, so this call asks the server again, finds no
    // such folder and makes one.
    TCloudItem* app = Storage().GetAppFolder();
    ASSERT_NE(app, nullptr) << Storage().LastError().toStdString();
    EXPECT_EQ(app->Name, QStringLiteral("Sentrova Vault"));
    EXPECT_TRUE(app->IsFolder());
    EXPECT_EQ(Storage().RootFolder()->SubItems()->FindByName(QStringLiteral("Sentrova Vault")), app);
    // Listings match this prefix too; the creation is the last request because it follows the
    // search.
    const auto created = Mock().SeenAt("/drive/v3/files").back();
    EXPECT_EQ(created.Method, "POST");
    EXPECT_EQ(created.Body,
              R"({"name":"Sentrova Vault","mimeType":"application/vnd.google-apps.folder","parents":["root"]})");
    ASSERT_TRUE(Mock().Find({}, QStringLiteral("Sentrova Vault")).has_value());
    EXPECT_NO_THROW(Storage().RefreshAppFolder());
}

TEST_F(GoogleDrive, UploadsANewNameAsMultipartAndAListedOneByPatch)
{
    const QString folderId = Mock().Add({}, QStringLiteral("Sentrova Vault"), true);
    TCloudItem* app = Storage().GetAppFolder();
    ASSERT_NE(app, nullptr);
    const QString name = QStringLiteral("a b#c%d.vlte");
    const QString local = Write(name, "first bytes");
    // The name isn't listed in the folder yet, so this is a multipart POST that carries the name
    // and parent as JSON along with the 11 bytes of content.
    TCloudItem* item = Storage().Upload(app, local);
    ASSERT_NE(item, nullptr) << Storage().LastError().toStdString();
    EXPECT_EQ(item->Name, name);
    EXPECT_EQ(item->Size, 11);
    const TSeenRequest post = Mock().SeenAt("/upload/drive/v3/files?uploadType=multipart").at(0);
    EXPECT_TRUE(post.Header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(post.Body.contains(("{\"name\":\"a b#c%d.vlte\",\"parents\":[\"" + folderId + "\"]}").toUtf8()));
    EXPECT_NE(post.Header("Accept"), "application/json");
    ASSERT_TRUE(Mock().Find(folderId, name).has_value());
    EXPECT_EQ(Mock().Find(folderId, name)->Content, "first bytes");

    Write(name, "second");
    // Now the name is listed, so the content goes by PATCH to the existing identifier. Drive
    // allows several files of one name in a folder, and a second POST would add another instead of
    // replacing this one.
    EXPECT_EQ(Storage().Upload(app, local), item);
    EXPECT_EQ(app->SubItems()->Count(), 1);
    // The slash at the end picks out requests for a single file and passes over the multipart
    // POST, whose path goes on with "?".
    const TSeenRequest patch = Mock().SeenAt("/upload/drive/v3/files/").at(0);
    EXPECT_EQ(patch.Method, "PATCH");
    EXPECT_EQ(patch.Path, "/upload/drive/v3/files/" + QUrl::toPercentEncoding(item->Id) + "?uploadType=media");
    EXPECT_EQ(patch.Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(patch.Body, "second");
    EXPECT_EQ(Mock().Find(folderId, name)->Content, "second");
    EXPECT_EQ(item->Size, 6);
}

TEST_F(GoogleDrive, DownloadsAndDeletesByEncodedIdentifier)
{
    const QString id = Mock().Add({}, QStringLiteral("db.vlte"), false, "drive content");
    ASSERT_TRUE(Storage().ListFolder(Storage().RootFolder()));
    TCloudItem* item = Storage().RootFolder()->SubItems()->FindByName(QStringLiteral("db.vlte"));
    const QString local = FileIn(QStringLiteral("db.vlte"));
    qint64 last = 0;
    // Keeps the latest progress value, which must end at 13, the full length of "drive content".
    Storage().OnDataTransfer = [&](TSvCloudStorage*, qint64, qint64 done, bool&) { last = done; };
    ASSERT_TRUE(Storage().Download(item, local)) << Storage().LastError().toStdString();
    EXPECT_EQ(Read(local), "drive content");
    EXPECT_EQ(last, 13);
    // The colon in the identifier "id:1" is sent as %3A.
    EXPECT_EQ(Mock().SeenAt("/drive/v3/files/").at(0).Path, "/drive/v3/files/id%3A1?alt=media");

    ASSERT_TRUE(Storage().Delete(item));
    EXPECT_EQ(Mock().SeenAt("/drive/v3/files/").back().Method, "DELETE");
    EXPECT_TRUE(Mock().Entries().empty());
    // The item object is still usable after Delete, but the server no longer knows its identifier.
    // The failed download gives the server's message and leaves the earlier local copy untouched.
    EXPECT_FALSE(Storage().Download(item, local));
    EXPECT_EQ(Storage().LastError(), QStringLiteral("File not found: ") + id + QStringLiteral("."));
    EXPECT_EQ(Read(local), "drive content");
    EXPECT_EQ(FilesBeside(), QStringList{"db.vlte"});
}

TEST_F(GoogleDrive, RevocationSendsNothingAndTestTokensAsksAbout)
{
    EXPECT_TRUE(Storage().TestTokens());
    EXPECT_EQ(Mock().Seen().at(0).Path, "/drive/v3/about/?fields=user");
    Storage().Refresh_Token = QStringLiteral("r");
    // Unlike the Dropbox storage, this one only clears its tokens: the request count stays at 1.
    Storage().RevokeToken();
    EXPECT_TRUE(Storage().Access_Token.isEmpty());
    EXPECT_TRUE(Storage().Refresh_Token.isEmpty());
    EXPECT_EQ(Mock().Seen().size(), 1u);
    // Without a token the check fails before anything is sent, so the count still doesn't move.
    EXPECT_FALSE(Storage().TestTokens());
    EXPECT_EQ(Mock().Seen().size(), 1u);
}

} // namespace
} // namespace sv
