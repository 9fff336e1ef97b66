#include "services/neighbours/PasswordGenerators.h"

#include "platform/Slot.h"

#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {
namespace {

bool TellNotAvailable()
{
    ShowFeatureNotAvailable();
    return false;
}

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

TSlot<IPrimaryPasswordGenerator>& PasswordGenerator()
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

bool ExecutePrimaryPasswordGenerator(QWidget* owner, TWipingString& password)
{
    return PasswordGenerator().Get().Execute(owner, password);
}

bool ExecuteKeyFileGenerator(QWidget* owner, QString& fileName)
{
    return KeyFileGenerator().Get().Execute(owner, fileName);
}

std::unique_ptr<IPrimaryPasswordGenerator>
SetPrimaryPasswordGenerator(std::unique_ptr<IPrimaryPasswordGenerator> generator)
{
    return PasswordGenerator().Set(std::move(generator));
}

std::unique_ptr<IKeyFileGenerator> SetKeyFileGenerator(std::unique_ptr<IKeyFileGenerator> generator)
{
    return KeyFileGenerator().Set(std::move(generator));
}

} // namespace sv
