/*
 * Runs the commands of the Tools menu; Bind ties each command name to a handler. Confirmed options
 * set off a fixed chain of follow-up steps on the host, in which the theme comes first and the
 * settings are saved near the end, so a language that had to be replaced is saved corrected. The
 * file tools do no work on files here: the chosen names go into a temporary list file, and a
 * helper program is started with a switch and the path of that list. Cancelling, or an EAbort in
 * the generator, file tool and portable commands, ends a command without a message.
 */
#include "mainwindow/commands/ToolCommands.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/common/WipingString.h"
#include "databases/items/ItemOperations.h"
#include "databases/portable/CreateInstall.h"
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
#include "services/images/SvgImages.h"
#include "services/neighbours/BrowserIntegration.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/texts/Translations.h"
#include "services/ui/OptionsDialog.h"
#include "view/CommandBinding.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace sv {

TToolCommands::TToolCommands(IToolCommandsHost& host, TToolServices services)
    : m_host(host), m_services(std::move(services))
{
}

// The handlers capture this, so the object must stay alive and in place as long as the bound
// commands can be triggered.
void TToolCommands::Bind(const TCommandLookup& command, const QObject& context)
{
    BindCommand(command("acOptions"), context, [this] { acOptionsExecute(); });
    BindCommand(command("acGeneratePassword"), context, [this] { acGeneratePasswordExecute(); });
    BindCommand(command("acEncryptExternal"), context, [this] { RunFileTool(TFileTool::Encrypt); });
    BindCommand(command("acDecryptExternal"), context, [this] { RunFileTool(TFileTool::Decrypt); });
    BindCommand(command("acEraseExternal"), context, [this] { RunFileTool(TFileTool::Erase); });
    BindCommand(command("acBrowser"), context, [] { ShowInternalBrowser(); });
    BindCommand(command("acInstallUSB"), context, [this] { acInstallUSBExecute(); });
}

// Without a callback in the services the steps run untraced. The step names are plain Latin-1
// literals.
void TToolCommands::TraceStep(const char* step)
{
    if (m_services.OptionsStepTrace)
        m_services.OptionsStepTrace(QString::fromLatin1(step));
}

void TToolCommands::acOptionsExecute()
{
    // Read before ApplyColorTheme, so the comparison below tells whether the change really
    // switched between light and dark; only then are the pictures rebuilt.
    const bool wasDark = IsDarkMode();
    if (!ShowOptionsDialog(&m_host.DialogOwner(), 0))
        return;
    TraceStep("ColorTheme");
    ApplyColorTheme(ProgramOptions.ColorTheme);
    m_host.UpdateStyleColors(IsDarkMode());
    if (wasDark != IsDarkMode()) {
        // Every picture copied out of the shared lists is copied again; the command icons are drawn from
        // the lists when painted and only need the repaint.
        dmStorage().RebuildImageLists(FolderSvgReader());
        // Must follow RebuildImageLists, because the host copies its pictures out of the lists
        // just rebuilt.
        m_host.ReloadImages();
        for (QWidget* window : QApplication::topLevelWidgets())
            window->update();
    }
    TraceStep("BringToFront");
    // Waiting events, repaints among them, are handled before the window is raised, and once more
    // after it, before the slower steps begin. A hidden window is not brought to the front.
    QCoreApplication::processEvents();
    if (QWidget& window = m_host.DialogOwner(); window.isVisible()) {
        window.raise();
        window.activateWindow();
    }
    QCoreApplication::processEvents();
    TraceStep("RecreateDirectories");
    m_host.RecreateDirectories();
    TraceStep("Clipboard");
    if (ProgramOptions.ClipDel > 0) {
        try {
            ClearOwnClipboard();
        } catch (...) {
            // A clipboard that cannot be read now is cleared by the timer of the next copy.
        }
    }
    TraceStep("Language");
    // When the chosen language cannot be activated, the option itself is set to English as well,
    // so SaveSettings further down stores the language that is really in use.
    if (!Translations().SetActiveLanguage(ProgramOptions.Language)) {
        ProgramOptions.Language = langEnglish;
        Translations().SetActiveLanguage(langEnglish);
    }
    TraceStep("HotKeys");
    m_host.ReRegisterHotKeys();
    TraceStep("TopBar");
    m_host.ApplyTopBarMonitor();
    TraceStep("LocalPolicy");
    // A policy that cannot be saved is reported, and the chain goes on; otherwise the view, the
    // mode and the saving of the settings would be skipped.
    try {
        m_host.SaveLocalPolicy();
    } catch (const std::exception& error) {
        m_host.AppException(error);
    }
    TraceStep("CurrentView");
    m_host.RefreshCurrentView();
    TraceStep("ApplyMode");
    m_host.ApplyMode();
    m_host.StartAutoMinimizeTimer();
    TraceStep("SaveSettings");
    SaveProgramSettings(dmStorage().SettingsFile());
    TraceStep("Locations");
    m_host.RefreshLocations();
}

void TToolCommands::acGeneratePasswordExecute()
{
    // A wiping string holds the password while it is in this method; leaving by cancel, error or
    // success destroys it.
    TWipingString password;
    if (!ExecutePasswordGenerator(&m_host.DialogOwner(), password))
        return;
    try {
        // No item is passed, since the password comes from the generator and not from an entry.
        CopyItemToClipboard(nullptr, kCopyText, password.Text());
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        m_host.AppException(error);
    }
}

namespace {

// What sets one file tool apart: the policy feature that allows it, the helper's command line
// switch, and whether the file dialog is asked for encrypted files.
struct TFileToolCommand
{
    quint32 Feature;
    const char* Switch;
    bool Decrypt;
};

// Erase is answered after the switch, so the function returns a value on every path while the
// switch still names each enumerator.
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

// The list must not be empty, as the first file supplies the folder. That folder is written once
// for all names, so the files have to lie in the same one: /d/a.txt and /d/b.txt give the lines
// "/d/", "a.txt" and "b.txt".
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
    // For a file in the root the path is already "/", and a second slash must not be added.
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
        // After a failed write nobody would pick up the list, so it is removed here before the
        // error goes on to the caller.
        QFile::remove(listFile);
        throw;
    }
    return listFile;
}

void TToolCommands::RunFileTool(TFileTool tool)
{
    const TFileToolCommand command = FileToolCommand(tool);
    // Stands outside the try block, so the modal state also covers the message box shown by the
    // handler below.
    TModalStateGuard modal;
    try {
        // Checked before the dialog, so a refusal raised here is shown before the user has chosen
        // files.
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

void TToolCommands::acInstallUSBExecute()
{
    try {
        ProgramPolicy().CheckFeature(kFeatureInstallUSB);
        TPortableInstallSource source;
        source.ProgramDir = ProgramFolder();
        source.SettingsFile = SettingsFilePath();
        // An empty Passwords option stands for the default database folder; either value is then
        // resolved to a full path.
        source.DatabaseDir =
            ResolveProgramPath(ProgramOptions.Passwords.isEmpty() ? DefaultDatabaseFolder : ProgramOptions.Passwords);
        source.Settings.Language = ProgramOptions.Language;
        source.Settings.ActiveDisplayFile = m_host.ActiveDisplayFile();
        ShowPortableInstall(&m_host.DialogOwner(), source);
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, kProgramTitle, ExceptionText(error));
    }
}

} // namespace sv
