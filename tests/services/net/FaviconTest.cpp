/*
 * Checks the favicon download against a local plain-HTTP server: the exact request line, the error
 * texts and what ends up in a stream or a file. The fixture's Serve starts a server with one fixed
 * reply and makes it the service base, which the download functions use from then on. That base is
 * shared by the whole process, so TearDown clears it.
 */
#include "services/net/Favicon.h"

#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The length is given by hand: 8 bytes of PNG signature and 13 of text make 21. Change the text
// and the number together.
const QByteArray kIcon("\x89PNG\r\n\x1a\n-pretend-icon", 21);

class FaviconTest : public ::testing::Test
{
protected:
    void Serve(const QByteArray& statusLine, const QByteArray& body)
    {
        // Calling Serve again replaces the server, and the base must then be set anew, as the new
        // server has its own port.
        m_server = std::make_unique<test::LocalHttpServer>(statusLine, body);
        SetFaviconServiceBase(QString::fromLatin1(m_server->BaseAddress()));
    }
    void TearDown() override { SetFaviconServiceBase(QString()); }

    std::unique_ptr<test::LocalHttpServer> m_server;
    test::TempDir m_dir;
};

TEST_F(FaviconTest, AsksForTheBaseDomainAt64Pixels)
{
    Serve("HTTP/1.1 200 OK", kIcon);
    QByteArray received;
    QBuffer stream(&received);
    stream.open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(DownloadFavicon(QStringLiteral("https://login.example.com/path?q=1"), stream, error))
        << error.toStdString();
    EXPECT_EQ(received, kIcon);
    const std::vector<QByteArray> requests = m_server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].startsWith("GET /faviconV2?client=SOCIAL&type=FAVICON&fallback_opts=TYPE,SIZE,URL"
                                       "&url=https%3A%2F%2Fexample.com&size=64 HTTP/1.1\r\n"))
        << requests[0].toStdString();
    EXPECT_TRUE(requests[0].contains("\r\nUser-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64)\r\n"));
}

TEST_F(FaviconTest, AStatusOutsideTwoAndThreeHundredsFailsWithItsText)
{
    // The error text is built from the status line, as reason and then code in brackets. The body
    // "no icon" does not appear in it.
    Serve("HTTP/1.1 404 Not Found", "no icon");
    QByteArray received;
    QBuffer stream(&received);
    stream.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_FALSE(DownloadFavicon(QStringLiteral("https://example.com"), stream, error));
    EXPECT_EQ(error, QStringLiteral("Not Found (404)"));
}

TEST_F(FaviconTest, ARedirectCountsAsSuccess)
{
    // The reply has neither a Location header nor a body, so success here rests on the status
    // alone.
    Serve("HTTP/1.1 302 Found", QByteArray());
    QByteArray received;
    QBuffer stream(&received);
    stream.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(DownloadFavicon(QStringLiteral("https://example.com"), stream, error));
}

TEST_F(FaviconTest, AFileIsWrittenOnlyByACompleteDownload)
{
    const QString file = m_dir.File(QStringLiteral("icon.png"));
    Serve("HTTP/1.1 200 OK", kIcon);
    QString error;
    ASSERT_TRUE(DownloadFaviconToFile(QStringLiteral("example.com"), file, error)) << error.toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), kIcon);
    // Closed so that the same object can be opened again below and read from the start.
    written.close();

    Serve("HTTP/1.1 500 Internal Server Error", "oops");
    EXPECT_FALSE(DownloadFaviconToFile(QStringLiteral("example.com"), file, error));
    EXPECT_EQ(error, QStringLiteral("Internal Server Error (500)"));
    // The failed second download must leave the icon of the first one untouched, byte for byte.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), kIcon);

    const QString fresh = m_dir.File(QStringLiteral("fresh.png"));
    EXPECT_FALSE(DownloadFaviconToFile(QStringLiteral("example.com"), fresh, error));
    EXPECT_FALSE(QFile::exists(fresh));
    // Lists hidden files too, so a partial or temporary file left behind by a failed download
    // would show up here.
    EXPECT_EQ(QDir(m_dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("icon.png")});
}

TEST_F(FaviconTest, AnOversizedAnswerIsCutOff)
{
    // The status is 200, so only the size of 5242880 bytes can make this download fail.
    Serve("HTTP/1.1 200 OK", QByteArray(5 * 1024 * 1024, 'x'));
    QByteArray received;
    QBuffer stream(&received);
    stream.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_FALSE(DownloadFavicon(QStringLiteral("example.com"), stream, error));
    EXPECT_EQ(error, QStringLiteral("The answer is too large."));
}

// Works without the fixture and so without its TearDown; it clears the base itself before and
// after.
TEST(FaviconWithoutServer, FailsWithTheReason)
{
    SetFaviconServiceBase(QString());
    QByteArray received;
    QBuffer stream(&received);
    stream.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_FALSE(DownloadFavicon(QStringLiteral("example.com"), stream, error));
    EXPECT_EQ(error, QStringLiteral("No favicon service is set."));
    // Port 1 on the loopback refuses connections.
    SetFaviconServiceBase(QStringLiteral("http://127.0.0.1:1"));
    EXPECT_FALSE(DownloadFavicon(QStringLiteral("example.com"), stream, error));
    // Only asks for some text, since the wording of a refused connection is not fixed by this
    // test.
    EXPECT_FALSE(error.isEmpty());
    SetFaviconServiceBase(QString());
}

} // namespace
} // namespace sv
