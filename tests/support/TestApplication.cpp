#include "support/TestApplication.h"

#include <QCoreApplication>

namespace sv::test {

namespace {
int argumentCount = 1;
char programName[] = "sv_test";
char* arguments[] = {programName, nullptr};
} // namespace

void EnsureCoreApplication()
{
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argumentCount, arguments);
}

} // namespace sv::test
