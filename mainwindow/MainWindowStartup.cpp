/*
 * Brings the main window up and takes it down again. The constructor fills in absent services,
 * makes the window's parts and runs FormCreate, which loads settings and policy, builds menus,
 * tray and Home tab, and then restores the session, opens the start file and applies the start
 * state. Work that can wait until events are handled, such as the update check and the prompts, is
 * posted to DeferredStart. A close goes through FormCloseQuery, which saves the session and closes
 * the tabs, while FormDestroy writes the settings container and window placement from the
 * destructor. ProgramOptions, the settings container and the settings file are shared by all these
 * steps.
 */
#include "mainwindow/MainWindow.h"

#include "mainwindow/HotKeyAction.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowClipboard.h"
#include "mainwindow/MainWindowIdle.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/MainWindowTray.h"
#include "mainwindow/SubmittedWebForm.h"

#include "core/common/Exceptions.h"
#include "mainwindow/AppCommands.h"
#include "mainwindow/HotKeyAction.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindowShared.h"
#include "mainwindow/RecentList.h"
#include "mainwindow/SessionEvents.h"
#include "mainwindow/SharedLink.h"
#include "mainwindow/TabPaths.h"
#include "mainwindow/commands/AddonPages.h"
#include "mainwindow/commands/DeploymentAddresses.h"
#include "mainwindow/home/Manager.h"
#include "services/account/Account.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "services/folders/UserFolders.h"
#include "services/globals/Globals.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/globals/Theme.h"
#include "services/globals/WindowMessages.h"
#include "services/instance/CommandLine.h"
#include "services/neighbours/ProgramChannels.h"
#include "services/neighbours/RemoteFiles.h"
#include "services/neighbours/ServerSession.h"
#include "services/net/Favicon.h"
#include "services/notify/Toast.h"
#include "services/options/IniFile.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/options/Registry.h"
#include "services/passwordtools/BreachLookup.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/settings/BuiltInLocations.h"
#include "services/settings/SettingsContainer.h"
#include "services/urls/DatabaseAddress.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "ui/widgets/FormPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDate>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QSessionManager>
#include <QVBoxLayout>

#include <openssl/crypto.h>

#include <utility>

namespace sv {

TfrmMain::TfrmMain(TMainWindowServices services, QWidget* parent) : QMainWindow(parent), m_services(std::move(services))
{
    // Services used without a null check get a substitute here, before the parts are made with
    // them. The others, such as the prompts and StartProgram, may stay empty and are tested where
    // they are used.
    if (!m_services.Server)
        m_services.Server = std::make_shared<TUnavailableServerSession>();
    if (!m_services.RemoteFiles)
        m_services.RemoteFiles = std::make_shared<TUnavailableRemoteFiles>();
    if (!m_services.ExtensionChannel)
        m_services.ExtensionChannel = std::make_shared<TClosedExtensionChannel>();
    if (!m_services.HotKeyDesktop)
        m_services.HotKeyDesktop = ProgramHotKeyDesktop();
    m_parts = MakeMainWindowParts(*this, m_services, {m_topBar, m_minimisedByCommand, m_tag, m_openDialogFolder});
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // After an aborted creation the settings container was never loaded, and FormDestroy would
    // write that unread state over the user's file.
    if (!m_creationAborted)
        FormDestroy();
    m_parts.Clipboard->ReleaseClipboard();
    if (MainWindow() == this)
        SetMainWindow(nullptr);
    // Set only once FormCreate has put in its own handler, which captures this window; the
    // previous one has to come back before the window is gone.
    if (m_clickHandlerInstalled)
        SetNotificationClickHandler(std::move(m_previousClickHandler));
    // The dying views' commands no longer reach the menus. The view widgets go now, while the window's
    // members they reach (their host) still live; left to the tab sheets, they would go after them. Taken
    // out first, so that none is found while it goes.
    m_parts.Menu->UnbindMenus();
    m_currentView = nullptr;
    const auto views = std::exchange(m_views, {});
    for (const auto& [sheet, view] : views)
        delete view->Widget();
}

// The order matters throughout: settings before policy and menus, menus before the commands bound
// to them, and all of it before the first database view opens.
void TfrmMain::FormCreate()
{
    setObjectName(QStringLiteral("frmMain"));
    // Every window without an icon of its own, the tray's too, shows the program's; set first for the
    // messages of a failed start.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/svg/PROGRAM.svg")));
    m_parts.Clipboard->CreateClipboardTimer();
    m_parts.Idle->CreateIdleTimer();
    // DPI changes during creation are ignored.
    m_dpiHandlerInstalled = false;
    // OpenSSL returns 1 on success. On failure the window stays without menus and tabs, and the
    // flag tells the destructor to skip FormDestroy.
    if (OPENSSL_init_crypto(0, nullptr) != 1) {
        MessageBoxes().ShowMessage(mtError, kProgramTitle, QStringLiteral("Failed to load OpenSSL Library."));
        m_creationAborted = true;
        return;
    }
    FClientVersion = GetProgramVersion();
    // The site-icon download asks this service; without one it requests nothing.
    SetFaviconServiceBase(DeploymentAddress(QStringLiteral("FaviconService")));
    // The breached-password lookup asks this range service unless the option names another.
    TBreachServiceSetup breaches = BreachServiceSetup();
    breaches.DeploymentAddress = DeploymentAddress(QStringLiteral("BreachService"));
    SetBreachServiceSetup(breaches);
    ApplyColorTheme(ProgramOptions.ColorTheme);
    UpdateStyleColors(IsDarkMode());
    BuildHeader();
    InitTitleBar();
    LoadSharedTexts();
    RecreateDirectories();
    // A file that cannot be read is set aside, so that neither it nor its header comes back on the next save.
    QString settingsError;
    if (!LoadOrSetAside(SettingsContainer(), SettingsContainerFileName(), settingsError))
        qWarning("The settings file was set aside: %s", qUtf8Printable(settingsError));
    // Comes after the load, so that the built-in locations are added to what the file held, or to
    // the container left after a failed load.
    EnsureBuiltInLocations(SettingsContainer());
    dmStorage().SetAppSettings(&SettingsContainer());
    // Binds the container to the account; it protects nothing.
    SettingsContainer().CheckHardwareToken(
        QString::fromLatin1(QCryptographicHash::hash(GetCurrentUserSID().toUtf8(), QCryptographicHash::Sha1).toHex()));
    LoadLocalPolicy();
    m_parts.Menu->BuildMenus(*m_menuBar);
    // The commands are found by name through the menu, so BuildMenus must have filled its table
    // first.
    m_parts.Commands->Bind([this](const char* name) { return m_parts.Menu->Command(QString::fromLatin1(name)); });
    BuildStatusBar();
    m_parts.Tray->CreateTrayIcon(*this);
    // A click on a notification shown with a tag is a click on the tray's balloon.
    m_previousClickHandler = SetNotificationClickHandler([this](int tag) { m_parts.Tray->TrayIconBalloonClick(tag); });
    m_clickHandlerInstalled = true;
    BindTitleBarButtons();
    RebuildTitlePictures();
    m_parts.Menu->Command(QStringLiteral("acUpdateManager"))->setEnabled(UpdaterInstalled());
    // The default comes first, so that a stored placement has the last word and a first start
    // still gets sensible bounds.
    SetDefaultBounds();
    RestoreFormPlacement(*this, QStringLiteral("Main"), dmStorage().SettingsFile());
    // After the placement, so that the scale is that of the monitor the window comes back on.
    if (QScreen* screen = this->screen())
        SetProgramScaleFactor(DPIScaleFactor(screen->logicalDotsPerInchY()));
    dmStorage().RebuildImageLists(FolderSvgReader());
    m_tsHome = new QWidget();
    m_tsHome->setObjectName(QStringLiteral("tsHome"));
    auto* homeLayout = new QVBoxLayout(m_tsHome);
    homeLayout->setContentsMargins(0, 0, 0, 0);
    m_manager = new TfrmManager(m_tsHome);
    homeLayout->addWidget(m_manager);
    // Home must be the first tab: index 0 stands for it, and the loops over the database tabs
    // start at 1.
    m_pageControl->addTab(m_tsHome, QStringLiteral("Home"));
    m_manager->BuildRecent(SettingsContainer().MRUItems);
    connect(m_manager, &TfrmManager::OpenRecentRequested, this, &TfrmMain::OpenRecent);
    connect(m_manager, &TfrmManager::OpenDatabaseRequested, this,
            [this] { m_parts.Commands->Databases().acOpenDatabaseExecute(); });
    connect(m_manager, &TfrmManager::NewDatabaseRequested, this,
            [this] { m_parts.Commands->Databases().acNewListExecute(); });
    // The list has to be filled before UpdateBrowsers, which makes one command per row.
    GetInstalledBrowsers(BrowserList());
    m_parts.Menu->UpdateBrowsers();
    QCoreApplication::setApplicationName(kProgramTitle);
    setWindowTitle(kProgramTitle);
    m_parts.HotKeys->RegisterHotkeys();
    // The keyboard's and mouse's back, forward, favourites and search keys act on the current view.
    new TAppCommandFilter(this, [this](int command) { RunAppCommand(m_currentView, command); });
    UpdateRunCounter();
    SubscribeSessionSignals();
    FSVPasskeyClient = std::make_unique<TSVPasskeyClient>();
    m_services.ExtensionChannel->StartPipeServer();
    m_parts.Tray->UpdateTrayIcon();
    m_parts.Menu->ApplyMode();
    m_parts.Menu->RefreshToolbars();
    SetMainWindow(this);
    // Painting stays frozen while the tabs come back, and thaws in any case.
    setUpdatesEnabled(false);
    try {
        RestoreSession();
        OpenCommandLineOrLastFile();
        ApplyStartState();
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
    // Posted, not called, so that DeferredStart and its prompts run from the event loop, after
    // creation has finished.
    PostMessage(this, WM_DEFERRED_START);
    m_dpiHandlerInstalled = true;
}

// OpenStartFile reads ProgramOptions.LastFile, so a file from the command line is stored there
// first. The first argument counts only if it exists as a file or contains "://"; anything else
// falls back to the last file, if the options ask for it and it was not closed by the user.
void TfrmMain::OpenCommandLineOrLastFile()
{
    const QString first = m_services.Arguments.value(0);
    if (!first.isEmpty() && (QFileInfo::exists(first) || first.contains(QStringLiteral("://")))) {
        ParseCommandLine(m_services.Arguments);
        ProgramOptions.LastFile = StartFileName;
        OpenStartFile();
    } else if (ProgramOptions.UseLastFileAtStart && !ProgramOptions.FileWasClosed) {
        OpenStartFile();
    }
}

// Runs after the session and the start file, because entering the top bar needs a current view
// with a working file. The plan's steps are independent flags and several can apply, such as
// showing, minimising and then locking.
void TfrmMain::ApplyStartState()
{
    const TStartPlan plan =
        StartPlanFor(ProgramOptions.StartState, ProgramOptions.StartLocked, ProgramOptions.LastState);
    // Until a top bar can be made, a top-bar start is a normal one.
    if (plan.SetTopBarMode && m_services.TopBarFactory)
        SetTopBarMode(true);
    if (plan.ShowWindow)
        ShowMainWindow();
    if (plan.Minimise)
        Minimise();
    if (plan.LockAll)
        m_parts.Commands->Window().acLockAllExecute();
    if (plan.EnterTopBar && m_currentView && m_currentView->HasWorkingFile())
        TopBarMode();
    // A state outside the table shows nothing: without a tray the taskbar must keep the way back.
    if (plan == TStartPlan{} && !m_parts.Tray->TrayAvailable())
        HideIntoTray();
}

void TfrmMain::LoadSharedTexts() {}

void TfrmMain::AppException(const std::exception& error)
{
    MessageBoxes().ShowMessage(mtWarning, kProgramTitle, ExceptionText(error));
}

// Takes the name of the settings file and changes its last suffix: "program.ini" becomes
// "program.appdata" in the data folder, and "my.program.ini" becomes "my.program.appdata".
QString TfrmMain::SettingsContainerFileName() const
{
    return DataFolder + QLatin1Char('/') + QFileInfo(SettingsFileName).completeBaseName() + QStringLiteral(".appdata");
}

void TfrmMain::RecreateDirectories()
{
    m_databasesFolder = ResolveProgramPath(ProgramOptions.Passwords);
    const QString backups = ResolveProgramPath(ProgramOptions.Backups);
    // An option that resolves to an empty path is passed over, as there is no folder to make for
    // it.
    for (const QString& folder :
         {m_databasesFolder, backups, DataFolder + QStringLiteral("/Temp"), DataFolder + QStringLiteral("/OIDC")})
        if (!folder.isEmpty())
            ForcePrivateDirectories(folder);
    WorkingFolders = TWorkingFolders::Under(m_databasesFolder);
    m_openDialogFolder = m_databasesFolder;
}

// A policy that fails to load does not stop the start: it becomes inactive and refused, with local
// locations disallowed, and ApplyPolicy runs in either case.
void TfrmMain::LoadLocalPolicy()
{
    TPolicyContainer& policy = ProgramPolicy();
    const QString token = PortableMode ? GetProgramDriveSerial() : GetCurrentUserSID();
    try {
        // The sv:: is needed, because inside the class the plain name finds this method and hides
        // the free function.
        sv::LoadLocalPolicy(policy, LocalPolicyFileName(DataFolder), token);
    } catch (const std::exception&) {
        policy.Active = false;
        policy.State = TPolicyState::Refused;
        policy.AllowedLocations.local = false;
    }
    ApplyPolicy();
}

// The policy takes effect before it is written, so it already applies in this run if the write
// throws.
void TfrmMain::SaveLocalPolicy()
{
    ApplyPolicy();
    sv::SaveLocalPolicy(ProgramPolicy(), LocalPolicyFileName(DataFolder));
}

// A portable copy leaves the registry alone, so m_runStatus keeps its initial values there.
void TfrmMain::UpdateRunCounter()
{
    if (PortableMode)
        return;
    m_runStatus = sv::UpdateRunCounter(Registry(), ProgramOptions.Language, QCoreApplication::applicationFilePath());
}

void TfrmMain::SetDefaultBounds()
{
    const double scale = logicalDpiY() / kDefaultPixelsPerInch;
    setMinimumSize(int(800 * scale), int(640 * scale));
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Two thirds of the width and three quarters of the height, but never below the minimum.
        // At scale 1, an area of 1920 x 1040 gives 1280 x 780, while 1024 x 768 would give 682 x
        // 576 and is raised to 800 x 640.
        QRect bounds(0, 0, std::max(area.width() * 2 / 3, minimumWidth()),
                     std::max(area.height() * 3 / 4, minimumHeight()));
        bounds.moveCenter(area.center());
        setGeometry(bounds);
    }
}

void TfrmMain::ShowMainWindow()
{
    show();
    raise();
    activateWindow();
    m_parts.Idle->StartAutoMinimizeTimer();
}

// Uses the session events passed in with the services, or else those of the running session. Idle
// handles suspend, lock and disconnect; the window itself handles the end of the session.
void TfrmMain::SubscribeSessionSignals()
{
    m_sessionEvents = m_services.SessionEvents ? m_services.SessionEvents : TSessionEvents::ForSession();
    FRegisteredSessionNotification = m_sessionEvents->Subscribed();
    TSessionEvents* events = m_sessionEvents.get();
    connect(events, &TSessionEvents::Suspending, m_parts.Idle.get(), &TMainWindowIdle::SessionSuspending);
    connect(events, &TSessionEvents::SessionLocked, m_parts.Idle.get(), &TMainWindowIdle::SessionLocked);
    connect(events, &TSessionEvents::SessionDisconnected, m_parts.Idle.get(), &TMainWindowIdle::SessionDisconnected);
    connect(events, &TSessionEvents::EndRequested, this, &TfrmMain::EndSessionUnattended);
    events->CatchEndSignals();
    // Log-off through the session manager: the one end at which the user can still answer.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // Without permission to interact no question may be shown, so the unattended close decides
        // about unsaved changes.
        if (!manager.allowsInteraction()) {
            CommitDataRequest(false);
            return;
        }
        // A refused close, for example a save the user cancelled, cancels the log-off. The release
        // then gives the interaction back to the session manager, which lets other programs ask
        // their questions.
        if (!CommitDataRequest(true))
            manager.cancel();
        manager.release();
    });
}

bool TfrmMain::CommitDataRequest(bool interactive)
{
    if (!interactive) {
        EndSessionUnattended();
        return true;
    }
    // Without this tag a window set to minimise on close would only minimise and return false, and
    // that would cancel the log-off. It is reset afterwards so that a later ordinary close
    // minimises again.
    m_tag = kCloseByCommandTag;
    const bool closing = FormCloseQuery();
    m_tag = 0;
    if (closing) {
        m_closeAccepted = true;
        TryToCloseModalDialogs();
        // Released only after the tabs are closed and the settings saved; until then the inhibitor
        // holds the shutdown back.
        m_sessionEvents->ReleaseShutdownInhibitor();
    }
    return closing;
}

// Rebuilds the tabs from the "Session" section. A tab comes back only if its file is still among
// the recent files and its storage location is found; others are skipped without a message.
void TfrmMain::RestoreSession()
{
    if (!ProgramOptions.StoreSession)
        return;
    m_restoringSession = true;
    const TSVIniFile& file = dmStorage().SettingsFile();
    for (const QString& key : file.ReadSection(QStringLiteral("Session"))) {
        const QString value = file.ReadString(QStringLiteral("Session"), key, QString());
        const TMRUItem* item = SettingsContainer().MRUItems.FindByDisplayName(StoredFilePath(value));
        if (!item)
            continue;
        TCurFile record;
        TFileStorageItem* location = FindRecentFileStorage(SettingsContainer(), *item, record);
        if (!location)
            continue;
        try {
            InitializeTab(record);
            m_currentView->SetFileStorageItem(location);
            // The tab is only prepared: it has its record and location, and the view is marked as
            // still to be initialized.
            m_currentView->SetInitializationRequired(true);
        } catch (const Exception&) {
        }
    }
    // The start ends on Home, which has no view, so the view left by the last restored tab must
    // not stay current.
    m_pageControl->setCurrentIndex(0);
    m_currentView = nullptr;
    m_restoringSession = false;
}

void TfrmMain::SaveSession()
{
    TSVIniFile& file = dmStorage().SettingsFile();
    // Erased first, even when sessions are no longer stored. After a session of three tabs, one of
    // a single tab would otherwise leave the old tab_2 and tab_3 behind.
    file.EraseSection(QStringLiteral("Session"));
    if (!ProgramOptions.StoreSession)
        return;
    for (int i = 1; i < m_pageControl->count(); ++i)
        if (IDatabaseView* view = ViewOfTab(i))
            file.WriteString(QStringLiteral("Session"), QStringLiteral("tab_%1").arg(i),
                             view->CurFile().DisplayFileName);
}

// Opens what ProgramOptions.LastFile names: a shared link, a path inside a container, or a file
// path or URL. A cancelled open, EAbort, ends silently; other standard exceptions are shown as a
// message, so the start goes on.
void TfrmMain::OpenStartFile()
{
    const QString text = ProgramOptions.LastFile;
    if (text.isEmpty())
        return;
    try {
        if (IsSharedLink(text)) {
            // Cleared before the link is opened, so that it is not taken for the last file at a
            // later start, even if opening it fails.
            ProgramOptions.LastFile.clear();
            OpenSharedLink(text);
            return;
        }
        QString path = text;
        if (const std::optional<TContainerPath> split = SplitContainerPath(text)) {
            // The container file is what gets opened; the inner path is kept aside and handed to
            // the view once the file is open.
            path = split->ContainerFile;
            StartInnerPath = split->InnerPath;
        }
        TCurFile record;
        if (const TMRUItem* item = SettingsContainer().MRUItems.FindByDisplayName(StoredFilePath(path))) {
            FindRecentFileStorage(SettingsContainer(), *item, record);
            // Set from the recent item itself, so the record keeps its storage id even when no
            // matching location was found.
            record.FileStorageUUID = item->FileStorageUUID;
        } else {
            // A file not among the recent ones gets its record from the path alone. For
            // "/data/a.db" the display name is the whole path and the remote name is "a.db"; a URL
            // gets a local working copy path instead of a resolved one.
            record.DisplayFileName = path;
            record.LocalFileName = IsURL(path) ? GetLocalWorkingCopyPath(path) : ResolveProgramPath(path);
            record.RemoteFileName = QFileInfo(path).fileName();
            record.Location = URLToFileLocation(path);
            record.FileStorageUUID = record.Location == flLocal       ? kLocalStorageLocationUuid
                                     : record.Location == flDIZServer ? kServerLocationUuid
                                                                      : StartStorageUuid;
        }
        OpenFileObject(record);
        if (record.Location == flDIZServer && ProgramOptions.SignOnMode != 1 && ProgramOptions.SignOnMode != 4 &&
            ProgramOptions.SignOnMode != 5)
            m_services.Server->PressSignIn();
        // The open may have failed and left another database current, so the paths are compared
        // before the start entry is handed over. An entry id takes precedence over an inner path.
        if (m_currentView && m_currentView->HasWorkingFile() &&
            SameDatabasePath(m_currentView->CurFile().DisplayFileName, path)) {
            if (!StartEntryId.isEmpty())
                m_currentView->SetShellEntry(StartEntryId);
            else if (!StartInnerPath.isEmpty())
                m_currentView->SetShellPath(StartInnerPath);
            PostMessage(m_currentView->Widget(), WM_LOCATE_START_ENTRY);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtInformation, QString(), ExceptionText(error));
    }
}

// Does its work once: a second WM_DEFERRED_START returns at the flag, so the prompts cannot appear
// twice in a run.
void TfrmMain::DeferredStart()
{
    if (m_deferredStartDone)
        return;
    m_deferredStartDone = true;
    if (PortableMode) {
        QAction* usb = m_parts.Menu->Command(QStringLiteral("acInstallUSB"));
        SetUnavailable(usb);
        // The beginner and expert branches of ApplyMode act on tag 110 only, so with tag 0 they
        // pass this command over.
        usb->setProperty("Tag", 0);
    }
    // Looked for once per run, so file tools added while the program is running are noticed at the
    // next start.
    if (!QFileInfo::exists(ProgramFolder() + "svFileTools"))
        for (const char* name : {"acEncryptExternal", "acDecryptExternal", "acEraseExternal"})
            SetUnavailable(m_parts.Menu->Command(QString::fromLatin1(name)));
    StartUpdaterCheck();
    CheckBeginnerMode();
    CheckSurveyStatus();
}

void TfrmMain::StartUpdaterCheck()
{
    if (PortableMode)
        return;
    IRegistry& registry = Registry();
    // An absent value reads as an empty string, which is no number, so it gives the fallback just
    // as unreadable text does.
    const auto number = [&registry](const char* name, int fallback) {
        bool ok = false;
        const int value =
            registry.ReadValue(QStringLiteral("Settings"), QString::fromLatin1(name)).value_or(QString()).toInt(&ok);
        return ok ? value : fallback;
    };
    if (number("g_UpdateMode", 0) == 2)
        return;
    // Days are counted from 30 December 1899, so g_LastCheck must hold a day number of the same
    // count. With a last check on day 45000 and an interval of 7, day 45006 is too early and day
    // 45007 is due. Without a stored check the difference is far above the default interval of 1,
    // so the check is due at once.
    const qint64 today = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    if (today - number("g_LastCheck", 0) < number("g_UpdateInterval", 1))
        return;
    if (UpdaterInstalled() && m_services.StartProgram)
        m_services.StartProgram(UpdaterFile(), {QStringLiteral("/bg")});
}

// The counter must be exactly 20, so the question comes up in that one run and a refusal is not
// asked about again. The new mode shows at once and reaches the settings file with the next save,
// at the latest when the window closes.
void TfrmMain::CheckBeginnerMode()
{
    if (ProgramOptions.Mode != 1 || m_runStatus.RunCounter != 20 || !m_services.BeginnerModeQuestion)
        return;
    if (m_services.BeginnerModeQuestion()) {
        ProgramOptions.Mode = 0;
        m_parts.Menu->ApplyMode();
    }
}

// The rating is considered only when the survey is not due, so a start shows one prompt at most. A
// rating prompt answered with yes is never shown again; otherwise it is set to not due.
void TfrmMain::CheckSurveyStatus()
{
    const QString surveyPage = DeploymentAddress(QStringLiteral("SurveyPage"));
    if (m_runStatus.SurveyStatus == kPromptDue) {
        // Without a survey page there is nothing to offer.
        if (surveyPage.isEmpty() || !m_services.SurveyPrompt)
            return;
        const TSurveyAnswer result = m_services.SurveyPrompt();
        if (result == TSurveyAnswer::TakeSurvey) {
            m_runStatus.SurveyStatus = kPromptNotDue;
            if (m_services.OpenAddress)
                m_services.OpenAddress(surveyPage + QStringLiteral("?lang=") +
                                       GetLanguageCode(ProgramOptions.Language));
        } else if (result == TSurveyAnswer::NeverAgain) {
            m_runStatus.SurveyStatus = kPromptNever;
        } else {
            // Any other answer leaves the survey due, so it is offered again at the next start.
            m_runStatus.SurveyStatus = kPromptDue;
        }
        // A portable copy keeps the answer only for this run, since it does not write to the
        // registry.
        if (!PortableMode)
            Registry().WriteValue(QString(), QStringLiteral("SurveyStatus"), QString::number(m_runStatus.SurveyStatus));
    } else if (m_runStatus.RatingStatus == kPromptDue && m_services.RatingPrompt &&
               TRatingLinks::FromDeployment().Any()) {
        // Without a page to send the user to, the prompt would ask for nothing.
        m_runStatus.RatingStatus = m_services.RatingPrompt() ? kPromptNever : kPromptNotDue;
        if (!PortableMode)
            Registry().WriteValue(QString(), QStringLiteral("RatingStatus"), QString::number(m_runStatus.RatingStatus));
    }
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

// Runs at every show, not only the first, so the menu bar and the state of the current tab are
// also brought up to date when the window comes back from hiding.
void TfrmMain::FormShow()
{
    m_parts.Menu->AdjustMainMenu();
    PageControl1Change();
}

// Returns whether the window may close. A refusal part way leaves the tabs already handled closed
// and the rest open.
bool TfrmMain::FormCloseQuery()
{
    TModalStateGuard modal;
    if (ProgramOptions.CloseAsMinimize && m_tag != kCloseByCommandTag) {
        Minimise();
        return false;
    }
    // Saved while the tabs still exist, because the loop below frees them.
    SaveSession();
    // Goes from the last tab to the first, because freeing a tab moves those after it down by one.
    // Home at index 0 is left alone.
    for (int i = m_pageControl->count() - 1; i >= 1; --i) {
        IDatabaseView* view = ViewOfTab(i);
        // With nobody there to answer, the view keeps its unsaved changes by itself instead of
        // asking.
        if (view && m_unattendedClose)
            view->KeepUnsavedChanges();
        else if (view && !view->CanContinueOnSave())
            return false;
        if (view) {
            // Dropped before the file closes, so that nothing run by the closing reaches a view
            // about to be freed.
            if (m_currentView == view)
                m_currentView = nullptr;
            view->ClosePasswordFile();
        }
        FreeTab(i);
    }
    SaveProgramSettings(dmStorage().SettingsFile());
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    m_closeAccepted = FormCloseQuery();
    // The Exit command's tag holds for one close attempt only; if it stayed after a refusal, the
    // next click on the close button would exit instead of minimising.
    m_tag = 0;
    if (m_closeAccepted) {
        m_terminating = true;
        m_parts.Idle->StopAutoMinimizeTimer();
        event->accept();
    } else
        event->ignore();
}

// Called from the destructor, which must not let an exception out, so a failure is shown as a
// message. It also skips the steps that follow it.
void TfrmMain::FormDestroy()
{
    try {
        m_services.ExtensionChannel->StopPipeServer();
        // Emptied before the save, so that the recent files do not reach the disk when they are
        // not to be stored.
        if (!ProgramOptions.StoreMRU)
            SettingsContainer().MRUItems.Clear();
        // Replaced atomically: a failed write keeps the last container.
        SettingsContainer().SaveToFile(SettingsContainerFileName());
        TSVIniFile& settings = dmStorage().SettingsFile();
        SaveFormPlacement(*this, QStringLiteral("Main"), settings);
        RecordLastMonitor(settings);
        // Comes after the placement and the monitor number were put in, so that one write carries
        // both.
        settings.UpdateFile();
        m_parts.HotKeys->UnregisterHotkeys();
        FSVPasskeyClient.reset();
    } catch (const std::exception& error) {
        AppException(error);
    }
}

// The monitor of the active window, or of this one when no window is active.
void TfrmMain::RecordLastMonitor(TSVIniFile& settings) const
{
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = (active ? active : this)->screen();
    const qsizetype number = QApplication::screens().indexOf(screen);
    // The number is the zero-based place in the list of screens, or -1 when the screen is not in
    // it; the last stored monitor is then kept.
    if (number < 0)
        return;
    ProgramOptions.LastMonitor = std::int32_t(number);
    settings.WriteInteger(QStringLiteral("Position"), QStringLiteral("LastMonitor"), ProgramOptions.LastMonitor);
}

} // namespace sv
