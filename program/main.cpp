#include "databases/prompts/AskSecondPasswordDialog.h"
#include "databases/wizard/ChangePass.h"
#include "entries/EditorViews.h"
#include "entries/EntryDialogs.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/webform/EditWebFormData.h"
#include "exchange/ExchangeDialogs.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StorePassword.h"
#include "platform/HugePageHeap.h"
#include "services/automation/AutomationHost.h"
#include "services/datamodule/DmStorage.h"
#include "services/desktop/DesktopSounds.h"
#include "services/folders/DataFolder.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/instance/ProgramBody.h"
#include "services/neighbours/ServerItems.h"
#include "services/options/OptionsStore.h"
#include "services/passwordtools/PasswordTools.h"
#include "services/ui/OptionsDialog.h"
#include "tools/PasswordToolDialogs.h"
#include "tools/core/Dictionary.h"
#include "tools/core/QualityEstimate.h"
#include "tools/widgets/OnScreenKeyboard.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "ui/base/WaitScreenRunner.h"
#include "ui/options/OptionsForm.h"
#include "ui/viewer/Viewer.h"
#include "ui/widgets/Styles.h"
#include "ui/widgets/WidgetMessageBoxes.h"
#include "ui/widgets/WidgetPolicyDialogs.h"
#include "view/exchange/SyncDialogs.h"
#include "view/images/EntryIconDownload.h"
#include "view/searchdialogs/SearchDialogView.h"

#include <QApplication>
#include <QScreen>

#include <sys/stat.h>

int main(int argc, char** argv)
{
    // Before anything else is done: opening a large database is mostly the cost of fresh memory pages.
    sv::RestartWithHugePageHeap(argv);
    // Before any file is made: the instance lock, Qt's own settings and everything without an explicit mode
    // stay the user's alone, whatever umask the program was started with.
    umask(S_IRWXG | S_IRWXO);
    // The embedded browser of the web-form editor shares its GPU contexts; that is settled before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    sv::TProgramParts parts;
    parts.ApplicationStarted = [] {
        // The data folder and portable mode come before anything reads the settings.
        sv::InitDataFolder();
        sv::SetMessageBoxes(std::make_unique<sv::TWidgetMessageBoxes>());
        sv::SetBackgroundRunner(sv::CreateWaitScreenRunner());
        sv::InstallSecondPasswordPrompts([]() -> QString {
            const auto* window = qobject_cast<const sv::TfrmMain*>(sv::MainWindow());
            const sv::IDatabaseView* view = window ? window->CurrentView() : nullptr;
            return view ? view->CurFile().DisplayFileName : QString();
        });
        sv::SetSoundPlayer(sv::CreateDesktopSoundPlayer());
        // The real estimate and dictionary replace the stand-in that knows no words.
        sv::OpenDictionary();
        sv::SetPasswordTools(sv::CreatePasswordTools());
        // The entry dialog, with the stand-ins for the dialogs still to come; the offline server until the
        // server client comes.
        sv::InstallEntryDialogs();
        sv::InstallWebFormDataEditor();
        sv::InstallPasswordToolDialogs();
        sv::InstallViewEntryIcons();
        sv::InstallSyncDialogs();
        sv::InstallExchangeDialogs();
        // The internal viewer behind its seam, for the attachment and document windows.
        sv::InstallFileViewer();
        sv::SetEditorViews(sv::MakeEditorViews(
            []() -> sv::IEntryEditorView* {
                const auto* window = qobject_cast<const sv::TfrmMain*>(sv::MainWindow());
                sv::IDatabaseView* view = window ? window->CurrentView() : nullptr;
                return view ? view->SearchView() : nullptr;
            },
            [] {
                std::vector<sv::IEntryEditorView*> views;
                if (const auto* window = qobject_cast<const sv::TfrmMain*>(sv::MainWindow()))
                    for (int i = 1; i < window->PageControl1()->count(); ++i)
                        if (sv::IDatabaseView* view = window->ViewOfTab(i); view && view->SearchView())
                            views.push_back(view->SearchView());
                return views;
            }));
        sv::InstallChangeProtectionDialog();
        sv::SetServerItems(std::make_unique<sv::TOfflineServerItems>());
        sv::SetVirtualKeyboard(sv::CreateProgramKeyboard());
        sv::InstallStyleSwitcher();
        sv::InstallWidgetPolicyDialogs();
        sv::SetMonitorDeviceLister([] {
            QStringList names;
            for (const QScreen* screen : QGuiApplication::screens())
                names << screen->name();
            return names;
        });
        sv::SetOptionsDialog(std::make_unique<sv::TOptionsDialog>([] {
            auto* window = qobject_cast<sv::TfrmMain*>(sv::MainWindow());
            sv::TOptionsDialogHost host = window ? window->OptionsDialogHost() : sv::TOptionsDialogHost{};
            host.ShowSequenceEditor = [window](QString& sequence) {
                return sv::EntryDialogs().ShowSequenceEditor(window, sequence, {});
            };
            return host;
        }));
    };
    parts.CreateDataModules = []() -> std::shared_ptr<void> {
        sv::TdmStorage::TStartUp startUp;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            startUp.PixelsPerInch = screen->logicalDotsPerInchY();
        return std::make_shared<sv::TdmStorage>(startUp);
    };
    parts.CreateMainWindow = []() -> std::unique_ptr<QWidget> {
        sv::TMainWindowServices services = sv::TMainWindowServices::ForProgram();
        services.Arguments = QApplication::arguments().mid(1);
        auto window = std::make_unique<sv::TfrmMain>(std::move(services));
        sv::SetAutomationHost(sv::MakeAutomationHost(*window));
        if (window->CreationAborted())
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        return window;
    };
    parts.ReceiverOf = [](QWidget* window) -> sv::IInstanceReceiver* { return static_cast<sv::TfrmMain*>(window); };
    return sv::RunProgramBody(argc, argv, parts);
}
