#include "services/neighbours/PasswordGenerators.h"

#include "platform/Slot.h"

#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {
namespace {

// The constant false lets an override show the message and answer in one statement. The caller
// sees the same result as for a dialog the user did not confirm, with the password or file name
// untouched.
bool TellNotAvailable()
{
    ShowFeatureNotAvailable();
    return false;
}

class TUnavailablePasswordGenerator : public IPasswordGenerator
{
public:
    bool Execute(QWidget*, TWipingString&, TInfo2Item*) override { return TellNotAvailable(); }
};

class TUnavailablePrimaryPasswordGenerator : public IPrimaryPasswordGenerator
{
public:
    bool Execute(QWidget*, TWipingString&) override { return TellNotAvailable(); }
};

class TUnavailableKeyFileGenerator : public IKeyFileGenerator
{
public:
    bool Execute(QWidget*, QString&) override { return TellNotAvailable(); }
};

TSlot<IPasswordGenerator>& PasswordGenerator()
{
    // A function-local static is built on the first call, so a registration that runs during
    // another file's static initialisation still finds a constructed slot.
    static TSlot<IPasswordGenerator> generator{std::in_place_type<TUnavailablePasswordGenerator>};
    return generator;
}

TSlot<IPrimaryPasswordGenerator>& PrimaryPasswordGenerator()
{
    static TSlot<IPrimaryPasswordGenerator> generator{std::in_place_type<TUnavailablePrimaryPasswordGenerator>};
    return generator;
}

TSlot<IKeyFileGenerator>& KeyFileGenerator()
{
    static TSlot<IKeyFileGenerator> generator{std::in_place_type<TUnavailableKeyFileGenerator>};
    return generator;
}

} // namespace

bool ExecutePasswordGenerator(QWidget* owner, TWipingString& password, TInfo2Item* entry)
{
    return PasswordGenerator().Get().Execute(owner, password, entry);
}

bool ExecutePrimaryPasswordGenerator(QWidget* owner, TWipingString& password)
{
    return PrimaryPasswordGenerator().Get().Execute(owner, password);
}

bool ExecuteKeyFileGenerator(QWidget* owner, QString& fileName)
{
    return KeyFileGenerator().Get().Execute(owner, fileName);
}

std::unique_ptr<IPasswordGenerator> SetPasswordGenerator(std::unique_ptr<IPasswordGenerator> generator)
{
    return PasswordGenerator().Set(std::move(generator));
}

std::unique_ptr<IPrimaryPasswordGenerator>
SetPrimaryPasswordGenerator(std::unique_ptr<IPrimaryPasswordGenerator> generator)
{
    return PrimaryPasswordGenerator().Set(std::move(generator));
}

std::unique_ptr<IKeyFileGenerator> SetKeyFileGenerator(std::unique_ptr<IKeyFileGenerator> generator)
{
    return KeyFileGenerator().Set(std::move(generator));
}

} // namespace sv
