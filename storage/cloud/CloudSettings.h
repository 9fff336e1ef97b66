#pragma once

#include "storage/signin/SignInBrowser.h"

#include <QString>

namespace sv {

// A provider's app registration and the hosts of its endpoints (scheme, host and an optional port, no
// trailing slash), one section of "deployment.ini" per provider.
struct TCloudProviderSettings
{
    QString ClientId;
    QString ClientSecret;
    QString RedirectURI;
    TSignInKind SignIn = TSignInKind::Embedded;
    QString WebHost;     // the sign-in pages
    QString ApiHost;     // the REST interface
    QString ContentHost; // file contents, where the provider has a host of their own
    QString TokenHost;   // the token endpoint
};

// The section of that file; missing keys stay empty, "SignIn=SystemBrowser" picks the system browser.
TCloudProviderSettings ReadCloudProviderSettings(const QString& fileName, const QString& section);
// From the deployment file beside the program.
TCloudProviderSettings CloudProviderSettings(const QString& section);

} // namespace sv
