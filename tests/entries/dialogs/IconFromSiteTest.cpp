// "Load from URL" of the entry dialog's icon menu with the view's real download, against a site-icon
// service of ours on 127.0.0.1.
#include "tests/entries/dialogs/DialogFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/view/images/IconView.h"

#include "core/model/IconItems.h"
#include "services/folders/DataFolder.h"
#include "services/net/Favicon.h"
#include "view/images/EntryIconDownload.h"

#include <QAction>
#include <QDir>
#include <QFile>

namespace sv {
namespace {

// One byte over 4 MiB, that is 4194305 bytes, used as the body of an answer that must be turned
// down for its size.
constexpr qint64 kLargerThanAnyIcon = 4 * 1024 * 1024 + 1;

// Sends the download to a local server and its files to a temporary folder. DataFolder and the
// service address are global, so both are saved and put back for the tests that follow.
class IconFromSite : public test::EntryDialogTest
{
protected:
    IconFromSite()
    {
        m_savedDataFolder = DataFolder;
        DataFolder = m_data.Path();
        m_savedService = FaviconServiceBase();
        m_entry = AddEntry(icPassword, QStringLiteral("Shop"));
        // Two subdomains and a path are there on purpose: the icon is requested, cached and named
        // for example.com alone.
        m_entry->SetURL(QStringLiteral("https://login.shop.example.com/account"));
    }
    ~IconFromSite() override
    {
        // The destructor body runs before the members are destroyed, so DataFolder no longer
        // points at m_data when the temporary folder goes away.
        SetFaviconServiceBase(m_savedService);
        DataFolder = m_savedDataFolder;
    }

    // "Load from URL" with the site typed into the URL box, through the service at base.
    void LoadFromURL(const QByteArray& base)
    {
        SetFaviconServiceBase(QString::fromLatin1(base));
        // Messages from an earlier load are dropped, because a test may load twice and m_shown
        // must hold the latest ones.
        m_boxes.Clear();
        Modify(*m_entry, [this](TfrmNewModPasswd& form) {
            form.findChild<QAction*>(QStringLiteral("acLoadIconURL"))->trigger();
            // The results are copied while the form is open, since FTempItem belongs to it.
            // Reading them right after the trigger relies on the download finishing within that
            // call.
            m_shown = m_boxes.Texts();
            m_iconCustom = form.FTempItem->ImageCustom;
            form.done(QDialog::Rejected);
        });
    }
    bool Cached() const { return QFile::exists(m_data.Path() + QStringLiteral("/Icons/example.com.ico")); }

    test::TempDir m_data;
    test::TScopedInstall<IEntryIconDownload> m_download{SetEntryIconDownload,
                                                        std::make_unique<TViewEntryIconDownload>()};
    TInfo2Item* m_entry = nullptr;
    // The messages shown while the dialog was open, and whether the dialog's copy got a custom icon.
    QStringList m_shown;
    bool m_iconCustom = false;

private:
    QString m_savedDataFolder;
    QString m_savedService;
};

TEST_F(IconFromSite, TheSitesIconBecomesTheEntrysIconAtOnce)
{
    test::LocalHttpServer service{"HTTP/1.1 200 OK", test::PngIcon()};
    LoadFromURL(service.BaseAddress());
    ASSERT_EQ(service.Requests().size(), 1U);
    // The site is passed as a percent-encoded parameter, shortened to its scheme and main domain.
    EXPECT_TRUE(service.Requests()[0].contains("url=https%3A%2F%2Fexample.com")) << service.Requests()[0].toStdString();
    EXPECT_TRUE(m_shown.isEmpty()) << m_shown.join('|').toStdString();
    EXPECT_TRUE(m_iconCustom);
    ASSERT_EQ(m_view.Database.IconItems().Count(), 1);
    EXPECT_EQ(m_view.Database.IconItems()[0]->Name, QStringLiteral("example.com"));
    // The dialog was rejected, but the icon went into the database's own list during the download,
    // so the database counts as modified.
    EXPECT_TRUE(m_view.IsModified) << "the new custom icon stays, whatever the dialog's answer";
}

struct TFailingService
{
    const char* Name;
    // Empty: nothing listens there.
    QByteArray StatusLine;
    qint64 BodySize;
};

// Runs one failure per case, then repeats the load with a working server.
class FailingServices : public IconFromSite, public ::testing::WithParamInterface<TFailingService>
{};

TEST_P(FailingServices, SayThatNoIconWasFoundChangeNothingAndAreAskedAgainLater)
{
    const TFailingService& c = GetParam();
    // Declared outside the if so that the server keeps running until the end of the test.
    std::optional<test::LocalHttpServer> failing;
    QByteArray base = "http://127.0.0.1:1";
    if (!c.StatusLine.isEmpty()) {
        failing.emplace(c.StatusLine, QByteArray(c.BodySize, 'x'));
        base = failing->BaseAddress();
    }
    LoadFromURL(base);
    EXPECT_EQ(m_shown, QStringList{"Could not find an icon to download."});
    EXPECT_EQ(m_view.Database.IconItems().Count(), 0);
    EXPECT_FALSE(m_iconCustom);
    EXPECT_FALSE(m_view.IsModified);
    EXPECT_FALSE(Cached()) << "nothing stands for the site's icon";
    if (failing) {
        EXPECT_EQ(failing->Requests().size(), 1U) << "one request, no redirect followed";
    }

    // A second load must send a request again. If the failure had been remembered for the site,
    // this server would see none.
    test::LocalHttpServer recovered{"HTTP/1.1 200 OK", test::PngIcon()};
    LoadFromURL(recovered.BaseAddress());
    EXPECT_EQ(recovered.Requests().size(), 1U);
    EXPECT_TRUE(m_iconCustom);
    EXPECT_EQ(m_view.Database.IconItems().Count(), 1);
}

// The bodies consist of the letter x, so NoPicture is a successful answer whose 64 bytes cannot be
// read as an image. Redirect carries its Location header inside the status line text; following it
// would raise the request count above one.
INSTANTIATE_TEST_SUITE_P(
    Answers, FailingServices,
    ::testing::Values(TFailingService{"NobodyListens", {}, 0},
                      TFailingService{"ServerError", "HTTP/1.1 500 Internal Server Error", 12},
                      TFailingService{"NotFound", "HTTP/1.1 404 Not Found", 0},
                      TFailingService{"TooLarge", "HTTP/1.1 200 OK", kLargerThanAnyIcon},
                      TFailingService{"NoPicture", "HTTP/1.1 200 OK", 64},
                      TFailingService{"Redirect", "HTTP/1.1 302 Found\r\nLocation: /moved.png", 20}),
    [](const ::testing::TestParamInfo<TFailingService>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
