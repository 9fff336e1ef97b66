#pragma once

#include "storage/signin/LoopbackSignInWindow.h"
#include "storage/signin/SignInBrowser.h"

#include <QDialog>

#include <memory>

class QWebEngineProfile;
class QWebEngineView;

namespace Ui {
class TfrmCloudSignIn;
class TfrmSignInPrompt;
} // namespace Ui

namespace sv {

class TSignInPage;

// The sign-in window of a provider that allows embedded browsers: the provider's pages in the program's
// own browser, whose profile lives in a private folder of the data folder. Every navigation that starts is
// reported before anything of it is loaded.
class TfrmCloudSignIn : public QDialog, public ISignInWindow
{
    Q_OBJECT
public:
    explicit TfrmCloudSignIn(const TSignInWindowOptions& options, QWidget* owner = nullptr);
    ~TfrmCloudSignIn() override;

    int Execute(const QString& address, TOnNavigation onNavigation) override;
    void EndModal(int result) override;
    void ShowModeless(const QString& address) override;

    Ui::TfrmCloudSignIn& Form() { return *ui; }
    QWebEngineView* Browser() const { return m_view; }
    QString ProfileFolder() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmCloudSignIn> ui;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<TSignInPage> m_page;
    QWebEngineView* m_view = nullptr;
    TOnNavigation m_onNavigation;
    bool m_grown = false;
};

// The small window while the system's browser has the sign-in.
class TfrmSignInPrompt : public QDialog, public ISignInPrompt
{
    Q_OBJECT
public:
    explicit TfrmSignInPrompt(QWidget* owner = nullptr);
    ~TfrmSignInPrompt() override;
    void Show(const QString& caption, const QString& text, std::function<void()> onCancel) override;
    void Close() override;
    Ui::TfrmSignInPrompt& Form() { return *ui; }

private:
    std::unique_ptr<Ui::TfrmSignInPrompt> ui;
    std::function<void()> m_onCancel;
};

// The program's sign-in browser: the embedded window or the system's browser, as the provider signs in.
class TProgramSignInBrowser : public ISignInBrowser
{
public:
    std::unique_ptr<ISignInWindow> CreateWindow(const TSignInWindowOptions& options) override;
};

// Installs the program's sign-in browser for the connectors.
void InstallSignInBrowser();

// Before the application object exists: as root the browser's sandbox cannot start, so it is switched off
// there and only there.
void PrepareSignInBrowserEnvironment();

} // namespace sv
