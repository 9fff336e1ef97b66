#include "support/TestApplication.h"

#include <QApplication>

namespace sv::test {

namespace {
int argumentCount = 1;
char programName[] = "sv_test";
char* arguments[] = {programName, nullptr};
} // namespace

void EnsureWidgetsApplication()
{
    if (QCoreApplication::instance() == nullptr)
        new QApplication(argumentCount, arguments);
}

} // namespace sv::test
