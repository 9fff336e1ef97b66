#include "tests/support/TestApplication.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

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

// Qt reads the user's settings folder once, at the first QSettings, and keeps it: a test that points
// XDG_CONFIG_HOME at its own folder would have Qt's own settings (the file dialog writes its own when it
// goes) make that folder again after the test removed it. They go to one folder of the program's, which
// is removed when the program ends.
void KeepQtSettingsInOneFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/sv-test-settings-XXXXXX"));
    if (!folder.isValid())
        return;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

} // namespace detail

void EnsureCoreApplication()
{
    EnsureApplicationOf<QCoreApplication>();
}

} // namespace sv::test
