#pragma once

#include <QString>

#include <memory>

namespace sv {

// The signed-in Entra ID user as the validated ID token names it.
struct TAzureUser
{
    QString FID;                // directory object id
    QString FUserPrincipalName; // user principal name
};

// The Home page's Entra ID connector. The sign-in methods open their own modal windows.
class ISVGraphConnector
{
public:
    virtual ~ISVGraphConnector() = default;
    virtual bool RefreshToken() = 0;
    // False when refused or cancelled.
    virtual bool LoginAsUser() = 0;
    // Fills the user on success.
    virtual bool ValidateIdToken() = 0;
    virtual TAzureUser FMe() const = 0;
};

// An OpenID Connect connector configured for one provider.
class IOidcConnector
{
public:
    virtual ~IOidcConnector() = default;
    virtual bool LoadConfig() = 0;
    virtual bool LoadWebKeySet() = 0;
    virtual bool RefreshToken() = 0;
    virtual bool Login() = 0;
    // Fills FUserId and FUserName from the configured claims on success.
    virtual bool ValidateTokens() = 0;
    virtual QString FUserId() const = 0;
    virtual QString FUserName() const = 0;
};

// Where the key routines find the connectors. The stand-in installed until the real neighbour exists
// raises EFeatureNotAvailable from both.
class IIdentityProviders
{
public:
    virtual ~IIdentityProviders() = default;
    // The one shared Entra ID connector.
    virtual ISVGraphConnector& GraphConnector() = 0;
    // A new connector for the provider selected in the settings; nullptr when none is selected or no
    // connector kind is registered under its name.
    virtual std::unique_ptr<IOidcConnector> CreateOidcConnector() = 0;
};

IIdentityProviders& IdentityProviders();
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IIdentityProviders> SetIdentityProviders(std::unique_ptr<IIdentityProviders> providers);

} // namespace sv
