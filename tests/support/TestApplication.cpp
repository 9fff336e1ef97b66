#include "tests/support/TestApplication.h"

namespace sv::test {

namespace detail {

int& ArgumentCount()
{
    static int count = 1;
    return count;
}

char** Arguments()
{
    static char programName[] = "sv_test";
    static char* arguments[] = {programName, nullptr};
    return arguments;
}

} // namespace detail

void EnsureCoreApplication()
{
    EnsureApplicationOf<QCoreApplication>();
}

} // namespace sv::test
