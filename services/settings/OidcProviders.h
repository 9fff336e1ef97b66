#pragma once

#include "core/common/OwnedList.h"
#include "core/common/Published.h"

#include <memory>

namespace sv {

// A configured identity provider. Its published properties belong to the identity code, which
// registers the concrete class; the settings only store and copy them.
class TOidcProvider
{
public:
    virtual ~TOidcProvider() = default;
    virtual TObjectRef PublishedRef() = 0;
    virtual void Assign(const TOidcProvider& source) = 0;
};

class TOidcProviders : public TOwnedList<TOidcProvider>
{
public:
    using TItemFactory = std::unique_ptr<TOidcProvider> (*)();
    // Set once at start-up by the identity code; tests register a fake.
    static void RegisterItemClass(TItemFactory factory);

    // Raises ESVException when no provider class is registered: reading providers into nothing
    // would drop them from the settings at the next save.
    TOidcProvider* Add();
    void Assign(const TOidcProviders& source);
};

} // namespace sv
