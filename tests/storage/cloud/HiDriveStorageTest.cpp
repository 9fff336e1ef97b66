/*
 * Runs the HiDrive connector against a mock server and checks both the requests it sends and the
 * item tree it builds from the replies. A test drives Storage() and then asks Mock() which
 * requests arrived and which entries the server now holds. The root has no id until its first
 * listing, so tests that upload into it list it beforehand. That listing also fills the local
 * items by which an upload later chooses between replacing a file and creating one.
 */
#include "storage/cloud/HiDriveStorage.h"
#include "tests/storage/cloud/CloudFixture.h"

#include <QUrl>

namespace sv {
namespace {

using test::Canned;
using test::Names;
using test::TCannedReply;
using test::TCloudMock;
using test::TSeenRequest;

// Compared byte for byte with the end of the request path, so the order of the fields and the
// unescaped commas and dots both count.
const QByteArray kHiDriveFieldList =
    "name,id,path,type,size,mtime,members.name,members.id,members.type,members.size,members.mtime";

class HiDrive : public test::ConnectorFixture<TSvHiDriveStorage, &TCloudMock::HiDrive>
{
protected:
    // Ids travel as query values, so the expected paths need the escaped form, while
    // RootFolder()->Id is compared with the raw one.
    static QByteArray Home() { return QUrl::toPercentEncoding(QString::fromLatin1(TCloudMock::kHiDriveHome)); }
};

TEST_F(HiDrive, TheRootsIdIsLearntAtItsFirstListingAndTheAppFolderMadeWithIt)
{
    EXPECT_TRUE(Storage().RootFolder()->Id.isEmpty());
    // An unrelated folder makes the listing non-empty, so the app folder is created because its
    // name is missing, not because the root has no children.
    Mock().Add({}, QStringLiteral("other"), true);
    TCloudItem* app = Storage().GetAppFolder();
    ASSERT_NE(app, nullptr) << Storage().LastError().toStdString();
    EXPECT_EQ(Storage().RootFolder()->Id, QString::fromLatin1(TCloudMock::kHiDriveHome));
    // The root is listed through its fixed "home" path, the only one usable before its id is
    // known; calls that name a folder by pid start with "/2.1/dir?" and are counted separately
    // below.
    const auto listing = Mock().SeenAt("/2.1/dir/home");
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0].Path, "/2.1/dir/home?fields=" + kHiDriveFieldList);
    const auto made = Mock().SeenAt("/2.1/dir?");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Method, "POST");
    EXPECT_EQ(made[0].Path, "/2.1/dir?pid=" + Home() + "&path=Sentrova%20Vault");
    EXPECT_EQ(made[0].Body, "");
    EXPECT_EQ(app->Name, QStringLiteral("Sentrova Vault"));
    EXPECT_EQ(Mock().Find({}, QStringLiteral("Sentrova Vault"))->Id, app->Id);

    // The new folder already carries the id from the creation reply, so its listing goes by pid
    // with the same field list.
    ASSERT_TRUE(Storage().ListFolder(app));
    EXPECT_EQ(Mock().SeenAt("/2.1/dir?").back().Path,
              "/2.1/dir?pid=" + QUrl::toPercentEncoding(app->Id) + "&fields=" + kHiDriveFieldList);
    EXPECT_EQ(Mock().SeenAt("/2.1/dir?").back().Method, "GET");
}

TEST_F(HiDrive, AFolderMadeBeforeAnyListingOfTheRootHasNoParent)
{
    // Without a prior listing the root's id is empty, so pid goes out empty, the request fails and
    // no item is returned.
    EXPECT_EQ(Storage().CreateFolder(Storage().RootFolder(), QStringLiteral("x")), nullptr);
    EXPECT_EQ(Mock().SeenAt("/2.1/dir?").at(0).Path, "/2.1/dir?pid=&path=x");
}

TEST_F(HiDrive, OneReplyGivesDecodedNamesAndTimesInSecondsSince1970)
{
    // Each member tests one irregularity: an mtime of 0, a missing mtime with a size beyond 32
    // bits, an upper-case type with an unreadable mtime, and a missing size.
    FailOnce("GET", "/2.1/dir/home", Canned("HTTP/1.1 200 OK", R"({"id":"b1","members":[
                 {"id":"1","name":"a+b.vlte","type":"file","size":5,"mtime":0},
                 {"id":"2","name":"c%20d%23.vlte","type":"file","size":3000000000},
                 {"id":"3","name":"Folder","type":"DIR","mtime":"soon"},
                 {"id":"4","name":"e.vlte","type":"file","mtime":1715000000}]})"));
    TCloudItem* root = Storage().RootFolder();
    ASSERT_TRUE(Storage().ListFolder(root)) << Storage().LastError().toStdString();
    // Names are form-decoded: "a+b" becomes "a b" and "c%20d%23" becomes "c d#". "DIR" still makes
    // a folder, and a file without a size counts as 0 bytes.
    EXPECT_EQ(Names(root), (QStringList{"a b.vlte:5", "c d#.vlte:3000000000", "Folder/", "e.vlte:0"}));
    const TDateTime epoch = FromQDateTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    EXPECT_EQ(root->SubItems()->Items(0)->LastModified, epoch);
    // A missing mtime leaves the date at 0, whereas the unreadable "soon" on the next item is
    // taken as 0 seconds and so gives the epoch.
    EXPECT_EQ(root->SubItems()->Items(1)->LastModified, 0);
    EXPECT_EQ(root->SubItems()->Items(2)->LastModified, epoch);
    // 1715000000 is 19849 whole days after the epoch plus 46400 seconds, which is 12:53:20 on 6
    // May 2024.
    EXPECT_EQ(ToQDateTime(root->SubItems()->Items(3)->LastModified), QDateTime(QDate(2024, 5, 6), QTime(12, 53, 20)));
    EXPECT_EQ(root->Id, QStringLiteral("b1"));
    // Members and their details come with the one listing reply; no request per item follows.
    EXPECT_EQ(SeenCount("/2.1/"), 1);
}

TEST_F(HiDrive, AListedNameIsPutANewOnePostedEvenWhenItHasAppearedSince)
{
    // The listing gives the root the id that the upload sends as dir_id.
    ASSERT_TRUE(Storage().ListFolder(Storage().RootFolder()));
    const QString local = Write(QStringLiteral("db.vlte"), "first");
    TCloudItem* item = Storage().Upload(Storage().RootFolder(), local);
    ASSERT_NE(item, nullptr) << Storage().LastError().toStdString();
    auto seen = Mock().SeenAt("/2.1/file?");
    EXPECT_EQ(seen.at(0).Method, "POST");
    EXPECT_EQ(seen.at(0).Path, "/2.1/file?dir_id=" + Home() + "&name=db.vlte");
    EXPECT_EQ(seen.at(0).Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(seen.at(0).Body, "first");

    Write(QStringLiteral("db.vlte"), "second!");
    // The first upload left its item under the root, so the name is found, PUT replaces the
    // content and the same item object is updated rather than a second one added.
    EXPECT_EQ(Storage().Upload(Storage().RootFolder(), local), item);
    EXPECT_EQ(Mock().SeenAt("/2.1/file?").back().Method, "PUT");
    EXPECT_EQ(item->Size, 7);
    EXPECT_EQ(Mock().Find({}, QStringLiteral("db.vlte"))->Content, "second!");

    // A file that appeared after the listing is still posted as new; the server refuses it.
    Mock().Add({}, QStringLiteral("late.vlte"), false, "theirs");
    EXPECT_EQ(Storage().Upload(Storage().RootFolder(), Write(QStringLiteral("late.vlte"), "mine")), nullptr);
    EXPECT_EQ(Mock().SeenAt("/2.1/file?").back().Method, "POST");
    EXPECT_EQ(Mock().Find({}, QStringLiteral("late.vlte"))->Content, "theirs");
}

TEST_F(HiDrive, DownloadsAndDeletesByPid)
{
    const QString folder = Mock().Add({}, QStringLiteral("Folder"), true);
    // The child makes the folder non-empty, so deleting it depends on recursive=true.
    Mock().Add(folder, QStringLiteral("inside"), false, "x");
    const QString file = Mock().Add({}, QStringLiteral("db.vlte"), false, "remote");
    ASSERT_TRUE(Storage().ListFolder(Storage().RootFolder()));
    TCloudItem* item = Storage().RootFolder()->SubItems()->FindByName(QStringLiteral("db.vlte"));
    const QString local = Write(QStringLiteral("db.vlte"), "old");
    ASSERT_TRUE(Storage().Download(item, local)) << Storage().LastError().toStdString();
    EXPECT_EQ(Read(local), "remote");
    EXPECT_EQ(Mock().SeenAt("/2.1/file?").at(0).Path, "/2.1/file?pid=" + QUrl::toPercentEncoding(file));

    // An id the server does not know makes the download fail after the good one, which shows that
    // the local file keeps its content and that no partial file stays beside it.
    TCloudItem unknown;
    unknown.Id = QStringLiteral("gone");
    EXPECT_FALSE(Storage().Download(&unknown, local));
    EXPECT_EQ(Read(local), "remote");
    EXPECT_EQ(FilesBeside(), QStringList{"db.vlte"});

    ASSERT_TRUE(Storage().Delete(Storage().RootFolder()->SubItems()->FindByName(QStringLiteral("Folder"))))
        << Storage().LastError().toStdString();
    EXPECT_EQ(Mock().SeenAt("/2.1/dir?").back().Path,
              "/2.1/dir?pid=" + QUrl::toPercentEncoding(folder) + "&recursive=true");
    ASSERT_TRUE(Storage().Delete(item));
    EXPECT_EQ(Mock().SeenAt("/2.1/file?").back().Method, "DELETE");
    // Empty only if "inside" went together with its folder.
    EXPECT_TRUE(Mock().Entries().empty());
}

} // namespace
} // namespace sv
