/*
 * Gives the key routines access to the installed identity providers, starting with a default whose
 * two methods throw.
 */
#include "services/neighbours/IdentityProviders.h"

#include "platform/Slot.h"

#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {
namespace {

// Throwing keeps a missing neighbour apart from the nullptr of CreateOidcConnector, which means
// that no usable provider is selected.
class TUnavailableProviders : public IIdentityProviders
{
public:
    ISVGraphConnector& GraphConnector() override { throw EFeatureNotAvailable(); }
    std::unique_ptr<IOidcConnector> CreateOidcConnector() override { throw EFeatureNotAvailable(); }
};

TSlot<IIdentityProviders>& InstalledIdentityProviders()
{
    static TSlot<IIdentityProviders> providers{std::in_place_type<TUnavailableProviders>};
    return providers;
}

} // namespace

IIdentityProviders& IdentityProviders()
{
    return InstalledIdentityProviders().Get();
}

std::unique_ptr<IIdentityProviders> SetIdentityProviders(std::unique_ptr<IIdentityProviders> providers)
{
    return InstalledIdentityProviders().Set(std::move(providers));
}

} // namespace sv
