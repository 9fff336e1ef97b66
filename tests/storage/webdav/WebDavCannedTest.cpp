/*
 * Checks the WebDAV client against a local HTTP server that gives canned replies. Small builders
 * put the XML together, two tables run good and bad listings through Connect, and a fixture with a
 * simple server covers transfers, deletion and navigation. Most tests act on the client first and
 * then read the server's list of seen requests. Connect itself sends one PROPFIND, so in that list
 * the request under test starts at index 1.
 */
#include "storage/webdav/WebDavStorage.h"

#include "core/common/Exceptions.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace sv {
namespace {

using test::TCannedReply;

// Declares UTF-8, so table rows that need another encoding or prefix write their own root element.
QByteArray Multistatus(const QByteArray& responses)
{
    return R"(<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:">)" + responses + "</D:multistatus>";
}

// The length is text and not a number, so that a row can send a value such as "lots". Tag and date
// are fixed, and TagDateAndSizeOfAnEntry relies on both.
QByteArray FileResponse(const QByteArray& href, const QByteArray& length = "5")
{
    return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop><D:resourcetype/><D:getcontentlength>" +
           length +
           "</D:getcontentlength><D:getetag>\"tag1\"</D:getetag>"
           "<D:getlastmodified>Tue, 15 Nov 1994 12:45:26 GMT</D:getlastmodified></D:prop>"
           "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

// The collection element alone marks the folder; size, tag and status are left out.
QByteArray FolderResponse(const QByteArray& href)
{
    return "<D:response><D:href>" + href +
           "</D:href><D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop>"
           "</D:propstat></D:response>";
}

// "name/" for a folder, "name:size" for a file.
QStringList Listing(const TWebDAVStorage& storage)
{
    // Call it after a successful Connect only, because CurrentFolder() is null after a failed one.
    QStringList names;
    for (const TWebDavItem& item : storage.CurrentFolder()->Items())
        names << (item.IsFolder() ? item.FileName() + QLatin1Char('/')
                                  : QStringLiteral("%1:%2").arg(item.FileName()).arg(item.Size()));
    return names;
}

TCannedReply Answer(const QByteArray& statusLine, const QByteArray& body, QList<QByteArray> headers = {})
{
    TCannedReply reply;
    reply.StatusLine = statusLine;
    reply.Body = body;
    reply.Headers = std::move(headers);
    return reply;
}

// One server reply and the lines that Listing must give for it. An empty Expected means that the
// reply is accepted but shows no entries.
struct TQuirk
{
    const char* Name;
    QByteArray StatusLine;
    QList<QByteArray> Headers;
    QByteArray Body;
    QStringList Expected;
};

class WebDavQuirks : public ::testing::TestWithParam<TQuirk>
{};

TEST_P(WebDavQuirks, GiveTheRightListing)
{
    const TQuirk& quirk = GetParam();
    // Declared before the client, so the server is still there when the client is destroyed.
    test::LocalHttpServer server(
        [&](const test::TSeenRequest&) { return Answer(quirk.StatusLine, quirk.Body, quirk.Headers); });
    TWebDAVStorage storage;
    // Given without a slash at the end; the client has to ask for "/dav/" all the same.
    storage.Host = QString::fromLatin1(server.BaseAddress()) + QStringLiteral("/dav");
    storage.Connect();
    EXPECT_TRUE(storage.Connected());
    EXPECT_EQ(Listing(storage), quirk.Expected);
    const auto seen = server.Seen();
    // Exactly one request, so in the RedirectStatus row the client reads the body of the 301 and
    // follows nothing.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "PROPFIND");
    EXPECT_EQ(seen[0].Path, "/dav/");
    EXPECT_EQ(seen[0].Header("Depth"), "1");
    EXPECT_EQ(seen[0].Body, R"(<D:propfind xmlns:D="DAV:"><D:allprop/></D:propfind>)");
}

// Three responses but two entries: "/dav/" is the listed folder itself and must not appear in its
// own listing.
const QByteArray kTwoEntries = FolderResponse("/dav/") + FileResponse("/dav/a.txt") + FolderResponse("/dav/sub/");

// The folder's own response may come last or as a full address and is left out either way. A size
// that is no number counts as 0. For Latin-1 the byte E9 must become é, whether the XML or the
// Content-Type header names the charset. The literal with the raw UTF-8 name is split after \x9f,
// because the following 'e' would be read as another hex digit. Names ending in ".svtmp" after
// eight hex digits are the client's own unfinished uploads and stay hidden.
INSTANTIATE_TEST_SUITE_P(
    Replies, WebDavQuirks,
    ::testing::Values(
        TQuirk{"Prefixed", "HTTP/1.1 207 Multi-Status", {}, Multistatus(kTwoEntries), {"a.txt:5", "sub/"}},
        TQuirk{"DefaultNamespace",
               "HTTP/1.1 207 Multi-Status",
               {},
               R"(<multistatus xmlns="DAV:"><response><href>/dav/</href></response><response><href>/dav/b.txt</href>)"
               "<propstat><prop><getcontentlength>7</getcontentlength></prop></propstat></response></multistatus>",
               {"b.txt:7"}},
        TQuirk{
            "Lp1Prefixes",
            "HTTP/1.1 207 Multi-Status",
            {},
            R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:" xmlns:lp1="DAV:"><D:response><D:href>/dav/</D:href>)"
            "</D:response><D:response><D:href>/dav/c.txt</D:href><D:propstat><D:prop><lp1:resourcetype/>"
            "<lp1:getcontentlength>9</lp1:getcontentlength></D:prop></D:propstat></D:response></D:multistatus>",
            {"c.txt:9"}},
        TQuirk{"RedirectStatus", "HTTP/1.1 301 Moved Permanently", {}, Multistatus(kTwoEntries), {"a.txt:5", "sub/"}},
        TQuirk{"SingleResponse", "HTTP/1.1 207 Multi-Status", {}, Multistatus(FolderResponse("/dav/")), {}},
        TQuirk{"OwnResponseLast",
               "HTTP/1.1 207 Multi-Status",
               {},
               Multistatus(FileResponse("/dav/a.txt") + FolderResponse("/dav/")),
               {"a.txt:5"}},
        TQuirk{"NonNumericLength",
               "HTTP/1.1 207 Multi-Status",
               {},
               Multistatus(FolderResponse("/dav/") + FileResponse("/dav/n.txt", "lots")),
               {"n.txt:0"}},
        TQuirk{"RawUtf8Href",
               "HTTP/1.1 207 Multi-Status",
               {},
               Multistatus(FolderResponse("/dav/") + FileResponse("/dav/Gr\xc3\xbc\xc3\x9f"
                                                                  "e.txt")),
               {QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                  "e.txt:5")}},
        TQuirk{"DeclaredLatin1",
               "HTTP/1.1 207 Multi-Status",
               {},
               R"(<?xml version="1.0" encoding="ISO-8859-1"?><D:multistatus xmlns:D="DAV:">)" +
                   FolderResponse("/dav/") + FileResponse("/dav/caf\xe9.txt") + "</D:multistatus>",
               {QString::fromUtf8("caf\xc3\xa9.txt:5")}},
        TQuirk{"CharsetOfTheHeader",
               "HTTP/1.1 207 Multi-Status",
               {"Content-Type: application/xml; charset=\"iso-8859-1\""},
               "<D:multistatus xmlns:D=\"DAV:\">" + FolderResponse("/dav/") + FileResponse("/dav/na\xefve.txt") +
                   "</D:multistatus>",
               {QString::fromUtf8("na\xc3\xafve.txt:5")}},
        TQuirk{"PercentEncodedFolderHref",
               "HTTP/1.1 207 Multi-Status",
               {},
               Multistatus(FolderResponse("http://127.0.0.1/dav/") + FolderResponse("/dav/my%20folder/")),
               {"my folder/"}},
        TQuirk{"NoMultistatus", "HTTP/1.1 207 Multi-Status", {}, "<other/>", {}},
        TQuirk{"UnfinishedUploadsLeftOut",
               "HTTP/1.1 207 Multi-Status",
               {},
               Multistatus(FolderResponse("/dav/") + FileResponse("/dav/db.vlte.0a1b2c3d.svtmp")),
               {}}),
    [](const ::testing::TestParamInfo<TQuirk>& info) { return std::string(info.param.Name); });

TEST(WebDavListing, TagDateAndSizeOfAnEntry)
{
    test::LocalHttpServer server([](const test::TSeenRequest&) {
        return Answer("HTTP/1.1 207 Multi-Status", Multistatus(FolderResponse("/dav/") + FileResponse("/dav/a.txt")));
    });
    TWebDAVStorage storage;
    storage.Host = QString::fromLatin1(server.BaseAddress()) + QStringLiteral("/dav");
    storage.Connect();
    // The calls here show the two flags: the second argument accepts a part of the name, the third
    // makes upper and lower case count. So "A.TXT" finds a.txt only with the third one false, and
    // ".tx" needs the second one true.
    const TWebDavItem* item = storage.Find(QStringLiteral("A.TXT"), false, false);
    ASSERT_NE(item, nullptr);
    // The server sends the tag in quotation marks, and the client drops them.
    EXPECT_EQ(item->Tag(), QStringLiteral("tag1"));
    // The reply gives the time in GMT. The expected value is converted the same way, so the test
    // does not depend on the time zone of the machine.
    EXPECT_EQ(item->Modified(), QDateTime(QDate(1994, 11, 15), QTime(12, 45, 26), Qt::UTC).toLocalTime());
    EXPECT_EQ(storage.Find(QStringLiteral("A.TXT"), false, true), nullptr);
    EXPECT_EQ(storage.Find(QStringLiteral(".tx"), true, true), item);
}

struct TBadReply
{
    const char* Name;
    QByteArray Body;
};

class WebDavBadReplies : public ::testing::TestWithParam<TBadReply>
{};

// Each of these replies comes with status 207, so it is the body alone that has to make Connect
// fail. Afterwards the client must be unconnected, without a current folder and with an error
// text.
TEST_P(WebDavBadReplies, FailTheListingAndConnect)
{
    const QByteArray body = GetParam().Body;
    test::LocalHttpServer server([&](const test::TSeenRequest&) { return Answer("HTTP/1.1 207 Multi-Status", body); });
    TWebDAVStorage storage;
    storage.Host = QString::fromLatin1(server.BaseAddress());
    EXPECT_THROW(storage.Connect(), Exception);
    EXPECT_FALSE(storage.Connected());
    EXPECT_EQ(storage.CurrentFolder(), nullptr);
    EXPECT_FALSE(storage.LastError().isEmpty());
}

// The result is well-formed XML, so the depth is what sets it apart from a harmless reply.
// Nested(100) opens 102 elements, as multistatus and response come on top.
QByteArray Nested(int depth)
{
    QByteArray open, close;
    for (int level = 0; level < depth; ++level) {
        open += "<D:prop>";
        close.prepend("</D:prop>");
    }
    return Multistatus(FolderResponse("/") + "<D:response>" + open + close + "</D:response>");
}

// 17 MiB of blanks is well-formed too and goes wrong by its size alone. The document type declares
// an entity that is never used, so the declaration itself has to be refused. The last row ends
// with two elements open.
INSTANTIATE_TEST_SUITE_P(
    Replies, WebDavBadReplies,
    ::testing::Values(TBadReply{"Over16MiB", Multistatus(QByteArray(17 * 1024 * 1024, ' '))},
                      TBadReply{"Nested100Deep", Nested(100)},
                      TBadReply{"DocumentType", "<!DOCTYPE x [<!ENTITY a \"b\">]><D:multistatus xmlns:D=\"DAV:\"/>"},
                      TBadReply{"Malformed", "<D:multistatus xmlns:D=\"DAV:\"><D:response>"}),
    [](const ::testing::TestParamInfo<TBadReply>& info) { return std::string(info.param.Name); });

// A server of files and folders in memory, enough for the client's requests.
class WebDavCannedTest : public ::testing::Test
{
protected:
    WebDavCannedTest()
    {
        m_storage.Host = QString::fromLatin1(m_server.BaseAddress()) + QStringLiteral("/dav");
        // Its first eight characters, in lower case, turn up in the names of temporary uploads as
        // "0a1b2c3d".
        m_storage.DeviceUuid = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000000");
    }

    // The order of the tests matters: the two special GET paths must come before the general GET,
    // which answers any other path with m_content. PROPFIND returns the same listing for every
    // path, so a test can enter folders that the listing does not name.
    test::TCannedReply Serve(const test::TSeenRequest& request)
    {
        std::lock_guard lock(m_mutex);
        if (request.Method == "PROPFIND")
            return Answer(
                "HTTP/1.1 207 Multi-Status",
                Multistatus(FolderResponse("/dav/") + FileResponse("/dav/a.txt") + FolderResponse("/dav/sub/")));
        if (request.Method == "GET" && request.Path == "/dav/old.txt")
            return Answer("HTTP/1.1 304 Not Modified", {});
        if (request.Method == "GET" && request.Path == "/dav/missing.txt")
            return Answer("HTTP/1.1 404 Not Found", "no such file");
        if (request.Method == "GET") {
            TCannedReply reply = Answer("HTTP/1.1 200 OK", m_content);
            // With -1, the default, the reply is sent whole; another value ends it after that many
            // bytes.
            reply.CutAfter = m_cutAfter;
            return reply;
        }
        // PUT and MKCOL create something and get 201. What is left, such as MOVE and DELETE, gets
        // 204.
        return Answer(request.Method == "PUT" || request.Method == "MKCOL" ? "HTTP/1.1 201 Created"
                                                                           : "HTTP/1.1 204 No Content",
                      {});
    }

    QString WriteOld()
    {
        const QString target = m_dir.Write(QStringLiteral("db.vlte"), "the old file");
        return target;
    }
    // Checks the content and also that the folder holds no second file, hidden ones included, so a
    // partial download left behind is noticed. A failed ASSERT leaves this helper but not the
    // calling test.
    void ExpectOldAlone(const QString& target)
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "the old file");
        EXPECT_EQ(QDir(m_dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("db.vlte")});
    }

    std::mutex m_mutex;
    QByteArray m_content = QByteArray(256 * 1024, 'x');
    qint64 m_cutAfter = -1;
    // The handler uses the mutex, the content and the cut, so these are declared above the server:
    // they exist before it can answer and outlive it. The client below is destroyed first.
    test::LocalHttpServer m_server{[this](const test::TSeenRequest& request) { return Serve(request); }};
    test::TempDir m_dir;
    TWebDAVStorage m_storage;
};

// The old file is much shorter than the 262144 bytes of the new one, and the comparison of the
// whole content shows that nothing of it remains.
TEST_F(WebDavCannedTest, ADownloadReplacesTheFileWhole)
{
    const QString target = WriteOld();
    m_storage.Connect();
    m_storage.Download(QStringLiteral("a.txt"), target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), m_content);
}

// Three failures in a row against the same target: an unexpected status, an error status and a
// broken transfer. The old file is checked after each, so that a failure cannot hide behind the
// next.
TEST_F(WebDavCannedTest, AFailedDownloadLeavesTheOldFileAlone)
{
    const QString target = WriteOld();
    m_storage.Connect();
    // A GET answered 304 fails, whatever PROPFIND accepts.
    EXPECT_THROW(m_storage.Download(QStringLiteral("old.txt"), target), Exception);
    EXPECT_TRUE(m_storage.LastError().contains(QStringLiteral("304"))) << m_storage.LastError().toStdString();
    ExpectOldAlone(target);
    EXPECT_THROW(m_storage.Download(QStringLiteral("missing.txt"), target), Exception);
    EXPECT_EQ(m_storage.LastError(), QStringLiteral("404 Not Found"));
    ExpectOldAlone(target);
    // The server goes away half way.
    m_cutAfter = m_content.size() / 2;
    // 131072 of the 262144 bytes arrive. The target may therefore be replaced only once the whole
    // body is there, not as the data comes in.
    EXPECT_THROW(m_storage.Download(QStringLiteral("a.txt"), target), Exception);
    ExpectOldAlone(target);
}

TEST_F(WebDavCannedTest, ACancelledDownloadLeavesTheOldFileAlone)
{
    const QString target = WriteOld();
    m_storage.Connect();
    bool begun = false;
    // Called before the data is taken over, with the full length known from the reply. Setting
    // abort is how a caller cancels, and Download reports it as EAbort.
    m_storage.OnTransferBegin = [&](TWebDAVStorage* sender, TWorkMode mode, qint64 length, bool& abort) {
        begun = true;
        EXPECT_EQ(sender, &m_storage);
        EXPECT_EQ(mode, TWorkMode::wmRead);
        EXPECT_EQ(length, m_content.size());
        abort = true;
    };
    EXPECT_THROW(m_storage.Download(QStringLiteral("a.txt"), target), EAbort);
    // Without this check the test would also pass if the exception came from elsewhere and the
    // handler had not run.
    EXPECT_TRUE(begun);
    ExpectOldAlone(target);
}

TEST_F(WebDavCannedTest, AnUploadGoesToATemporaryNameThatThenReplacesTheTarget)
{
    const QString source = m_dir.Write(QStringLiteral("local.vlte"), "new content");
    m_storage.Connect();
    m_storage.Upload(source, QStringLiteral("a b#c%d.vlte"));
    const auto seen = m_server.Seen();
    // The PROPFIND of Connect, the PUT and the MOVE: the upload fetches no new listing.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].Method, "PUT");
    // The temporary name is the target's name, a dot, the start of DeviceUuid and ".svtmp". Blank,
    // '#' and '%' are sent as %20, %23 and %25, so the server sees one path without a fragment.
    EXPECT_EQ(seen[1].Path, "/dav/a%20b%23c%25d.vlte.0a1b2c3d.svtmp");
    EXPECT_EQ(seen[1].Body, "new content");
    EXPECT_EQ(seen[2].Method, "MOVE");
    EXPECT_EQ(seen[2].Path, "/dav/a%20b%23c%25d.vlte.0a1b2c3d.svtmp");
    // The Destination header takes a full address, encoded like the path.
    EXPECT_EQ(seen[2].Header("Destination"), m_server.BaseAddress() + "/dav/a%20b%23c%25d.vlte");
    // "T" lets the MOVE replace a target that already exists, which is the usual case for a
    // database saved again.
    EXPECT_EQ(seen[2].Header("Overwrite"), "T");
}

TEST_F(WebDavCannedTest, ACancelledUploadNeverReplacesTheTarget)
{
    // The handler cancels at the start of the transfer, before this 1 MiB has been sent.
    const QString source = m_dir.Write(QStringLiteral("local.vlte"), QByteArray(1024 * 1024, 'n'));
    m_storage.Connect();
    m_storage.OnTransferBegin = [](TWebDAVStorage*, TWorkMode mode, qint64, bool& abort) {
        EXPECT_EQ(mode, TWorkMode::wmWrite);
        abort = true;
    };
    EXPECT_THROW(m_storage.Upload(source, QStringLiteral("db.vlte")), EAbort);
    // Whether a PUT reached the server is left open. The target changes only through the MOVE, so
    // its absence is what counts.
    for (const test::TSeenRequest& request : m_server.Seen())
        EXPECT_NE(request.Method, "MOVE");
}

// The listing of Connect tells that "sub" is a folder, hence the slash. A name that is not in the
// listing is sent as it stands.
TEST_F(WebDavCannedTest, DeleteSendsASlashOnlyForAListedFolder)
{
    m_storage.Connect();
    m_storage.Delete(QStringLiteral("sub"));
    m_storage.Delete(QStringLiteral("a.txt"));
    m_storage.Delete(QStringLiteral("unknown"));
    const auto seen = m_server.Seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].Path, "/dav/sub/");
    EXPECT_EQ(seen[2].Path, "/dav/a.txt");
    EXPECT_EQ(seen[3].Path, "/dav/unknown");
}

// The path is relative to the root, ends in a slash and is empty at the root itself. NavigateUpTo
// without an argument goes up one level, from "x/y/z/" to "x/y/", and asks the server for that
// folder again.
TEST_F(WebDavCannedTest, NavigationKeepsItsPaths)
{
    m_storage.Connect();
    m_storage.NavigateToSub(QStringLiteral("x"));
    m_storage.NavigateToSub(QStringLiteral("y"));
    m_storage.NavigateToSub(QStringLiteral("z"));
    EXPECT_EQ(m_storage.FolderPath(), QStringLiteral("x/y/z/"));
    m_storage.NavigateUpTo();
    EXPECT_EQ(m_storage.FolderPath(), QStringLiteral("x/y/"));
    EXPECT_EQ(m_server.Seen().back().Path, "/dav/x/y/");
    m_storage.NavigateToRoot();
    EXPECT_EQ(m_storage.FolderPath(), QString());
}

// The end timer of the tests: fired by hand.
class TManualTimer : public IWebDavEndTimer
{
public:
    // Keeps a reference to the test's pointer, so that pointer must outlive the timer.
    explicit TManualTimer(std::function<void()>*& pending) : m_pending(pending) {}
    // Resetting the pointer is how the test learns that the timer is gone, and it leaves no
    // pointer to a destroyed job.
    ~TManualTimer() override { m_pending = nullptr; }
    void Start(int intervalMs, std::function<void()> job) override
    {
        EXPECT_EQ(intervalMs, 1000);
        m_job = std::move(job);
        // Points into this timer, so the test may call the job only while the timer exists.
        m_pending = &m_job;
    }

private:
    std::function<void()>*& m_pending;
    std::function<void()> m_job;
};

// A download does not report its end itself but leaves that to a timer. The first download gets
// its tick, the second loses its client before one comes and must not be reported.
TEST_F(WebDavCannedTest, TheEndComesWithTheTickAndNotAfterTheClientIsGone)
{
    std::function<void()>* pending = nullptr;
    int ends = 0;
    // A client of its own, as the test has to destroy it half way. It is declared after pending
    // and ends, which its timer and handler refer to.
    auto storage = std::make_unique<TWebDAVStorage>();
    storage->Host = m_storage.Host;
    storage->EndTimerFactory = [&] { return std::make_unique<TManualTimer>(pending); };
    storage->OnTransferEnd = [&](TWebDAVStorage*, TWorkMode mode) {
        EXPECT_EQ(mode, TWorkMode::wmRead);
        ++ends;
    };
    storage->Connect();
    storage->Download(QStringLiteral("a.txt"), m_dir.File(QStringLiteral("one")));
    // The download is complete here, yet the end must not be reported before the tick.
    EXPECT_EQ(ends, 0);
    ASSERT_NE(pending, nullptr);
    (*pending)();
    EXPECT_EQ(ends, 1);
    storage->Download(QStringLiteral("a.txt"), m_dir.File(QStringLiteral("two")));
    // Destroying the client has to take the waiting timer with it. Otherwise the job could later
    // call into a client that no longer exists.
    storage.reset();
    EXPECT_EQ(pending, nullptr);
    EXPECT_EQ(ends, 1);
}

TEST(WebDavCredentials, OverHttpTheyWaitForTheChallengeAndPreferDigest)
{
    // Refuses a request without credentials and offers Basic before Digest, so a client that
    // simply took the first offer would fail the test.
    test::LocalHttpServer server([](const test::TSeenRequest& request) {
        if (request.Header("Authorization").isEmpty())
            return Answer("HTTP/1.1 401 Unauthorized", {},
                          {"WWW-Authenticate: Basic realm=\"dav\"",
                           "WWW-Authenticate: Digest realm=\"dav\", nonce=\"abc\", qop=\"auth\""});
        return Answer("HTTP/1.1 207 Multi-Status", Multistatus(FolderResponse("/")));
    });
    TWebDAVStorage storage;
    storage.Host = QString::fromLatin1(server.BaseAddress());
    storage.UserName = QStringLiteral("ptuser");
    storage.Password = QStringLiteral("secret");
    storage.Connect();
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    // Over plain http the first request goes out without credentials, even though name and
    // password are already set.
    EXPECT_TRUE(seen[0].Header("Authorization").isEmpty());
    EXPECT_TRUE(seen[1].Header("Authorization").startsWith("Digest ")) << seen[1].Head.toStdString();
    // Basic would carry the password in Base64 and Digest sends a hash. This check makes sure that
    // it does not appear in plain text anywhere in the head.
    EXPECT_FALSE(seen[1].Head.contains("secret"));
}

TEST(WebDavCredentials, AFailedListingKeepsItsReply)
{
    test::LocalHttpServer server(
        [](const test::TSeenRequest&) { return Answer("HTTP/1.1 404 Not Found", "nothing here"); });
    TWebDAVStorage storage;
    storage.Host = QString::fromLatin1(server.BaseAddress());
    EXPECT_THROW(storage.Connect(), Exception);
    // The error is the status without the protocol version, and the body of the reply is kept
    // beside it as the description.
    EXPECT_EQ(storage.LastError(), QStringLiteral("404 Not Found"));
    EXPECT_EQ(storage.LastErrorDescription(), QStringLiteral("nothing here"));
}

} // namespace
} // namespace sv
