#include "tools/PasswordToolDialogs.h"

#include "services/neighbours/PasswordGenerators.h"
#include "tools/EasyDizGenerator.h"
#include "tools/ExtKeyGenerator.h"
#include "tools/RandPass.h"

namespace sv {

void InstallPasswordToolDialogs()
{
    SetPasswordGenerator(CreatePasswordGenerator());
    SetKeyFileGenerator(CreateKeyFileGenerator());
    SetPrimaryPasswordGenerator(CreatePrimaryPasswordGenerator());
}

} // namespace sv
