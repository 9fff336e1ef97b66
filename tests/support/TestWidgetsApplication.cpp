#include "tests/support/TestApplication.h"

#include "ui/base/WaitScreenRunner.h"

#include <QApplication>

namespace sv::test {

void EnsureWidgetsApplication()
{
    EnsureApplicationOf<QApplication>();
    // Long work runs as in the program: on a worker, behind the wait screen.
    static const bool runnerInstalled = (SetBackgroundRunner(CreateWaitScreenRunner()), true);
    (void)runnerInstalled;
}

} // namespace sv::test
