#pragma once

#include "entries/EntryDialogs.h"
#include "entries/PasswordToolDialogs.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "services/neighbours/PasswordGenerators.h"
#include "tests/support/ScopedInstall.h"
#include "tools/PasswordToolDialogs.h"

namespace sv::test {

// The program's entry dialogs and password tools, installed as the program installs them; the stand-ins
// come back for the tests that follow.
class TProgramToolDialogs
{
public:
    TProgramToolDialogs()
    {
        InstallEntryDialogs();
        InstallPasswordToolDialogs();
    }

private:
    TScopedInstall<IEntryDialogs> m_entryDialogs{SetEntryDialogs, nullptr};
    TScopedInstall<IPasswordToolDialogs> m_toolDialogs{SetPasswordToolDialogs, nullptr};
    TScopedInstall<IPasswordGenerator> m_password{SetPasswordGenerator, nullptr};
    TScopedInstall<IKeyFileGenerator> m_keyFile{SetKeyFileGenerator, nullptr};
    TScopedInstall<IPrimaryPasswordGenerator> m_primary{SetPrimaryPasswordGenerator, nullptr};
};

} // namespace sv::test
