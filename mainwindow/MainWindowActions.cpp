#include "mainwindow/MainWindow.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/common/WipingString.h"
#include "databases/items/ItemOperations.h"
#include "databases/portable/CreateInstall.h"
#include "mainwindow/AboutBox.h"
#include "mainwindow/AddonPages.h"
#include "mainwindow/DeploymentAddresses.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindowShared.h"
#include "mainwindow/home/Manager.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "services/folders/TempFiles.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/globals/Theme.h"
#include "services/globals/WindowMessages.h"
#include "services/images/SvgImages.h"
#include "services/neighbours/BrowserIntegration.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/neighbours/ServerSession.h"
#include "services/options/IniFile.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/texts/Translations.h"
#include "services/ui/OptionsDialog.h"
#include "view/MainView.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

#include <tuple>

namespace sv {

void TfrmMain::BindCommandHandlers()
{
    const auto on = [this](const char* name, auto handler) {
        connect(Command(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    on("acLockAll", &TfrmMain::acLockAllExecute);
    on("acGlobalSearch", &TfrmMain::acGlobalSearchExecute);
    on("acOpenDatabase", &TfrmMain::acOpenDatabaseExecute);
    on("acNewList", &TfrmMain::acNewListExecute);
    on("acExit", [this] {
        m_tag = kCloseByCommandTag;
        close();
    });
    on("acConnectToServer", [this] { m_services.Server->ShowServerView(); });
    on("acRestore", &TfrmMain::Restore);
    on("acMinimize", &TfrmMain::Minimise);
    on("acOptions", &TfrmMain::acOptionsExecute);
    on("acGeneratePassword", &TfrmMain::acGeneratePasswordExecute);
    on("acEncryptExternal", [this] { RunFileTool(TFileTool::Encrypt); });
    on("acDecryptExternal", [this] { RunFileTool(TFileTool::Decrypt); });
    on("acEraseExternal", [this] { RunFileTool(TFileTool::Erase); });
    on("acBrowser", [] { ShowInternalBrowser(); });
    on("acAbout", [this] { ShowAboutDialog(this); });
    on("acFeedback", [this] {
        if (m_services.RatingPrompt)
            m_services.RatingPrompt();
    });
    on("acConfigDirectory", [this] {
        if (m_services.OpenAddress)
            m_services.OpenAddress(QUrl::fromLocalFile(DataFolder).toString());
    });
    on("acUpdateManager", [this] {
        if (UpdaterInstalled() && m_services.StartProgram)
            m_services.StartProgram(UpdaterFile(), {});
    });
    for (const auto& [name, key] : {std::pair{"acPDOnline", "HomePage"}, std::pair{"acSupport", "OnlineSupport"}}) {
        QAction* command = Command(QString::fromLatin1(name));
        const QString address = DeploymentAddress(QString::fromLatin1(key));
        command->setStatusTip(address);
        if (address.isEmpty())
            SetUnavailable(command);
        connect(command, &QAction::triggered, this, [this, address] {
            if (m_services.OpenAddress)
                m_services.OpenAddress(address);
        });
    }
    for (const auto& [name, key, browser] : {std::tuple{"miFirefox", "AddonFirefox", TAddonBrowser::Firefox},
                                             std::tuple{"miChrome", "AddonChrome", TAddonBrowser::Chrome},
                                             std::tuple{"miEdge", "AddonEdge", TAddonBrowser::Edge}}) {
        QAction* item = Command(QString::fromLatin1(name));
        const QString address = DeploymentAddress(QString::fromLatin1(key));
        item->setStatusTip(address);
        if (address.isEmpty())
            SetUnavailable(item);
        connect(item, &QAction::triggered, this, [this, address, browser = browser] {
            QString errorText;
            if (!OpenAddonPage(BrowserList(), browser, address, errorText))
                MessageBoxes().ShowMessage(mtWarning, kProgramTitle, errorText);
        });
    }
    // The add-on menu goes when none of its items is left.
    if (!Command(QStringLiteral("miFirefox"))->isVisible() && !Command(QStringLiteral("miChrome"))->isVisible() &&
        !Command(QStringLiteral("miEdge"))->isVisible())
        SetUnavailable(Command(QStringLiteral("acAddons")));
    on("acInstallUSB", [this] {
        try {
            ProgramPolicy().CheckFeature(kFeatureInstallUSB);
            TPortableInstallSource source;
            source.ProgramDir = ProgramFolder();
            source.SettingsFile = SettingsFilePath();
            source.DatabaseDir = ResolveProgramPath(ProgramOptions.Passwords.isEmpty() ? DefaultDatabaseFolder
                                                                                       : ProgramOptions.Passwords);
            source.Settings.Language = ProgramOptions.Language;
            if (m_currentView && m_currentView->HasWorkingFile())
                source.Settings.ActiveDisplayFile = m_currentView->CurFile().DisplayFileName;
            ShowPortableInstall(this, source);
        } catch (const EAbort&) {
        } catch (const std::exception& error) {
            MessageBoxes().ShowMessage(mtWarning, kProgramTitle, ExceptionText(error));
        }
    });
    for (const auto& [name, mode] :
         {std::pair{"acExpertMode", 0}, std::pair{"acBeginnerMode", 1}, std::pair{"acCustomMode", 2}}) {
        on(name, [this, mode = mode] {
            ProgramOptions.Mode = mode;
            ApplyMode();
            SaveProgramSettings(dmStorage().SettingsFile());
        });
    }
    BindViewToggles();
}

void TfrmMain::TraceStep(const char* step)
{
    if (m_services.OptionsStepTrace)
        m_services.OptionsStepTrace(QString::fromLatin1(step));
}

void TfrmMain::acOptionsExecute()
{
    // 1.
    const bool wasDark = IsDarkMode();
    if (!ShowOptionsDialog(this, 0))
        return;
    // 2.
    TraceStep("ColorTheme");
    ApplyColorTheme(ProgramOptions.ColorTheme);
    UpdateStyleColors(IsDarkMode());
    if (wasDark != IsDarkMode()) {
        // Every picture copied out of the shared lists is copied again; the command icons are drawn from
        // the lists when painted and only need the repaint.
        dmStorage().RebuildImageLists(FolderSvgReader());
        RebuildTitlePictures();
        for (auto& [widget, view] : m_views) {
            if (TMainView* main = view->MainView())
                main->LoadImageLists(true);
            view->UpdateParentCaption();
        }
        if (IsTopBarMode() && m_topBar)
            m_topBar->ReloadImages();
        for (QWidget* window : QApplication::topLevelWidgets())
            window->update();
    }
    // 3.
    TraceStep("BringToFront");
    QCoreApplication::processEvents();
    if (isVisible()) {
        raise();
        activateWindow();
    }
    QCoreApplication::processEvents();
    // 4.
    TraceStep("RecreateDirectories");
    RecreateDirectories();
    // 5.
    TraceStep("Clipboard");
    if (ProgramOptions.ClipDel > 0) {
        try {
            ClearOwnClipboard();
        } catch (...) {
            // A clipboard that cannot be read now is cleared by the timer of the next copy.
        }
    }
    // 6.
    TraceStep("Language");
    if (!Translations().SetActiveLanguage(ProgramOptions.Language)) {
        ProgramOptions.Language = langEnglish;
        Translations().SetActiveLanguage(langEnglish);
    }
    // 7.
    TraceStep("HotKeys");
    UnregisterHotkeys();
    RegisterHotkeys();
    ReportUnregisteredHotKeys();
    // 8.
    TraceStep("TopBar");
    if (m_topBar)
        m_topBar->ApplyMonitor();
    // 9.
    TraceStep("LocalPolicy");
    try {
        SaveLocalPolicy();
    } catch (const std::exception& error) {
        AppException(error);
    }
    // 10.
    TraceStep("CurrentView");
    if (m_currentView) {
        PostMessage(m_currentView->Widget(), WM_UPDATE_STATUS);
        m_currentView->RefreshSelection();
    }
    // 11.
    TraceStep("ApplyMode");
    ApplyMode();
    StartAutoMinimizeTimer();
    TraceStep("SaveSettings");
    SaveProgramSettings(dmStorage().SettingsFile());
    TraceStep("Locations");
    if (m_manager)
        m_manager->RefreshLocationStorage(true);
}

void TfrmMain::acGeneratePasswordExecute()
{
    TWipingString password;
    if (!ExecutePasswordGenerator(this, password))
        return;
    try {
        CopyItemToClipboard(nullptr, kCopyText, password.Text());
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        AppException(error);
    }
}

namespace {

struct TFileToolCommand
{
    quint32 Feature;
    const char* Switch;
    bool Decrypt;
};

TFileToolCommand FileToolCommand(TFileTool tool)
{
    switch (tool) {
    case TFileTool::Encrypt:
        return {kFeatureExternalEncrypt, "-encrypt", false};
    case TFileTool::Decrypt:
        return {kFeatureExternalDecrypt, "-decrypt", true};
    case TFileTool::Erase:
        break;
    }
    return {kFeatureExternalErase, "-erase", false};
}

} // namespace

QString WriteFileToolList(const QStringList& files)
{
    // A name with a line break would read as two other names, and an erase could destroy one of them.
    for (const QString& file : files)
        if (file.contains(QLatin1Char('\n')) || file.contains(QLatin1Char('\r')))
            throw ESVException(
                QStringLiteral("The file name \"%1\" holds a line break and cannot be handed to the file tools.")
                    .arg(QString(file)
                             .replace(QLatin1Char('\n'), QLatin1Char(' '))
                             .replace(QLatin1Char('\r'), QLatin1Char(' '))));
    QString text = QFileInfo(files.constFirst()).absolutePath();
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    text += QStringLiteral("\r\n");
    for (const QString& file : files)
        text += QFileInfo(file).fileName() + QStringLiteral("\r\n");
    const QString listFile = CreateTempFileName();
    try {
        const QByteArray bytes = text.toUtf8();
        WriteFileAtomically(listFile, [&bytes](QIODevice& device) { device.write(bytes); });
    } catch (...) {
        QFile::remove(listFile);
        throw;
    }
    return listFile;
}

void TfrmMain::RunFileTool(TFileTool tool)
{
    const TFileToolCommand command = FileToolCommand(tool);
    TModalStateGuard modal;
    try {
        ProgramPolicy().CheckFeature(command.Feature);
        if (!m_services.ExternalFilesDialog)
            return;
        const QStringList files = m_services.ExternalFilesDialog(command.Decrypt);
        if (files.isEmpty())
            return;
        const QString listFile = WriteFileToolList(files);
        // The file-tools program reads the list and deletes it.
        if (m_services.StartProgram)
            m_services.StartProgram(ProgramFolder() + QStringLiteral("svFileTools"),
                                    {QString::fromLatin1(command.Switch), listFile});
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, kProgramTitle, ExceptionText(error));
    }
}

} // namespace sv
