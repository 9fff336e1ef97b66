#pragma once

#include "services/datamodule/DmStorage.h"
#include "services/options/ProgramOptions.h"
#include "services/warnings/WarningStorage.h"
#include "tests/services/support/ProgramSandbox.h"

#include <memory>

namespace sv::test {

// The program's data module for one test, as the program has it from start-up to the end: its settings
// file and language file in the sandbox, no desktop notifications. The options and warnings it loads are
// put back when it goes.
class TSandboxedDataModule
{
public:
    explicit TSandboxedDataModule(const ProgramSandbox& sandbox);
    TSandboxedDataModule(const TSandboxedDataModule&) = delete;
    TSandboxedDataModule& operator=(const TSandboxedDataModule&) = delete;
    ~TSandboxedDataModule();

    TdmStorage& Module() { return *m_module; }
    const TdmStorage& Module() const { return *m_module; }

private:
    TProgramOptions m_savedOptions;
    TWarnings m_savedWarnings;
    std::unique_ptr<TdmStorage> m_module;
};

} // namespace sv::test
