/*
 * Provides the widgets behind a sign-in and picks between them by the provider's kind. The
 * embedded window loads the address in its own web profile, passes main-frame navigations to the
 * handler and runs a modal loop until EndModal or the user closes it. For the system's browser a
 * small prompt is handed to the loopback window, which shows and closes it. InstallSignInBrowser
 * makes the factory available to the connectors.
 */
#include "storage/signin/widgets/CloudSignIn.h"

#include "services/folders/DataFolder.h"
#include "ui_CloudSignIn.h"
#include "ui_SignInPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace sv {

// Hands every navigation of the main frame to the sign-in's handler before it loads.
class TSignInPage : public QWebEnginePage
{
public:
    TSignInPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
    ISignInWindow::TOnNavigation OnNavigation;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Frames inside a page load unasked, and so does everything while no handler is set, as in
        // ShowModeless.
        if (!isMainFrame || !OnNavigation)
            return true;
        return OnNavigation(url.toString(QUrl::FullyEncoded)) == TNavigationAnswer::Proceed;
    }
    // Pop-ups of the provider's pages open in the same window.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
};

TfrmCloudSignIn::TfrmCloudSignIn(const TSignInWindowOptions& options, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmCloudSignIn>())
{
    ui->setupUi(this);
    setWindowTitle(options.Caption);
    const QString folder = DataFolder + QLatin1Char('/') + options.ProfileFolderName;
    QDir().mkpath(folder);
    // The folder holds the profile's cookies and cache, so its rights are narrowed to the owner
    // before the profile is pointed at it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_profile = std::make_unique<QWebEngineProfile>(options.ProfileFolderName);
    m_profile->setPersistentStoragePath(folder);
    m_profile->setCachePath(folder + QStringLiteral("/Cache"));
    m_page = std::make_unique<TSignInPage>(m_profile.get(), nullptr);
    m_view = new QWebEngineView(ui->FWebBrowser);
    m_view->setPage(m_page.get());
    ui->FWebBrowser->layout()->addWidget(m_view);
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    // At 144 dots per inch the scale is 1.5, and the default 640 by 800 becomes 960 by 1200.
    const double scale = screen != nullptr ? screen->logicalDotsPerInch() / 96.0 : 1.0;
    resize(int(options.Size.width() * scale), int(options.Size.height() * scale));
    // Centring uses the dialog's own rectangle, so it has to follow the resize.
    if (QWidget* main = QApplication::activeWindow())
        move(main->geometry().center() - rect().center());
}

TfrmCloudSignIn::~TfrmCloudSignIn()
{
    // The page goes before its profile.
    m_view->setPage(nullptr);
    m_page.reset();
}

QString TfrmCloudSignIn::ProfileFolder() const
{
    return m_profile->persistentStoragePath();
}

int TfrmCloudSignIn::Execute(const QString& address, TOnNavigation onNavigation)
{
    // The handler is in place before the load starts, so that the first address is reported as
    // well; it is dropped after the loop because it belongs to this one sign-in.
    m_page->OnNavigation = std::move(onNavigation);
    m_page->load(QUrl(address));
    const int result = exec();
    m_page->OnNavigation = nullptr;
    return result;
}

void TfrmCloudSignIn::EndModal(int result)
{
    done(result);
}

void TfrmCloudSignIn::ShowModeless(const QString& address)
{
    m_page->load(QUrl(address));
    show();
}

void TfrmCloudSignIn::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show enlarges the window; without the flag it would grow by 4 at each one.
    if (!m_grown) {
        m_grown = true;
        resize(width() + 4, height() + 4);
    }
}

TfrmSignInPrompt::TfrmSignInPrompt(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      ui(std::make_unique<Ui::TfrmSignInPrompt>())
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    // Escape rejects the dialog without a click on the button, so it has to reach the same
    // callback.
    connect(this, &QDialog::rejected, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
}

TfrmSignInPrompt::~TfrmSignInPrompt() = default;

void TfrmSignInPrompt::Show(const QString& caption, const QString& text, std::function<void()> onCancel)
{
    setWindowTitle(caption);
    ui->lblText->setText(text);
    m_onCancel = std::move(onCancel);
    show();
}

void TfrmSignInPrompt::Close()
{
    // With the callback gone, closing from the program's side cannot be taken for a cancel by the
    // user.
    m_onCancel = nullptr;
    hide();
}

std::unique_ptr<ISignInWindow> TProgramSignInBrowser::CreateWindow(const TSignInWindowOptions& options)
{
    if (options.Kind == TSignInKind::SystemBrowser)
        return std::make_unique<TLoopbackSignInWindow>(
            options, std::make_unique<TfrmSignInPrompt>(QApplication::activeWindow()));
    return std::make_unique<TfrmCloudSignIn>(options, QApplication::activeWindow());
}

void InstallSignInBrowser()
{
    SetSignInBrowser(std::make_unique<TProgramSignInBrowser>());
}

void PrepareSignInBrowserEnvironment()
{
    // A value that is already set and not empty is kept, whatever it says.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace sv
