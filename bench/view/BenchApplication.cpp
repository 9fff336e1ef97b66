/*
 * Sets up the process-wide application and data module on the first call, writing the environment
 * first because Qt picks its platform while QApplication is constructed.
 */
#include "bench/view/BenchApplication.h"

#include "services/datamodule/DmStorage.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace sv::bench {

void EnsureBenchApplication()
{
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() != nullptr)
        return;
    static QTemporaryDir home;
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME"})
        qputenv(folder, QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    TdmStorage::TStartUp startUp;
    startUp.LanguageFileName = home.filePath(QStringLiteral("none.sib"));
    startUp.ConnectNotifications = false;
    static TdmStorage dataModule(startUp);
}

} // namespace sv::bench
