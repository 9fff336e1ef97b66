#include "services/neighbours/IdentityProviders.h"

#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {
namespace {

class TUnavailableProviders : public IIdentityProviders
{
public:
    ISVGraphConnector& GraphConnector() override { throw EFeatureNotAvailable(); }
    std::unique_ptr<IOidcConnector> CreateOidcConnector() override { throw EFeatureNotAvailable(); }
};

std::unique_ptr<IIdentityProviders>& Installed()
{
    static std::unique_ptr<IIdentityProviders> providers = std::make_unique<TUnavailableProviders>();
    return providers;
}

} // namespace

IIdentityProviders& IdentityProviders()
{
    return *Installed();
}

std::unique_ptr<IIdentityProviders> SetIdentityProviders(std::unique_ptr<IIdentityProviders> providers)
{
    if (!providers)
        providers = std::make_unique<TUnavailableProviders>();
    std::swap(Installed(), providers);
    return providers;
}

} // namespace sv
