#include "tests/support/TestApplication.h"

#include <QApplication>

namespace sv::test {

void EnsureWidgetsApplication()
{
    EnsureApplicationOf<QApplication>();
}

} // namespace sv::test
