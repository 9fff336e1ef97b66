/*
 * Makes the items of identity-provider lists through one factory shared by all lists, so
 * RegisterItemClass has to run before the first Add or the first Assign from a list with items.
 */
#include "services/settings/OidcProviders.h"

#include "core/common/Exceptions.h"

namespace sv {
namespace {

// Initialised on first use, so registering also works during static initialisation.
TOidcProviders::TItemFactory& Factory()
{
    static TOidcProviders::TItemFactory factory = nullptr;
    return factory;
}

} // namespace

void TOidcProviders::RegisterItemClass(TItemFactory factory)
{
    Factory() = factory;
}

TOidcProvider* TOidcProviders::Add()
{
    if (!Factory())
        throw ESVException(QStringLiteral("No identity-provider class is registered."));
    return Append(Factory()());
}

void TOidcProviders::Assign(const TOidcProviders& source)
{
    if (&source == this)
        return;
    Clear();
    for (const TOidcProvider& provider : source)
        Add()->Assign(provider);
}

} // namespace sv
