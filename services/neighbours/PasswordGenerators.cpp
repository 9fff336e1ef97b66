#include "services/neighbours/PasswordGenerators.h"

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

std::unique_ptr<IPrimaryPasswordGenerator>& PasswordGenerator()
{
    static std::unique_ptr<IPrimaryPasswordGenerator> generator =
        std::make_unique<TUnavailablePrimaryPasswordGenerator>();
    return generator;
}

std::unique_ptr<IKeyFileGenerator>& KeyFileGenerator()
{
    static std::unique_ptr<IKeyFileGenerator> generator = std::make_unique<TUnavailableKeyFileGenerator>();
    return generator;
}

} // namespace

bool ExecutePrimaryPasswordGenerator(QWidget* owner, TWipingString& password)
{
    return PasswordGenerator()->Execute(owner, password);
}

bool ExecuteKeyFileGenerator(QWidget* owner, QString& fileName)
{
    return KeyFileGenerator()->Execute(owner, fileName);
}

std::unique_ptr<IPrimaryPasswordGenerator>
SetPrimaryPasswordGenerator(std::unique_ptr<IPrimaryPasswordGenerator> generator)
{
    if (!generator)
        generator = std::make_unique<TUnavailablePrimaryPasswordGenerator>();
    std::swap(PasswordGenerator(), generator);
    return generator;
}

std::unique_ptr<IKeyFileGenerator> SetKeyFileGenerator(std::unique_ptr<IKeyFileGenerator> generator)
{
    if (!generator)
        generator = std::make_unique<TUnavailableKeyFileGenerator>();
    std::swap(KeyFileGenerator(), generator);
    return generator;
}

} // namespace sv
