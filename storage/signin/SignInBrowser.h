#pragma once

#include "platform/Slot.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace sv {

// How a provider signs in: in the program's own browser window, or in the system's browser with the
// answer caught on a loopback port (for providers that refuse embedded browsers).
enum class TSignInKind { Embedded, SystemBrowser };

struct TSignInWindowOptions
{
    QString Caption;
    QSize Size{640, 800};                                       // at 96 dots per inch
    QString ProfileFolderName = QStringLiteral("CloudBrowser"); // under the data folder
    QString RedirectURI;
    TSignInKind Kind = TSignInKind::Embedded;
};

enum class TNavigationAnswer { Proceed, Cancel };

// A sign-in window: reports every navigation that starts in it, redirects included, before anything is
// loaded; the handler answers whether it goes on and may end the window.
class ISignInWindow
{
public:
    using TOnNavigation = std::function<TNavigationAnswer(const QString& address)>;
    virtual ~ISignInWindow() = default;
    // Shows the window modally at address; 1 or 2 as the handler ended it, 0 when the user closed it.
    virtual int Execute(const QString& address, TOnNavigation onNavigation) = 0;
    virtual void EndModal(int result) = 0;
    // Shows address without waiting (the end of a session at the provider).
    virtual void ShowModeless(const QString& address) = 0;
};

class ISignInBrowser
{
public:
    virtual ~ISignInBrowser() = default;
    virtual std::unique_ptr<ISignInWindow> CreateWindow(const TSignInWindowOptions& options) = 0;
};

// Empty until the program (or a test) installs one.
ISignInBrowser* SignInBrowser();
std::unique_ptr<ISignInBrowser> SetSignInBrowser(std::unique_ptr<ISignInBrowser> browser);

} // namespace sv
