/*
 * Plays complete Google sign-ins through the system's browser and a listener on a loopback port.
 * Login opens a TLoopbackSignInWindow, made by TLoopbackBrowser, and hands the provider's address
 * to TFetchingDesktop, which fetches it in a thread and follows the mock's redirect back to the
 * listener. Both must therefore be installed before Login. Login waits for that answer while the
 * thread runs, so tests call Join before they read what the browser received.
 */
#include "services/launchers/ProcessStarter.h"
#include "services/net/TransferRunner.h"
#include "storage/cloud/GoogleDriveStorage.h"
#include "storage/signin/LoopbackSignInWindow.h"
#include "tests/storage/cloud/CloudFixture.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/ScopedInstall.h"

#include <QTimer>

#include <mutex>
#include <thread>

namespace sv {
namespace {

// What the system's browser did with each address it was handed: it fetches the extra addresses first,
// then the one handed, following redirects, each in a thread of its own as a browser would.
struct TBrowserVisit
{
    QString Url;
    // Belongs to the last hop that got a reply, as does Body, while Url stays the address first
    // asked for. It stays 0 if no hop succeeded.
    long Status = 0;
    QByteArray Body;
};

// Takes the place of the program starter. m_mutex guards the two lists of results, which the
// fetching threads and the test both use.
class TFetchingDesktop : public IProcessStarter
{
public:
    // With fetch false the address is only recorded, so no answer ever comes from the browser.
    TFetchingDesktop(std::vector<QString> first, bool fetch) : m_first(std::move(first)), m_fetch(fetch) {}
    // The threads use this object, and destroying a std::thread that was not joined ends the
    // program.
    ~TFetchingDesktop() override { Join(); }
    void Start(TProcessRequest) override {}
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        std::lock_guard lock(m_mutex);
        m_opened.push_back(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
        if (!m_fetch)
            return true;
        // The thread gets its own copy of the list, with the extra addresses ahead of the real
        // one. It fetches them one after another, so the visits are recorded in that order.
        std::vector<QString> urls = m_first;
        urls.push_back(arguments.value(0));
        m_threads.emplace_back([this, urls] {
            for (const QString& url : urls) {
                TBrowserVisit visit{url};
                // Hop by hop, each on a connection of its own: the mock serves one connection at a time.
                try {
                    QString next = url;
                    // Five requests at most, so a circle of redirects ends. Any status outside 3xx
                    // leaves next empty and stops the loop; a 302 goes on with its Location as it
                    // stands, which must therefore be a full address.
                    for (int hop = 0; hop < 5 && !next.isEmpty(); ++hop) {
                        TTransferRequest request;
                        request.Url = next;
                        const TTransferReply reply = RunTransfer(request);
                        visit.Status = reply.Status;
                        visit.Body = reply.Body;
                        next = reply.Status / 100 == 3 ? QString::fromUtf8(reply.Header("Location")) : QString();
                    }
                } catch (const std::exception&) {
                }
                // Taken only to record the visit. Holding it during the transfers would block
                // Opened() and Visits() for as long as they last.
                std::lock_guard lock(m_mutex);
                m_visits.push_back(visit);
            }
        });
        return true;
    }
    // Takes no lock, because the threads need the mutex to record their last visit and would never
    // finish. Clearing the list makes the second call, from the destructor, harmless.
    void Join()
    {
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }
    std::vector<QString> Opened()
    {
        std::lock_guard lock(m_mutex);
        return m_opened;
    }
    std::vector<TBrowserVisit> Visits()
    {
        std::lock_guard lock(m_mutex);
        return m_visits;
    }

private:
    std::vector<QString> m_first;
    bool m_fetch;
    std::mutex m_mutex;
    std::vector<QString> m_opened;
    std::vector<TBrowserVisit> m_visits;
    std::vector<std::thread> m_threads;
};

// The prompt as a test sees it; onShown runs once the sign-in waits.
class TTestPrompt : public ISignInPrompt
{
public:
    explicit TTestPrompt(std::function<void(std::function<void()>)> onShown) : m_onShown(std::move(onShown)) {}
    void Show(const QString&, const QString& text, std::function<void()> onCancel) override
    {
        s_text = text;
        // Runs from the event loop, after Show has returned, so that a callback which cancels
        // finds the sign-in already waiting. The prompt must still exist at that moment.
        if (m_onShown)
            QTimer::singleShot(0, [this, onCancel] { m_onShown(onCancel); });
    }
    void Close() override {}
    // Static, because the window owns the prompt and a test can read the text only after the
    // sign-in is over.
    static inline QString s_text;

private:
    std::function<void(std::function<void()>)> m_onShown;
};

class TLoopbackBrowser : public ISignInBrowser
{
public:
    explicit TLoopbackBrowser(std::function<void(std::function<void()>)> onShown) : m_onShown(std::move(onShown)) {}
    std::unique_ptr<ISignInWindow> CreateWindow(const TSignInWindowOptions& options) override
    {
        // The callback is copied into each prompt, so the browser can make more than one window.
        return std::make_unique<TLoopbackSignInWindow>(options, std::make_unique<TTestPrompt>(m_onShown));
    }

private:
    std::function<void(std::function<void()>)> m_onShown;
};

class SystemBrowserSignIn : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        // A port of its own for each test; the redirect address built from it is both where the
        // listener must wait and where the mock sends the browser. If none is found, the assertion
        // keeps the test body from running.
        m_port = test::FreeLoopbackPort();
        ASSERT_NE(m_port, 0);
        m_settings = Mock().Google();
        m_settings.RedirectURI = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
    }
    // Ownership of the desktop goes to the unique_ptr given to m_starter; m_desktop only looks at
    // it and must not be used after TearDown. Call this before Login.
    void Install(std::vector<QString> first, bool fetch, std::function<void(std::function<void()>)> onShown = {})
    {
        m_desktop = new TFetchingDesktop(std::move(first), fetch);
        m_starter.emplace(SetProcessStarter, std::unique_ptr<IProcessStarter>(m_desktop));
        m_browser.emplace(SetSignInBrowser, std::make_unique<TLoopbackBrowser>(std::move(onShown)));
    }
    // Fetching as Install does; a sign-in still waiting after a minute is cancelled, so that a listener
    // that lost the answer fails the test instead of hanging it.
    void InstallWithDeadline(std::vector<QString> first)
    {
        // Context object of the timer: destroying it drops a pending cancel, which would otherwise
        // call into a sign-in that ended long ago.
        m_deadline = std::make_unique<QObject>();
        Install(std::move(first), true,
                [this](std::function<void()> cancel) { QTimer::singleShot(60000, m_deadline.get(), cancel); });
    }
    void TearDown() override
    {
        // First the deadline, so that no cancel can still fire, then the installed parts in
        // reverse order, and the fixture's own parts last.
        m_deadline.reset();
        m_browser.reset();
        m_starter.reset();
        CloudFixture::TearDown();
    }

    quint16 m_port = 0;
    TCloudProviderSettings m_settings;
    TFetchingDesktop* m_desktop = nullptr;

private:
    std::unique_ptr<QObject> m_deadline;
    std::optional<test::TScopedInstall<IProcessStarter>> m_starter;
    std::optional<test::TScopedInstall<ISignInBrowser>> m_browser;
};

TEST_F(SystemBrowserSignIn, GoogleSignsInThroughTheLoopbackAddress)
{
    Install({}, true);
    TSvGoogleDriveStorage google(m_settings);
    ASSERT_TRUE(google.Login()) << google.LastError().toStdString();
    // Login can return while the browser thread is still reading the final page; only after this
    // is the visit complete.
    m_desktop->Join();
    EXPECT_EQ(google.Access_Token, Mock().AccessToken());
    EXPECT_EQ(google.Refresh_Token, Mock().RefreshToken());
    EXPECT_EQ(TTestPrompt::s_text, QStringLiteral("Continue the sign-in in your browser."));
    ASSERT_EQ(m_desktop->Opened().size(), 1u);
    EXPECT_TRUE(m_desktop->Opened()[0].startsWith(QStringLiteral("xdg-open ") +
                                                  Mock().Base(QStringLiteral("localhost")) +
                                                  QStringLiteral("/o/oauth2/v2/auth?client_id=mock-client")));
    ASSERT_EQ(m_desktop->Visits().size(), 1u);
    // The visit started at the provider's page, so this status and the text below come from the
    // listener at the end of the redirects.
    EXPECT_EQ(m_desktop->Visits()[0].Status, 200);
    EXPECT_TRUE(m_desktop->Visits()[0].Body.contains("You can close this browser tab."));
    // The listener serves one sign-in and is gone once Login has returned.
    EXPECT_FALSE(test::AcceptsConnections("127.0.0.1", m_port));
}

TEST_F(SystemBrowserSignIn, AnotherPathOfThePortGets404AndEndsNothing)
{
    // Carries a code and a state, but on a path other than the redirect's, so it must not count as
    // an answer.
    Install({QStringLiteral("http://127.0.0.1:%1/other?code=x&state=y").arg(m_port)}, true);
    TSvGoogleDriveStorage google(m_settings);
    ASSERT_TRUE(google.Login()) << google.LastError().toStdString();
    m_desktop->Join();
    const auto visits = m_desktop->Visits();
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].Status, 404);
    EXPECT_EQ(visits[1].Status, 200);
    // A single token request: the code "x" was never exchanged.
    EXPECT_EQ(SeenCount("/token"), 1);
}

TEST_F(SystemBrowserSignIn, ARequestOfTheRedirectPathWithoutAnAnswerKeepsTheListenerOpen)
{
    // Any local page can send one; closing on it would leave the real answer nowhere to land.
    InstallWithDeadline({QStringLiteral("http://127.0.0.1:%1/").arg(m_port),
                         QStringLiteral("http://127.0.0.1:%1/?error=").arg(m_port)});
    TSvGoogleDriveStorage google(m_settings);
    ASSERT_TRUE(google.Login()) << google.LastError().toStdString();
    m_desktop->Join();
    const auto visits = m_desktop->Visits();
    ASSERT_EQ(visits.size(), 3u);
    // The first request has no parameters and the second an empty error, which counts as none.
    // Neither settles the sign-in, so both get 404 and the third still finds the listener.
    EXPECT_EQ(visits[0].Status, 404);
    EXPECT_EQ(visits[1].Status, 404);
    EXPECT_EQ(visits[2].Status, 200);
    EXPECT_EQ(SeenCount("/token"), 1);
}

TEST_F(SystemBrowserSignIn, ARedirectAddressNamingLocalhostEndsTheSignIn)
{
    InstallWithDeadline({});
    // Must be set before the storage is built from the settings. The browser now arrives by name
    // and on the path "/done" instead of by number and on "/".
    m_settings.RedirectURI = QStringLiteral("http://localhost:%1/done").arg(m_port);
    TSvGoogleDriveStorage google(m_settings);
    ASSERT_TRUE(google.Login()) << google.LastError().toStdString();
    m_desktop->Join();
    ASSERT_EQ(m_desktop->Visits().size(), 1u);
    EXPECT_EQ(m_desktop->Visits()[0].Status, 200);
    EXPECT_EQ(google.Access_Token, Mock().AccessToken());
}

TEST_F(SystemBrowserSignIn, CancelStopsListeningOn127001OnlyAndGivesNothing)
{
    // Both flags start with the value that fails the test, so a callback that never runs cannot
    // pass unnoticed.
    bool listened = false;
    bool otherAddress = true;
    Install({}, false, [&](std::function<void()> cancel) {
        listened = test::AcceptsConnections("127.0.0.1", m_port);
        otherAddress = test::AcceptsConnections("127.0.0.2", m_port);
        cancel();
    });
    TSvGoogleDriveStorage google(m_settings);
    EXPECT_FALSE(google.Login());
    EXPECT_TRUE(listened);
    EXPECT_FALSE(otherAddress);
    EXPECT_TRUE(google.LastError().startsWith(QStringLiteral("Error opening")) || google.LastError().isEmpty());
    EXPECT_EQ(SeenCount("/token"), 0);
    // Listening again on the same port proves that the cancelled sign-in has released it.
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress(QStringLiteral("127.0.0.1")), m_port));
}

TEST_F(SystemBrowserSignIn, ABusyPortFailsWithItsText)
{
    // Occupies the port before Login and keeps it until the test ends.
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress(QStringLiteral("127.0.0.1")), m_port));
    Install({}, true);
    TSvGoogleDriveStorage google(m_settings);
    EXPECT_FALSE(google.Login());
    EXPECT_EQ(google.LastError(),
              QStringLiteral("The sign-in cannot receive its answer: port %1 of 127.0.0.1 is in use.").arg(m_port));
    // The port is claimed before the browser is opened, so the user is not sent to a page whose
    // answer could not be received, and the provider sees no request.
    EXPECT_TRUE(m_desktop->Opened().empty());
    EXPECT_TRUE(Mock().Seen().empty());
}

} // namespace
} // namespace sv
