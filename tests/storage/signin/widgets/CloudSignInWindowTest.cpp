/*
 * Runs the program's sign-in windows for real: the embedded web engine against a cloud mock on
 * plain http, and the prompt shown while the system browser is in use. The fixture replaces two
 * globals, the data folder and the installed sign-in browser, for the length of a test. In the
 * sign-in tests a watching browser hands the new window to a hook, which connects to the page
 * before Login goes on. The test then acts as the user from inside the page's loadFinished signal,
 * while Login is still running.
 */
#include "storage/signin/widgets/CloudSignIn.h"

#include "services/folders/DataFolder.h"
#include "storage/cloud/DropboxStorage.h"
#include "storage/signin/LoopbackSignInWindow.h"
#include "tests/peers/cloudmock/CloudMock.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "ui_CloudSignIn.h"
#include "ui_SignInPrompt.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>

namespace sv {
namespace {

// Before the application exists: no GPU offscreen, and as root no sandbox.
const bool kEngineFlags = [] {
    // Runs as the initializer of a global, so before main and before the fixture creates the
    // application. Qt reads the platform when the application is constructed, so a later change
    // would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    PrepareSignInBrowserEnvironment();
    // Qt WebEngine needs this attribute, and it has to be set before the application object
    // exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

// Whether the engine has drawn the page's text yet: enough dark pixels on the light page.
bool ShowsText(const QImage& picture)
{
    // One byte per pixel, so that each value can be compared directly as a brightness from 0 to
    // 255.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    qint64 dark = 0;
    for (int y = 0; y < grey.height(); ++y) {
        // Fetched anew for each row, since QImage may pad its rows. Counting stops at width() and
        // so leaves the padding out.
        const uchar* line = grey.constScanLine(y);
        dark += std::count_if(line, line + grey.width(), [](uchar value) { return value < 128; });
    }
    // An empty light page gives a count near 0. The margin of 200 pixels keeps a few dark specks
    // from passing as text.
    return dark > 200;
}

// The program's browser, remembering the window it made so that the test can act in it.
class TWatchedBrowser : public ISignInBrowser
{
public:
    std::unique_ptr<ISignInWindow> CreateWindow(const TSignInWindowOptions& options) override
    {
        std::unique_ptr<ISignInWindow> window = m_program.CreateWindow(options);
        // Does not own the window: the pointer is good only while the caller keeps the returned
        // one. It is null if the program chose another kind of window.
        Made = dynamic_cast<TfrmCloudSignIn*>(window.get());
        // Called before the caller gets the window, so that handlers are in place before it can
        // load an address.
        if (Made != nullptr && OnMade)
            OnMade(*Made);
        return window;
    }
    TfrmCloudSignIn* Made = nullptr;
    std::function<void(TfrmCloudSignIn&)> OnMade;

private:
    TProgramSignInBrowser m_program;
};

class CloudSignInWindow : public ::testing::Test
{
protected:
    CloudSignInWindow()
    {
        (void)kEngineFlags;
        test::EnsureWidgetsApplication();
        // Saved before it is overwritten, so that the destructor can put it back.
        m_formerDataFolder = DataFolder;
        DataFolder = m_data.Path();
    }
    ~CloudSignInWindow() override
    {
        // The members are destroyed after this body, so both globals are reset while the temporary
        // folder still exists.
        SetSignInBrowser(std::move(m_previous));
        DataFolder = m_formerDataFolder;
    }
    // Call it before Login and once per test, as a second call would overwrite the browser kept in
    // m_previous. The reference stays valid after the move, because ownership changes hands but
    // the object stays where it is.
    TWatchedBrowser& Install()
    {
        auto browser = std::make_unique<TWatchedBrowser>();
        TWatchedBrowser& watched = *browser;
        m_previous = SetSignInBrowser(std::move(browser));
        return watched;
    }

    test::TempDir m_data;
    QString m_formerDataFolder;
    std::unique_ptr<ISignInBrowser> m_previous;
};

TEST_F(CloudSignInWindow, TheProgramsBrowserGivesTheWindowOfTheProvidersKind)
{
    InstallSignInBrowser();
    ASSERT_NE(dynamic_cast<TProgramSignInBrowser*>(SignInBrowser()), nullptr);
    TSignInWindowOptions options;
    options.RedirectURI = QStringLiteral("http://127.0.0.1:25889");
    options.Kind = TSignInKind::SystemBrowser;
    // The window is a temporary that ends with this statement; its type is all that is checked.
    EXPECT_NE(dynamic_cast<TLoopbackSignInWindow*>(SignInBrowser()->CreateWindow(options).get()), nullptr);
    options.Kind = TSignInKind::Embedded;
    const std::unique_ptr<ISignInWindow> embedded = SignInBrowser()->CreateWindow(options);
    auto* window = dynamic_cast<TfrmCloudSignIn*>(embedded.get());
    ASSERT_NE(window, nullptr);
    // The profile lives in a private folder of the data folder, never in the temporary folder.
    EXPECT_EQ(window->ProfileFolder(), m_data.File(QStringLiteral("CloudBrowser")));
    // In Qt's permission flags the last two hex digits stand for group and others. A folder open
    // to its owner alone gives 0x7700 and leaves 0 under the mask, while group read access would
    // leave 0x0040.
    EXPECT_EQ(QFileInfo(m_data.File(QStringLiteral("CloudBrowser"))).permissions() & 0x0077, 0);
    m_previous = SetSignInBrowser(nullptr);
}

// Follows a whole sign-in: the consent page loads, its picture is saved, the script clicks its
// button, and Login returns with the tokens.
TEST_F(CloudSignInWindow, ADropboxSignInEndsInTheEmbeddedBrowser)
{
    test::TCloudMock mock({}, {}); // plain http: the engine does not trust the tests' CA
    mock.SetAuthorizeMode(test::TAuthorizeMode::ConsentPage);
    TWatchedBrowser& browser = Install();
    bool pictured = false;
    browser.OnMade = [&](TfrmCloudSignIn& window) {
        QObject::connect(window.Browser()->page(), &QWebEnginePage::loadFinished, &window, [&](bool ok) {
            // The signal comes for other pages too, so the handler acts on the first successful
            // load of the authorization page and ignores the rest.
            if (!ok || pictured || !window.Browser()->url().path().endsWith(QLatin1String("/oauth2/authorize")))
                return;
            // Set before the wait, because processEvents below can deliver another loadFinished
            // and enter this handler again.
            pictured = true;
            // The engine draws on its own time: wait for the page's text in the window's picture.
            QImage picture = window.grab().toImage();
            // Ends the wait after 10 seconds, so that a page that is never drawn fails the check
            // below and does not hang the test.
            QDeadlineTimer deadline(10000);
            while (!deadline.hasExpired() && !ShowsText(picture)) {
                // Painting needs the event loop of this thread. Without this call every new
                // picture would equal the first.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                picture = window.grab().toImage();
            }
            EXPECT_TRUE(ShowsText(picture));
            EXPECT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
            EXPECT_TRUE(picture.save(QStringLiteral(SV_ARTIFACT_DIR "/cloud-signin-dropbox.png")));
            // Comes last, since the click leads away from the page that the picture has to show.
            window.Browser()->page()->runJavaScript(QStringLiteral("document.getElementById('allow').click();"));
        });
    };
    TSvDropboxStorage dropbox(mock.Dropbox());
    ASSERT_TRUE(dropbox.Login()) << dropbox.LastError().toStdString();
    // Guards against a sign-in that succeeds without the handler, and so its checks, having run.
    EXPECT_TRUE(pictured);
    EXPECT_EQ(dropbox.Access_Token, mock.AccessToken());
    EXPECT_FALSE(dropbox.Access_Token.isEmpty());
    // The window has to take the code from the redirect without loading it, so the mock sees no
    // such request but exactly one for the token.
    EXPECT_TRUE(mock.SeenAt("/redirect/").empty());
    EXPECT_EQ(mock.SeenAt("/oauth2/token").size(), 1u);
}

TEST_F(CloudSignInWindow, AWindowTheUserClosesEndsTheSignInWithoutTokens)
{
    test::TCloudMock mock({}, {});
    mock.SetAuthorizeMode(test::TAuthorizeMode::Page);
    TWatchedBrowser& browser = Install();
    browser.OnMade = [&](TfrmCloudSignIn& window) {
        // Closes after the page has loaded, whether well or not, so that the sign-in is under way
        // by then. With the window as context the connection ends when the window does.
        QObject::connect(window.Browser()->page(), &QWebEnginePage::loadFinished, &window,
                         [&window](bool) { window.close(); });
    };
    TSvDropboxStorage dropbox(mock.Dropbox());
    EXPECT_FALSE(dropbox.Login());
    // Only the start is compared, up to the '?', as the query goes on with values of this sign-in.
    EXPECT_TRUE(dropbox.LastError().startsWith(QStringLiteral("Error opening \"") +
                                               mock.Base(QStringLiteral("localhost")) +
                                               QStringLiteral("/oauth2/authorize?")))
        << dropbox.LastError().toStdString();
    EXPECT_TRUE(dropbox.Access_Token.isEmpty());
    EXPECT_TRUE(mock.SeenAt("/oauth2/token").empty());
}

TEST_F(CloudSignInWindow, ThePromptOfTheSystemBrowserSaysWhereToGoOnAndCancels)
{
    TfrmSignInPrompt prompt;
    int cancelled = 0;
    // Show returns while the prompt is open, so the test itself can go on to press the button.
    prompt.Show(QStringLiteral("Sentrova Vault"), QStringLiteral("Continue the sign-in in your browser."),
                [&] { ++cancelled; });
    ASSERT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Sentrova Vault"));
    EXPECT_EQ(prompt.Form().lblText->text(), QStringLiteral("Continue the sign-in in your browser."));
    EXPECT_EQ(prompt.Form().btnCancel->text(), QStringLiteral("Cancel"));
    // Either way of being modal will do, as both block the program's other windows.
    EXPECT_TRUE(prompt.isModal() || prompt.windowModality() == Qt::ApplicationModal);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(prompt.grab().save(QStringLiteral(SV_ARTIFACT_DIR "/cloud-signin-prompt.png")));
    // click() calls the connected slots before it returns, so the count can be checked at once.
    prompt.Form().btnCancel->click();
    EXPECT_EQ(cancelled, 1);
    prompt.Close();
    EXPECT_FALSE(prompt.isVisible());
}

} // namespace
} // namespace sv
