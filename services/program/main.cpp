/*
 * Starts the program: message boxes and style switching first, then the data module, then the main
 * window, and finally the event loop. The objects live on the stack and are destroyed in reverse
 * order, so the window goes before the storage and the storage before the application object.
 */
#include "MainWindow.h"
#include "datamodule/DmStorage.h"
#include "globals/MessageBoxes.h"
#include "ui/Styles.h"
#include "ui/WidgetMessageBoxes.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    sv::SetMessageBoxes(std::make_unique<sv::TWidgetMessageBoxes>());
    sv::InstallStyleSwitcher();
    sv::TdmStorage::TStartUp startUp;
    // Without a primary screen, PixelsPerInch keeps its initial value.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        startUp.PixelsPerInch = screen->logicalDotsPerInchY();
    sv::TdmStorage storage(startUp);
    sv::TMainWindowServices services = sv::TMainWindowServices::ForProgram();
    // The first argument is the program's own path, so it is dropped.
    services.Arguments = QApplication::arguments().mid(1);
    sv::TfrmMain window(std::move(services));
    // The event loop is never entered here; the process ends with exit code 1.
    if (window.CreationAborted())
        return 1;
    return application.exec();
}
