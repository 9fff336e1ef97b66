// The download of a site's icon into the icon cache and the database's custom icons.
#include "view/images/EntryIconDownload.h"

#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/view/images/IconView.h"
#include "tests/view/images/LocalIconService.h"

#include "core/files/CurFile.h"
#include "core/model/IconItems.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "services/folders/DataFolder.h"
#include "services/net/Favicon.h"
#include "ui/base/WaitScreen.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace sv {
namespace {

using test::IconView;
using test::PngIcon;

// Runs each download against a local server and a temporary data folder, with a view that records
// modifications and list rebuilds. Every test starts with a new database that holds one entry and
// no custom icons.
class EntryIconDownload : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads the platform when the application object is created, so this has to come first.
        // The offscreen platform needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
    void SetUp() override
    {
        m_entry = m_view.Database->Passwords().AddNewItem(icPassword);
        m_entry->ID = QStringLiteral("Shop");
    }
    // Gives the entry the address and returns the index of its icon among the database's custom
    // icons, or -1 when it gets none.
    int Download(const QString& address)
    {
        m_entry->SetURL(address);
        return m_download.DownloadEntryIcon(&m_view, *m_entry);
    }
    QString CacheFile(const QString& site) const { return m_data.Path() + QStringLiteral("/Icons/") + site; }

    // The two references below are bound to members of this object, so it has to be declared
    // before them.
    test::LocalIconService m_service;
    test::TempDir& m_data = m_service.Data;
    test::LocalHttpServer& m_server = m_service.Server;
    IconView m_view;
    TInfo2Item* m_entry = nullptr;
    TViewEntryIconDownload m_download;
};

TEST_F(EntryIconDownload, GivesTheEntryTheSitesIconAndUsesTheCacheWithinADay)
{
    // The host login.shop.example.com is cut down to example.com, which names both the cache file
    // and the custom icon. It is the database's first icon, hence index 0.
    const int index = Download(QStringLiteral("https://login.shop.example.com/account?x=1"));
    ASSERT_EQ(index, 0);
    EXPECT_TRUE(m_entry->ImageCustom);
    EXPECT_EQ(m_entry->ImageIndex, 0);
    EXPECT_EQ(m_entry->ImageName, QStringLiteral("example.com"));
    const TIconItems& icons = m_view.Database->IconItems();
    ASSERT_EQ(icons.Count(), 1);
    EXPECT_EQ(icons[0]->Name, QStringLiteral("example.com"));
    EXPECT_TRUE(QFile::exists(CacheFile(QStringLiteral("example.com.ico"))));
    EXPECT_TRUE(m_view.IsModified);
    EXPECT_GE(m_view.Rebuilds, 1);
    ASSERT_EQ(m_server.Requests().size(), 1U);

    // Another scheme and host of the same site lead to the same name, so neither a request nor a
    // second icon is needed.
    EXPECT_EQ(Download(QStringLiteral("http://www.example.com/")), 0);
    EXPECT_EQ(m_server.Requests().size(), 1U) << "the cache is fresh";
    EXPECT_EQ(icons.Count(), 1) << "the icon of that name is reused";

    QFile cached(CacheFile(QStringLiteral("example.com.ico")));
    // Setting the time needs an open file. ReadWrite keeps its content, while WriteOnly alone
    // would empty it.
    ASSERT_TRUE(cached.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cached.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    cached.close();
    EXPECT_EQ(Download(QStringLiteral("https://example.com")), 0);
    EXPECT_EQ(m_server.Requests().size(), 2U) << "a day-old icon is fetched again";
}

TEST_F(EntryIconDownload, ATwoLevelSuffixKeepsThreeLabelsInTheCacheFile)
{
    EXPECT_GE(Download(QStringLiteral("www.example.co.uk")), 0);
    EXPECT_TRUE(QFile::exists(CacheFile(QStringLiteral("example.co.uk.ico"))));
    EXPECT_EQ(m_entry->ImageName, QStringLiteral("example.co.uk"));
}

// Addresses that get no icon and request nothing.
class NoIconAddresses : public EntryIconDownload, public ::testing::WithParamInterface<const char*>
{};

TEST_P(NoIconAddresses, RequestNothing)
{
    EXPECT_EQ(Download(QString::fromUtf8(GetParam())), -1);
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_FALSE(m_entry->ImageCustom);
    EXPECT_EQ(m_view.Database->IconItems().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Addresses, NoIconAddresses,
                         ::testing::Values("ftp://files.example.com/", "", "   ", "HTTPS://example.com",
                                           "mailto:me@example.com", "example.com"));

TEST_F(EntryIconDownload, WithoutAServiceAddressNothingIsRequested)
{
    SetFaviconServiceBase(QString());
    EXPECT_EQ(Download(QStringLiteral("https://example.com")), -1);
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(EntryIconDownload, ASiteNameThatCouldLeaveTheCacheIsRefused)
{
    const QString folder = m_data.Path();
    // An empty result means refused. Separators and dot names could make the path point outside
    // the folder.
    for (const char* site : {"", ".", "..", "a/b", "a\\b"})
        EXPECT_TRUE(IconCacheFileName(folder, QString::fromLatin1(site)).isEmpty()) << site;
    // The zero character is put in as a QChar because a plain C string would end at it.
    EXPECT_TRUE(IconCacheFileName(folder, QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")).isEmpty());
    // The expected path is canonical because the function resolves links in the folder, and the
    // temporary folder may itself lie behind one.
    EXPECT_EQ(IconCacheFileName(folder, QStringLiteral("example.com")),
              QDir(folder).canonicalPath() + QStringLiteral("/example.com.ico"));
    // A link planted in the cache does not lead the download out of it.
    ASSERT_TRUE(QFile::link(m_data.File(QStringLiteral("elsewhere")), m_data.File(QStringLiteral("trap.ico"))));
    // The link is trap.ico and its target, which nothing here creates, is "elsewhere". The name
    // itself is harmless, so the refusal comes from the link.
    EXPECT_TRUE(IconCacheFileName(folder, QStringLiteral("trap")).isEmpty());
}

TEST_F(EntryIconDownload, AFailedDownloadGivesNoIcon)
{
    // A second server that answers with an error takes the place of the fixture's one for this
    // test.
    test::LocalHttpServer missing{"HTTP/1.1 404 Not Found", "no"};
    SetFaviconServiceBase(QString::fromLatin1(missing.BaseAddress()));
    EXPECT_EQ(Download(QStringLiteral("https://example.com")), -1);
    // An error page kept in the cache would pass for a fresh icon for a whole day.
    EXPECT_FALSE(QFile::exists(CacheFile(QStringLiteral("example.com.ico"))));
    EXPECT_EQ(m_view.Database->IconItems().Count(), 0);
}

// A service that takes the connection and never answers.
class SilentServer
{
public:
    // The socket listens but nothing accepts, so the system completes the connection and the
    // client waits for a reply. The call stands in the body because m_port is declared later: in
    // an initializer list, its default of 0 would overwrite the port set here.
    SilentServer() { m_socket = test::ListenOnLoopback(m_port); }
    ~SilentServer() { ::close(m_socket); }
    QString BaseAddress() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

TEST_F(EntryIconDownload, CancelEndsADownloadThatGetsNoAnswerAtOnceWithNothingAdded)
{
    SilentServer silent;
    SetFaviconServiceBase(silent.BaseAddress());
    int ticks = 0;
    // Download returns only when it is done, so Cancel has to be pressed from a timer that fires
    // while it waits. The timer is declared after ticks, which its handler refers to, and so is
    // destroyed first.
    QTimer responsive;
    // The window keeps handling events while it waits, and the wait screen offers Cancel.
    QObject::connect(&responsive, &QTimer::timeout, [&ticks] {
        ++ticks;
        // The screen can exist before its button is visible, so early ticks only count.
        if (TfrmWaitScreen* screen = WaitScreen(); screen && screen->btnCancel->isVisible())
            screen->btnCancelClick();
    });
    responsive.start(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Download(QStringLiteral("https://example.com")), -1);
    EXPECT_LT(clock.elapsed(), 10000) << "far below the transfer's own time-out";
    // At 20 ms apart, more than three ticks show that events kept being handled during the wait.
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(WaitScreen(), nullptr);
    EXPECT_EQ(m_view.Database->IconItems().Count(), 0);
    EXPECT_FALSE(QFile::exists(CacheFile(QStringLiteral("example.com.ico"))));
}

} // namespace
} // namespace sv
