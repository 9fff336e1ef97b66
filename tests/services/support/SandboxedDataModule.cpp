/*
 * Runs a data module against a sandbox and undoes its changes to the global options and warnings.
 * Both are copied before the module is built; the destructor ends the module first, so nothing it
 * does while closing can overwrite the restored values.
 */
#include "tests/services/support/SandboxedDataModule.h"

namespace sv::test {

namespace {

TdmStorage::TStartUp SandboxedStartUp(const ProgramSandbox& sandbox)
{
    TdmStorage::TStartUp startUp;
    startUp.LanguageFileName = sandbox.Path(QStringLiteral("none.sib"));
    startUp.ConnectNotifications = false;
    return startUp;
}

} // namespace

TSandboxedDataModule::TSandboxedDataModule(const ProgramSandbox& sandbox)
    : m_savedOptions(ProgramOptions), m_savedWarnings(WarningStorage().Warnings),
      m_module(std::make_unique<TdmStorage>(SandboxedStartUp(sandbox)))
{
}

TSandboxedDataModule::~TSandboxedDataModule()
{
    m_module.reset();
    WarningStorage().Warnings = m_savedWarnings;
    ProgramOptions = m_savedOptions;
}

} // namespace sv::test
