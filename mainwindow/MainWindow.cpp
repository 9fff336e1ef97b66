/*
 * Builds and runs the main window: it loads the shared settings, builds the menus and the Home
 * page, and shows each database in a tab of its own. m_views owns the view of each tab sheet,
 * while m_currentView is a bare pointer into that map and must be cleared before its view is
 * erased. Database files from the start arguments, the dialog and the recent list go through
 * OpenFileObject; PageControl1Change then makes the tab's view current and ties the menus to its
 * actions. Work that has to wait for the event loop is posted and comes back in event().
 */
#include "mainwindow/MainWindow.h"

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/model/PassFile.h"
#include "mainwindow/DeploymentAddresses.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MenuBindings.h"
#include "mainwindow/RecentList.h"
#include "mainwindow/SharedLink.h"
#include "mainwindow/TabPaths.h"
#include "mainwindow/home/Manager.h"
#include "services/account/Account.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "services/folders/UserFolders.h"
#include "services/globals/Globals.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/Theme.h"
#include "services/globals/WindowMessages.h"
#include "services/instance/CommandLine.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/ProgramChannels.h"
#include "services/neighbours/RemoteFiles.h"
#include "services/neighbours/ServerSession.h"
#include "services/options/IniFile.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/options/Registry.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/settings/BuiltInLocations.h"
#include "services/settings/SettingsContainer.h"
#include "services/urls/DatabaseAddress.h"
#include "ui/base/HeaderColors.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "ui/widgets/FormPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <openssl/crypto.h>

namespace sv {

namespace {

const QString kOpenFilter =
    QStringLiteral("Sentrova Vault Databases|*.vlte|All Sentrova Vault files|*.vlte;*.vltd;*.vlbk|"
                   "Backup files|*.vlbk|All files|*.*");
// Set in m_tag by the Exit command, so that FormCloseQuery can tell it from the window's close
// button, which CloseAsMinimize turns into minimising.
constexpr int kCloseByCommandTag = -100;

// Windows-style "Name|pattern;pattern|…" as Qt's "Name (pattern pattern);;…".
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes name and pattern in pairs; a last name without a pattern is dropped. "Backup
    // files|*.vlbk|All files|*.*" becomes "Backup files (*.vlbk);;All files (*.*)", and semicolons
    // between patterns become blanks.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

void ShowError(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

// The caption is trimmed before it is padded, so padding it again does not make it grow.
// PageControl1Change relies on this, as it pads the same tab texts at each tab change.
QString PaddedCaption(const QString& caption, int before, int after)
{
    return QString(before, QLatin1Char(' ')) + caption.trimmed() + QString(after, QLatin1Char(' '));
}

} // namespace

// Server, RemoteFiles and ExtensionChannel are filled in when missing, so the rest of the class
// calls them without a null test. The other services, such as OpenDialog or ViewFactory, may stay
// empty and are tested where they are used.
TfrmMain::TfrmMain(TMainWindowServices services, QWidget* parent) : QMainWindow(parent), m_services(std::move(services))
{
    if (!m_services.Server)
        m_services.Server = std::make_shared<TUnavailableServerSession>();
    if (!m_services.RemoteFiles)
        m_services.RemoteFiles = std::make_shared<TUnavailableRemoteFiles>();
    if (!m_services.ExtensionChannel)
        m_services.ExtensionChannel = std::make_shared<TClosedExtensionChannel>();
    FormCreate();
}

// After an aborted creation FormDestroy must not run: the settings container was never loaded, and
// saving it would replace the stored one with an empty one.
TfrmMain::~TfrmMain()
{
    if (!m_creationAborted)
        FormDestroy();
    if (MainWindow() == this)
        SetMainWindow(nullptr);
    // The views go before the widgets that hold them.
    m_currentView = nullptr;
    m_views.clear();
}

// Runs the numbered start steps in order, and later steps lean on earlier ones. The settings are
// loaded before the Home page lists the recent files, menus and status bar exist before the first
// tab is added, and the window is registered before the old tabs come back.
void TfrmMain::FormCreate()
{
    setObjectName(QStringLiteral("frmMain"));
    // 1. DPI changes during creation are ignored.
    m_dpiHandlerInstalled = false;
    // 2.
    if (OPENSSL_init_crypto(0, nullptr) != 1) {
        MessageBoxes().ShowMessage(mtError, kProgramTitle, QStringLiteral("Failed to load OpenSSL Library."));
        m_creationAborted = true;
        return;
    }
    // 3, 4 and 6 have nothing to do on this platform; 5 is AppException, called by the guards.
    // 7.
    FClientVersion = GetProgramVersion();
    // 8, 9.
    ApplyColorTheme(ProgramOptions.ColorTheme);
    UpdateStyleColors(IsDarkMode());
    BuildHeader();
    InitTitleBar();
    // 10, 11.
    LoadSharedTexts();
    // 12, 13.
    RecreateDirectories();
    // The load comes before EnsureBuiltInLocations, so a stored container that lacks a built-in
    // location still ends up with it. OpenFileObject refuses a file whose storage location is not
    // found in this container.
    SettingsContainer().LoadFromFile(SettingsContainerFileName());
    EnsureBuiltInLocations(SettingsContainer());
    if (TdmStorage* storage = dmStorage())
        storage->SetAppSettings(&SettingsContainer());
    // 14. Binds the container to the account; it protects nothing.
    SettingsContainer().CheckHardwareToken(
        QString::fromLatin1(QCryptographicHash::hash(GetCurrentUserSID().toUtf8(), QCryptographicHash::Sha1).toHex()));
    // 15.
    LoadLocalPolicy();
    // 16.
    BuildMenus();
    BuildStatusBar();
    Command(QStringLiteral("acSearchForUpdate"))->setEnabled(QFileInfo::exists(ProgramFolder() + "svUpdater"));
    // 17, 18.
    SetDefaultBounds();
    // Comes after the default bounds, so that a stored placement wins over them.
    if (TdmStorage* storage = dmStorage())
        RestoreFormPlacement(*this, QStringLiteral("Main"), storage->SettingsFile());
    // 19.
    if (QScreen* screen = this->screen())
        SetProgramScaleFactor(DPIScaleFactor(screen->logicalDotsPerInchY()));
    if (TdmStorage* storage = dmStorage())
        storage->RebuildImageLists(FolderSvgReader());
    // 20.
    m_tsHome = new QWidget();
    m_tsHome->setObjectName(QStringLiteral("tsHome"));
    auto* homeLayout = new QVBoxLayout(m_tsHome);
    homeLayout->setContentsMargins(0, 0, 0, 0);
    m_manager = new TfrmManager(m_tsHome);
    homeLayout->addWidget(m_manager);
    // The first page of a QTabWidget becomes current at once, which fires currentChanged and so
    // runs PageControl1Change. That method uses the commands and the status panels without null
    // tests, so BuildMenus and BuildStatusBar must have run by now.
    m_pageControl->addTab(m_tsHome, QStringLiteral("Home"));
    m_manager->BuildRecent(SettingsContainer().MRUItems);
    connect(m_manager, &TfrmManager::OpenRecentRequested, this, &TfrmMain::OpenRecent);
    connect(m_manager, &TfrmManager::OpenDatabaseRequested, this, &TfrmMain::acOpenDatabaseExecute);
    connect(m_manager, &TfrmManager::NewDatabaseRequested, this, &TfrmMain::acNewListExecute);
    // 21 has nothing to do; 22, 23.
    GetInstalledBrowsers(BrowserList());
    UpdateBrowsers();
    // 24.
    QCoreApplication::setApplicationName(kProgramTitle);
    setWindowTitle(kProgramTitle);
    // 25 and 26 come with the activity clock and the hot keys.
    RegisterHotkeys();
    // 27, 28.
    UpdateRunCounter();
    SubscribeSessionSignals();
    // 29, 30, 31.
    FSVPasskeyClient = std::make_unique<TSVPasskeyClient>();
    m_services.ExtensionChannel->StartPipeServer();
    UpdateTrayIcon();
    RefreshToolbars();
    // Registered before the session is restored, because the views made there reach the window
    // through MainWindow().
    SetMainWindow(this);
    // 32 to 36: painting stays frozen while the tabs come back, in any case.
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
    // Posted, so that the updater check and the questions to the user wait until the event loop
    // runs and the start is complete.
    PostMessage(this, WM_DEFERRED_START);
    // 37.
    m_dpiHandlerInstalled = true;
}

// The first argument counts only when it names an existing file or contains "://". A name of a
// file that does not exist falls through to the last file, which is opened if the option asks for
// it and FileWasClosed is not set.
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

// Carries out the start plan in a fixed order. The top bar comes last and is entered only when the
// steps before it have left a current view with an open database.
void TfrmMain::ApplyStartState()
{
    const TStartPlan plan =
        StartPlanFor(ProgramOptions.StartState, ProgramOptions.StartLocked, ProgramOptions.LastState);
    if (plan.SetTopBarMode)
        SetTopBarMode(true);
    if (plan.ShowWindow)
        ShowMainWindow();
    if (plan.Minimise)
        Minimise();
    if (plan.LockAll)
        acLockAllExecute();
    if (plan.EnterTopBar && m_currentView && m_currentView->HasWorkingFile())
        TopBarMode();
}

void TfrmMain::BuildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("pnlHeader"));
    m_header->setAutoFillBackground(true);
    m_header->setFixedHeight(56);
    auto* layout = new QHBoxLayout(m_header);
    layout->setContentsMargins(16, 8, 16, 8);
    auto* logo = new QLabel(QStringLiteral("\u25C6"), m_header);
    auto* name = new QLabel(kProgramTitle, m_header);
    name->setObjectName(QStringLiteral("lblProductName"));
    for (QLabel* label : {logo, name}) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 1.5);
        label->setFont(font);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    // The call in FormCreate came before the header existed and could only set the two shared
    // colours; this one also puts them on the header's palette.
    UpdateStyleColors(IsDarkMode());

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    m_pageControl = new TMainPageControl(central);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(m_pageControl, 1);
    setCentralWidget(central);
    // Tab changes made by the code itself are kept quiet through m_restoringSession. FreeTab, for
    // example, sets it while it removes a tab, since the neighbour that becomes current could
    // otherwise ask for its password in the middle of the removal.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] {
        if (!m_restoringSession)
            PageControl1Change();
    });
}

void TfrmMain::UpdateStyleColors(bool)
{
    SetHeaderColor(QColor(13, 78, 136));
    SetSecondHeaderColor(QColor(29, 69, 106));
    if (!m_header)
        return;
    QPalette palette = m_header->palette();
    palette.setColor(QPalette::Window, HeaderColor());
    palette.setColor(QPalette::WindowText, Qt::white);
    m_header->setPalette(palette);
}

void TfrmMain::InitTitleBar() {}

// Fills the menu bar from MainMenuLayout() and keeps each item under its name. Items start
// disabled and have no effect of their own; BindMenus connects and enables them once a view offers
// the matching action.
void TfrmMain::BuildMenus()
{
    for (const TMenuGroup& group : MainMenuLayout()) {
        QMenu* menu = menuBar()->addMenu(group.Caption);
        QMenu* target = menu;
        for (const TMenuBinding& binding : group.Items) {
            // Flagged bindings that follow each other share one "New" menu: the first creates it,
            // and the next finds target already moved there. With the flags no, yes, yes, no, the
            // second and third items go into "New" and the fourth returns to the main menu.
            if (binding.SubMenu && target == menu)
                target = menu->addMenu(QStringLiteral("New"));
            else if (!binding.SubMenu)
                target = menu;
            QAction* item = target->addAction(binding.Caption);
            item->setObjectName(binding.MenuItem);
            item->setEnabled(false);
            m_menuItems[binding.MenuItem] = item;
        }
    }
    // These actions belong to the window and work without a view. Command() gives null for a name
    // not listed here, and several callers use its result untested, so a name can be dropped only
    // together with its uses.
    for (const char* name : {"acSearchForUpdate", "acInstallUSB", "acEncryptFile", "acDecryptFile", "acEraseFile",
                             "acLockAll", "acGlobalSearch", "acOpenDatabase", "acNewList", "acExit"}) {
        auto* command = new QAction(QString::fromLatin1(name), this);
        command->setObjectName(QString::fromLatin1(name));
        m_commands[command->objectName()] = command;
    }
    connect(Command(QStringLiteral("acLockAll")), &QAction::triggered, this, &TfrmMain::acLockAllExecute);
    connect(Command(QStringLiteral("acOpenDatabase")), &QAction::triggered, this, &TfrmMain::acOpenDatabaseExecute);
    QAction* open = Command(QStringLiteral("acOpenDatabase"));
    open->setText(QStringLiteral("Open database..."));
    open->setShortcut(QKeySequence::Open);
    connect(Command(QStringLiteral("acNewList")), &QAction::triggered, this, &TfrmMain::acNewListExecute);
    QAction* create = Command(QStringLiteral("acNewList"));
    create->setText(QStringLiteral("New database"));
    create->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    // Relies on the layout's first menu being the one that holds "miSave". Both commands are
    // inserted directly before that item, the second one after the first, so the order becomes
    // New, Open, Save.
    QMenu* databaseMenu = menuBar()->actions().constFirst()->menu();
    databaseMenu->insertAction(MenuItem(QStringLiteral("miSave")), create);
    databaseMenu->insertAction(MenuItem(QStringLiteral("miSave")), open);
    connect(Command(QStringLiteral("acExit")), &QAction::triggered, this, [this] {
        m_tag = kCloseByCommandTag;
        close();
    });
}

// Creates panels 0 to 4, of which panel 0 takes the spare width. PageControl1Change writes to 0,
// 2, 3 and 4 without a null test, so the number of panels must not shrink below five.
void TfrmMain::BuildStatusBar()
{
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(statusBar());
        m_statusPanels.push_back(panel);
        statusBar()->addWidget(panel, i == 0 ? 1 : 0);
    }
}

QAction* TfrmMain::MenuItem(const QString& name) const
{
    const auto it = m_menuItems.find(name);
    return it == m_menuItems.end() ? nullptr : it->second;
}

QAction* TfrmMain::Command(const QString& name) const
{
    const auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : it->second;
}

QLabel* TfrmMain::StatusPanel(int index) const
{
    return index >= 0 && index < int(m_statusPanels.size()) ? m_statusPanels[index] : nullptr;
}

void TfrmMain::LoadSharedTexts() {}

void TfrmMain::AppException(const std::exception& error)
{
    MessageBoxes().ShowMessage(mtWarning, kProgramTitle, ExceptionText(error));
}

// The container lies in the data folder under the settings file's name. Only the last suffix is
// replaced: "a.b.ini" leads to "a.b.appdata".
QString TfrmMain::SettingsContainerFileName() const
{
    return DataFolder + QLatin1Char('/') + QFileInfo(SettingsFileName).completeBaseName() + QStringLiteral(".appdata");
}

// An empty folder option is skipped, not created. The databases folder also becomes the root of
// WorkingFolders, whose Network folder PrepareLocalFile compares with, and the place where the
// open dialog starts.
void TfrmMain::RecreateDirectories()
{
    m_databasesFolder = ResolveProgramPath(ProgramOptions.Passwords);
    const QString backups = ResolveProgramPath(ProgramOptions.Backups);
    for (const QString& folder :
         {m_databasesFolder, backups, DataFolder + QStringLiteral("/Temp"), DataFolder + QStringLiteral("/OIDC")})
        if (!folder.isEmpty())
            ForcePrivateDirectories(folder);
    WorkingFolders = TWorkingFolders::Under(m_databasesFolder);
    m_openDialogFolder = m_databasesFolder;
}

// The policy is read with a token: the serial of the program's drive in portable mode, so that it
// does not depend on the account, and the user's SID otherwise.
void TfrmMain::LoadLocalPolicy()
{
    TPolicyContainer& policy = ProgramPolicy();
    const QString token = PortableMode ? GetProgramDriveSerial() : GetCurrentUserSID();
    try {
        sv::LoadLocalPolicy(policy, LocalPolicyFileName(DataFolder), token);
    } catch (const std::exception&) {
        // A policy that cannot be loaded does not stop the start. It is marked as refused and the
        // local location is switched off; ApplyPolicy then runs as it does after a good load.
        policy.Active = false;
        policy.State = TPolicyState::Refused;
        policy.AllowedLocations.local = false;
    }
    ApplyPolicy();
}

void TfrmMain::SaveLocalPolicy()
{
    ApplyPolicy();
    sv::SaveLocalPolicy(ProgramPolicy(), LocalPolicyFileName(DataFolder));
}

// CheckBeginnerMode and CheckSurveyStatus read m_runStatus later, so this has to run before the
// deferred start. Portable mode leaves the registry alone and m_runStatus as it was.
void TfrmMain::UpdateRunCounter()
{
    if (PortableMode)
        return;
    m_runStatus = sv::UpdateRunCounter(Registry(), ProgramOptions.Language, QCoreApplication::applicationFilePath());
}

// The minimum size grows with the DPI, and the window takes two thirds of the free width and three
// quarters of the free height, but no less than that minimum. At scale 1 a free area of 1920 by
// 1080 gives 1280 by 810, while 1024 by 768 gives 800 by 640.
void TfrmMain::SetDefaultBounds()
{
    const double scale = logicalDpiY() / kDefaultPixelsPerInch;
    setMinimumSize(int(800 * scale), int(640 * scale));
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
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
}

void TfrmMain::SubscribeSessionSignals()
{
    // Their handling comes with the idle lock; the subscription is what start-up owes.
    QDBusConnection bus = QDBusConnection::sessionBus();
    FRegisteredSessionNotification = bus.isConnected();
}

// Brings back the tabs of the last session without opening their databases. Each stored name is
// looked up in the recent list, whose item leads to the storage location; names that fail either
// lookup are skipped. The tab is marked InitializationRequired, so its password is asked for when
// the user first goes to it.
void TfrmMain::RestoreSession()
{
    if (!ProgramOptions.StoreSession)
        return;
    TdmStorage* storage = dmStorage();
    if (!storage)
        return;
    m_restoringSession = true;
    const TSVIniFile& file = storage->SettingsFile();
    for (const QString& key : file.ReadSection(QStringLiteral("Session"))) {
        const QString value = file.ReadString(QStringLiteral("Session"), key, QString());
        const TMRUItem* item = SettingsContainer().MRUItems.FindByDisplayName(MakePortablePath(value));
        if (!item)
            continue;
        TCurFile record;
        TFileStorageItem* location = FindRecentFileStorage(SettingsContainer(), *item, record);
        if (!location)
            continue;
        // An Exception from one tab is dropped here, so that the remaining names still get their
        // tabs.
        try {
            InitializeTab(record);
            m_currentView->SetFileStorageItem(location);
            m_currentView->SetInitializationRequired(true);
        } catch (const Exception&) {
        }
    }
    // InitializeTab has left m_currentView on the last tab it made, while the Home page shown now
    // has no view. The flag is lowered only afterwards, so this change of tab does not run
    // PageControl1Change.
    m_pageControl->setCurrentIndex(0);
    m_currentView = nullptr;
    m_restoringSession = false;
}

void TfrmMain::SaveSession()
{
    TdmStorage* storage = dmStorage();
    if (!storage)
        return;
    TSVIniFile& file = storage->SettingsFile();
    // Erased before the option is tested, so that switching StoreSession off also removes the
    // names stored earlier.
    file.EraseSection(QStringLiteral("Session"));
    if (!ProgramOptions.StoreSession)
        return;
    for (int i = 1; i < m_pageControl->count(); ++i)
        if (IDatabaseView* view = ViewOfTab(i))
            file.WriteString(QStringLiteral("Session"), QStringLiteral("tab_%1").arg(i),
                             view->CurFile().DisplayFileName);
}

// Opens what ProgramOptions.LastFile names: a shared link, a path into a container file, or a
// plain path or address. Errors are reported here and not passed on, so a file that cannot be
// opened does not break off the program's start.
void TfrmMain::OpenStartFile()
{
    const QString text = ProgramOptions.LastFile;
    if (text.isEmpty())
        return;
    try {
        if (IsSharedLink(text)) {
            ProgramOptions.LastFile.clear();
            OpenSharedLink(text);
            return;
        }
        QString path = text;
        // The part before the split is the file to open; the inner path is kept for the view,
        // which gets it once the file is open.
        if (const std::optional<TContainerPath> split = SplitContainerPath(text)) {
            path = split->ContainerFile;
            StartInnerPath = split->InnerPath;
        }
        TCurFile record;
        // A known file takes its record from the recent list. For another one the record is built
        // from the path: an address gets a local working copy, and the storage id follows from the
        // location, with StartStorageUuid for whatever is neither local nor on the server.
        if (const TMRUItem* item = SettingsContainer().MRUItems.FindByDisplayName(MakePortablePath(path))) {
            FindRecentFileStorage(SettingsContainer(), *item, record);
            record.FileStorageUUID = item->FileStorageUUID;
        } else {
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
        // OpenFileObject can return without having opened this file, for instance when the user
        // declines, so the current view must be compared with the path before it gets the start
        // entry. An entry id wins over an inner path.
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

// Does the start work that may put questions to the user. The flag makes a second
// WM_DEFERRED_START message go by without effect.
void TfrmMain::DeferredStart()
{
    if (m_deferredStartDone)
        return;
    m_deferredStartDone = true;
    if (PortableMode) {
        QAction* usb = Command(QStringLiteral("acInstallUSB"));
        usb->setVisible(false);
        usb->setEnabled(false);
        usb->setProperty("Tag", 0);
    }
    if (!QFileInfo::exists(ProgramFolder() + "svFileTools"))
        for (const char* name : {"acEncryptFile", "acDecryptFile", "acEraseFile"})
            Command(QString::fromLatin1(name))->setVisible(false);
    StartUpdaterCheck();
    CheckBeginnerMode();
    CheckSurveyStatus();
}

void TfrmMain::StartUpdaterCheck()
{
    if (PortableMode)
        return;
    IRegistry& registry = Registry();
    // A value that is missing and one that is not a number both give the fallback, because toInt
    // also fails on the empty string.
    const auto number = [&registry](const char* name, int fallback) {
        bool ok = false;
        const int value =
            registry.ReadValue(QStringLiteral("Settings"), QString::fromLatin1(name)).value_or(QString()).toInt(&ok);
        return ok ? value : fallback;
    };
    if (number("g_UpdateMode", 0) == 2)
        return;
    // Days are counted from 30 December 1899, which makes 1 January 1900 day 2. With the interval
    // 1, a check made today leaves a difference of 0 and ends here, while one made yesterday
    // leaves 1 and goes on. Without a stored day the difference is so large that the check is due.
    const qint64 today = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    if (today - number("g_LastCheck", 0) < number("g_UpdateInterval", 1))
        return;
    const QString updater = ProgramFolder() + QStringLiteral("svUpdater");
    if (QFileInfo::exists(updater) && m_services.StartProgram)
        m_services.StartProgram(updater, {QStringLiteral("/bg")});
}

void TfrmMain::CheckBeginnerMode()
{
    // The counter is tested for equality, so the question belongs to run 20 alone and does not
    // come back on later runs if it is declined.
    if (ProgramOptions.Mode != 1 || m_runStatus.RunCounter != 20 || !m_services.BeginnerModeQuestion)
        return;
    if (m_services.BeginnerModeQuestion()) {
        ProgramOptions.Mode = 0;
        ApplyMode();
    }
}

// Shows at most one prompt in a start: the rating is considered only when the survey is not due.
// Taking the survey sets it to not due, refusing it for good sets it to never, and any other
// answer leaves it due, so it is offered again next time. Portable mode keeps the new state in
// memory only.
void TfrmMain::CheckSurveyStatus()
{
    const QString surveyPage = DeploymentAddress(QStringLiteral("SurveyPage"));
    if (m_runStatus.SurveyStatus == kPromptDue) {
        // Without a survey page there is nothing to offer.
        if (surveyPage.isEmpty() || !m_services.SurveyPrompt)
            return;
        const int result = m_services.SurveyPrompt();
        if (result == kTakeSurvey) {
            m_runStatus.SurveyStatus = kPromptNotDue;
            if (m_services.OpenAddress)
                m_services.OpenAddress(surveyPage + QStringLiteral("?lang=") +
                                       GetLanguageCode(ProgramOptions.Language));
        } else if (result == kDoNotAskAgain) {
            m_runStatus.SurveyStatus = kPromptNever;
        } else {
            m_runStatus.SurveyStatus = kPromptDue;
        }
        if (!PortableMode)
            Registry().WriteValue(QString(), QStringLiteral("SurveyStatus"), QString::number(m_runStatus.SurveyStatus));
    } else if (m_runStatus.RatingStatus == kPromptDue && m_services.RatingPrompt) {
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

// Runs at each show event, not just the first. Repeating it works because PageControl1Change
// removes the old menu bindings before it makes new ones.
void TfrmMain::FormShow()
{
    AdjustMainMenu();
    PageControl1Change();
}

// Decides whether the window may close, and does the closing work on the way. False means that the
// window was only minimised or that a view refused.
bool TfrmMain::FormCloseQuery()
{
    TModalStateGuard modal;
    if (ProgramOptions.CloseAsMinimize && m_tag != kCloseByCommandTag) {
        Minimise();
        return false;
    }
    // Has to come before the loop, which frees the tabs whose names are stored here.
    SaveSession();
    // Goes from the last tab down, because FreeTab removes the index and would shift the tabs
    // still to come. If a view refuses, the tabs after it are already closed, and it stays open
    // with those before it.
    for (int i = m_pageControl->count() - 1; i >= 1; --i) {
        IDatabaseView* view = ViewOfTab(i);
        if (view && !view->CanContinueOnSave())
            return false;
        if (view) {
            // Cleared before FreeTab destroys the view, or the pointer would dangle.
            if (m_currentView == view)
                m_currentView = nullptr;
            view->ClosePasswordFile();
        }
        FreeTab(i);
    }
    if (TdmStorage* storage = dmStorage())
        SaveProgramSettings(storage->SettingsFile());
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    m_closeAccepted = FormCloseQuery();
    // Reset after each attempt: if a view stops an Exit, the next click on the close button must
    // not count as Exit again.
    m_tag = 0;
    if (m_closeAccepted)
        event->accept();
    else
        event->ignore();
}

// Runs inside the destructor, so no std::exception may leave it; AppException shows the error
// instead. Such an error also skips the steps that follow it in the block.
void TfrmMain::FormDestroy()
{
    try {
        m_services.ExtensionChannel->StopPipeServer();
        // Cleared just before the save, so the recent list serves the running session but does not
        // reach the stored container.
        if (!ProgramOptions.StoreMRU)
            SettingsContainer().MRUItems.Clear();
        // Replaced atomically: a failed write keeps the last container.
        SettingsContainer().SaveToFile(SettingsContainerFileName());
        if (TdmStorage* storage = dmStorage()) {
            TSVIniFile& settings = storage->SettingsFile();
            SaveFormPlacement(*this, QStringLiteral("Main"), settings);
            RecordLastMonitor(settings);
            // Follows the two calls above, so that the placement and the monitor number are part
            // of what it writes.
            settings.UpdateFile();
        }
        UnregisterHotkeys();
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
    // A screen that is not in the list has the number -1; the monitor recorded earlier then stays.
    if (number < 0)
        return;
    ProgramOptions.LastMonitor = std::int32_t(number);
    settings.WriteInteger(QStringLiteral("Position"), QStringLiteral("LastMonitor"), ProgramOptions.LastMonitor);
}

// ---- messages

bool TfrmMain::event(QEvent* event)
{
    // Ordinary Qt events give 0 and go to the base class. Only after that test may the event be
    // cast to TMessageEvent.
    const int message = MessageOf(event);
    if (message == 0)
        return QMainWindow::event(event);
    auto* data = static_cast<TMessageEvent*>(event);
    switch (message) {
    case WM_DEFERRED_START:
        DeferredStart();
        break;
    case WM_INSTANCE_COMMAND:
        ReceiveInstanceCommand(int(data->WParam()));
        break;
    case WM_IDLE_ACTION:
        // An idle action that arrives while a dialog is open is dropped, not put off. Otherwise
        // the value 1 minimises and locks only if AutoMinimizeLock asks for it, and any other
        // value locks without minimising.
        if (IsInModalState())
            break;
        if (data->WParam() == 1) {
            Minimise();
            if (ProgramOptions.AutoMinimizeLock)
                acLockAllExecute();
        } else {
            acLockAllExecute();
        }
        break;
    case WM_CLOSE_TAB:
        // The pointer only identifies the view: it is compared with the tabs' widgets and not
        // dereferenced, so a widget deleted since the message was posted just fails to match.
        HandleCloseTab(int(data->WParam()), reinterpret_cast<const QObject*>(data->LParam()));
        break;
    case WM_SELECT_LOCATION:
        m_manager->SelectLocation(TStorageLocationId(data->WParam()));
        break;
    case WM_REFRESH_LOCATION:
        if (m_currentView)
            m_manager->RefreshLocationStorage(true);
        break;
    case WM_SERVER_MODE_CHANGED:
        // Locked views do not get the message; the others receive it with its two parameters
        // unchanged.
        for (int i = 1; i < m_pageControl->count(); ++i)
            if (IDatabaseView* view = ViewOfTab(i); view && !view->IsLocked())
                PostMessage(view->Widget(), WM_SERVER_MODE_CHANGED, data->WParam(), data->LParam());
        break;
    default:
        return QMainWindow::event(event);
    }
    return true;
}

// Takes over the command line of a second start. It is refused while a dialog is open, and the
// guard marks this run as modal too. The window is restored and leaves top-bar mode before the
// file is opened, so that a password prompt has a visible window. True means that the text was
// taken, even if OpenStartFile had to report an error.
bool TfrmMain::ReceiveCommandLine(const QString& text)
{
    if (IsInModalState())
        return false;
    TModalStateGuard modal;
    try {
        if (text.trimmed().isEmpty())
            return false;
        ReadHandOverText(text);
        ProgramOptions.LastFile = StartFileName;
        Restore();
        if (IsTopBarMode())
            NormalMode();
        OpenStartFile();
        return true;
    } catch (...) {
        // A failed hand-over only answers "not handled": the second start ends in any case.
        return false;
    }
}

void TfrmMain::ReceiveInstanceCommand(int command)
{
    raise();
    activateWindow();
    if (command == 1)
        acLockAllExecute();
    else
        Restore();
}

// Closes the tab of closingView if one is named, otherwise the one at index, where 0 means the
// current tab. The Home page and a view that is not found end as 0 or -1 and are left alone.
void TfrmMain::HandleCloseTab(int index, const QObject* closingView)
{
    try {
        // A view closing itself names itself: while a new tab opens, the current tab is still another one.
        if (closingView)
            index = IndexOfViewWidget(closingView);
        else if (index == 0)
            index = m_pageControl->currentIndex();
        if (index <= 0)
            return;
        IDatabaseView* view = ViewOfTab(index);
        if (!view || !view->CanContinueOnSave())
            return;
        // Emptied so that the next start does not open the database just closed; OpenStartFile
        // returns at once on an empty name.
        ProgramOptions.LastFile.clear();
        CloseFrame(view);
    } catch (...) {
        // Sent by close buttons and failed sign-ins, which cannot handle an error: the tab stays open.
    }
}

// ---- later behaviour in its least form

void TfrmMain::acLockAllExecute()
{
    for (int i = 1; i < m_pageControl->count(); ++i)
        if (IDatabaseView* view = ViewOfTab(i); view && !view->IsLocked())
            view->LockView();
}

void TfrmMain::Restore()
{
    m_minimisedByCommand = false;
    if (isMinimized())
        showNormal();
    ShowMainWindow();
}

void TfrmMain::Minimise()
{
    m_minimisedByCommand = true;
    showMinimized();
}

void TfrmMain::NormalMode()
{
    SetTopBarMode(false);
    ShowMainWindow();
}

void TfrmMain::TopBarMode() {}

// ---- tabs

IDatabaseView* TfrmMain::ViewOfTab(int index) const
{
    // An index out of range gives a null widget, which has no entry in the map, and neither has
    // the Home page. Both therefore give null, and callers can pass an index unchecked.
    const auto it = m_views.find(m_pageControl->widget(index));
    return it == m_views.end() ? nullptr : it->second.get();
}

void TfrmMain::SetTabCaption(const QWidget* sheet, const QString& caption, const QIcon& icon)
{
    // An index below 1 covers a null sheet, a sheet not in the page control and the Home page,
    // whose caption stays its own. The padding of 0 and 8 is the one PageControl1Change uses, so
    // the caption keeps its width at the next tab change.
    const int index = sheet ? m_pageControl->indexOf(const_cast<QWidget*>(sheet)) : -1;
    if (index < 1)
        return;
    m_pageControl->setTabText(index, PaddedCaption(caption, 0, 8));
    m_pageControl->setTabIcon(index, icon);
}

int TfrmMain::IndexOfView(const IDatabaseView* view) const
{
    for (int i = 1; i < m_pageControl->count(); ++i)
        if (ViewOfTab(i) == view)
            return i;
    return -1;
}

int TfrmMain::IndexOfViewWidget(const QObject* widget) const
{
    for (int i = 1; i < m_pageControl->count(); ++i)
        if (IDatabaseView* view = ViewOfTab(i); view && view->Widget() == widget)
            return i;
    return -1;
}

// Creates the page, has the factory put a view into it and makes that view current. The page
// control owns the returned sheet, and m_views owns the IDatabaseView. A missing factory is
// reported before anything has been created.
QWidget* TfrmMain::InitializeTab(const TCurFile& file)
{
    if (!m_services.ViewFactory)
        throw EFeatureNotAvailable();
    auto* sheet = new QWidget();
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<IDatabaseView> view = m_services.ViewFactory(file, sheet);
    layout->addWidget(view->Widget());
    // Taken before the move empties the unique_ptr. The view enters the map before addTab, so that
    // ViewOfTab already knows the sheet when the tab appears.
    IDatabaseView* raw = view.get();
    m_views[sheet] = std::move(view);
    m_currentView = raw;
    // The view names its tab once the tab exists; until then the file's name stands.
    m_pageControl->addTab(sheet, QFileInfo(file.DisplayFileName).fileName());
    raw->UpdateParentCaption();
    raw->Widget()->show();
    return sheet;
}

// The locked file's name is compared too, so a database that is locked at the moment is led back
// to its tab instead of getting a second one.
QWidget* TfrmMain::FindTabByDisplayName(const QString& name) const
{
    for (int i = 1; i < m_pageControl->count(); ++i) {
        const IDatabaseView* view = ViewOfTab(i);
        if (view && (SameDatabasePath(view->CurFile().DisplayFileName, name) ||
                     SameDatabasePath(view->LockedFile().DisplayFileName, name)))
            return m_pageControl->widget(i);
    }
    return nullptr;
}

// Goes by the file name of the local copy alone, without folder or letter case: "Team.vlte"
// matches a copy stored as "team.vlte" in whatever folder.
IDatabaseView* TfrmMain::FindServerFrame(const QString& databaseName) const
{
    for (int i = 1; i < m_pageControl->count(); ++i) {
        IDatabaseView* view = ViewOfTab(i);
        if (!view || view->CurFile().Location != flDIZServer)
            continue;
        for (const TCurFile* file : {&view->CurFile(), &view->LockedFile()})
            if (QFileInfo(file->LocalFileName).fileName().compare(databaseName, Qt::CaseInsensitive) == 0)
                return view;
    }
    return nullptr;
}

bool TfrmMain::IsStatusActive() const
{
    for (int i = m_pageControl->count() - 1; i >= 1; --i)
        if (const IDatabaseView* view = ViewOfTab(i); view && view->HasWorkingFile())
            return true;
    return false;
}

// A USB file needs both locations allowed, so forbidding the local one shuts out USB files as
// well. Files from other locations pass without a test here.
void TfrmMain::CheckOpenPolicy(const TCurFile& file) const
{
    if ((file.Location == flLocal || file.Location == flUSB) &&
        (!ProgramPolicy().IsLocationAllowed(flLocal) || !ProgramPolicy().IsLocationAllowed(file.Location)))
        throw ESVException(QStringLiteral("This storage location is disabled."));
}

// True lets the opening go on, false means that the user declined, and a missing file throws. The
// folder comes from the local name, or from the display name when the local one is empty.
bool TfrmMain::PrepareLocalFile(const TCurFile& file)
{
    const QString folder =
        QFileInfo(ResolveProgramPath(file.LocalFileName.isEmpty() ? file.DisplayFileName : file.LocalFileName))
            .absolutePath();
    // Both paths are cleaned first, so a doubled slash or a ".." does not hide a match. Only files
    // lying directly in the Network folder match, not those in folders below it.
    if (!WorkingFolders.Network.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(WorkingFolders.Network)) {
        const int answer =
            m_services.LocalCopyQuestion
                ? m_services.LocalCopyQuestion(
                      QStringLiteral("Open a local copy of a server database"),
                      QStringLiteral("This is a local copy of a database from the Sentrova Vault Server. It will be "
                                     "overwritten automatically the next time you connect to the server, and any "
                                     "changes you have made will be lost.\r\n\r\nIf you plan to make changes to this "
                                     "database, we recommend switching to Offline Mode and opening it as an offline "
                                     "server database to ensure proper synchronization."))
                : 0;
        if (answer == kOpenOffline) {
            m_manager->SelectLocation(slidEnterpriseServer);
            throw EFeatureNotAvailable();
        }
        if (answer != kOpenAnyway)
            return false;
    }
    if (!QFileInfo::exists(ResolveProgramPath(file.DisplayFileName)))
        throw ESVException(QStringLiteral("Could not open the file \"%1\"").arg(file.DisplayFileName));
    return true;
}

// Brings a database to the front or opens it in a tab. The checks and downloads come before
// InitializeTab, so a file that is refused or cannot be fetched does not leave a new, empty tab
// behind.
void TfrmMain::OpenFileObject(const TCurFile& file)
{
    TModalStateGuard modal;
    QWidget* existing = FindTabByDisplayName(file.DisplayFileName);
    IDatabaseView* existingView = existing ? m_views.at(existing).get() : nullptr;
    // An open database is only shown, not loaded twice. A tab that RestoreSession left waiting
    // goes through the whole opening instead, and is reused further down.
    if (existingView && !existingView->InitializationRequired()) {
        m_pageControl->setCurrentWidget(existing);
        PageControl1Change();
        return;
    }
    TFileStorageItem* location = SettingsContainer().FindStorageLocation(file.FileStorageUUID);
    if (!location)
        throw ESVException(QStringLiteral("Could not find the file storage \"%1\"").arg(file.FileStorageUUID));
    if (!IsStorageLocationIdEnabled(location->LocationID))
        throw ESVException(QStringLiteral("This storage location is disabled."));
    // Tested before PrepareLocalFile, so that the user is not asked about a file that the policy
    // forbids.
    CheckOpenPolicy(file);
    // Internet and cloud files are downloaded first. A server database needs its local copy here
    // only when the session is offline, as nothing could fetch it then.
    switch (file.Location) {
    case flLocal:
    case flUSB:
        if (!PrepareLocalFile(file))
            return;
        break;
    case flInternet:
        try {
            m_services.RemoteFiles->DownloadInternetFile(file);
        } catch (const Exception& error) {
            throw ESVException(QStringLiteral("Could not access the remote file \"%1\"\r\n%2")
                                   .arg(file.DisplayFileName, error.Message()));
        }
        break;
    case flDIZServer:
        if (m_services.Server->Offline() && !QFileInfo::exists(file.LocalFileName))
            throw ESVException(QStringLiteral("Could not open the file \"%1\"").arg(file.LocalFileName));
        break;
    default:
        try {
            m_services.RemoteFiles->DownloadCloudFile(file, *location);
        } catch (const Exception&) {
            throw ESVException(QStringLiteral("Could not access the remote file \"%1\"").arg(file.DisplayFileName));
        }
        break;
    }
    QWidget* sheet = existingView ? existing : InitializeTab(file);
    IDatabaseView* view = existingView ? existingView : m_views.at(sheet).get();
    // Set by hand, because the tab becomes the page control's current one only after the password
    // prompt.
    m_currentView = view;
    view->SetFileStorageItem(location);
    view->PasswordPrompt(file);
    m_pageControl->setCurrentWidget(sheet);
    PageControl1Change();
    PostMessage(view->Widget(), WM_SHOW_VIRTUAL_KEYBOARD);
}

void TfrmMain::acOpenDatabaseExecute()
{
    TModalStateGuard modal;
    if (!m_services.OpenDialog)
        return;
    const QString chosen = m_services.OpenDialog(QtFilter(kOpenFilter), m_openDialogFolder);
    if (chosen.isEmpty())
        return;
    TCurFile record;
    record.FileStorageUUID = kLocalStorageLocationUuid;
    record.Location = flLocal;
    record.DisplayFileName = chosen;
    record.LocalFileName = chosen;
    try {
        OpenFileObject(record);
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

void TfrmMain::CreateNewDatabase(TFileStorageItem* location)
{
    if (!m_services.NewDatabaseWizard)
        throw EFeatureNotAvailable();
    TCurFile record;
    std::unique_ptr<TPassFile> database;
    {
        // The inner block ends the guard with the wizard, so the tab is built and loaded outside
        // this modal state. False or an empty database means that nothing was created, and no tab
        // appears.
        TModalStateGuard modal;
        if (!m_services.NewDatabaseWizard(record, database, location) || !database)
            return;
    }
    QWidget* sheet = InitializeTab(record);
    IDatabaseView* view = m_views.at(sheet).get();
    TFileStorageItem* chosen = SettingsContainer().FindStorageLocation(record.FileStorageUUID);
    view->SetFileStorageItem(chosen);
    m_pageControl->setCurrentWidget(sheet);
    PageControl1Change();
    if (chosen)
        m_manager->SelectLocation(chosen->LocationID);
    try {
        view->LoadWorkingFile(record, database);
    } catch (...) {
        // The failed tab is closed by a posted message, after the exception has left this method.
        // The widget goes along because the index 0 would mean whichever tab is current by then.
        PostMessage(this, WM_CLOSE_TAB, 0, reinterpret_cast<std::uintptr_t>(view->Widget()));
        throw;
    }
    PostMessage(this, WM_REFRESH_LOCATION);
}

void TfrmMain::acNewListExecute()
{
    try {
        CreateNewDatabase(nullptr);
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

// An entry that is no longer in the list is ignored in silence, while one whose storage location
// is gone is reported. record is filled by the search for the location.
void TfrmMain::OpenRecent(const QString& path)
{
    const TMRUItem* item = SettingsContainer().MRUItems.FindByDisplayName(path);
    if (!item)
        return;
    TCurFile record;
    if (!FindRecentFileStorage(SettingsContainer(), *item, record)) {
        ShowError(QStringLiteral("Could not find the file storage \"%1\"").arg(item->FileStorageUUID));
        return;
    }
    try {
        OpenFileObject(record);
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

// Runs a link's action on the server session. When connected, the link must name the configured
// server. Otherwise the sign-in is filled from the link, and unless the connection is there at
// once, the link is handed to the session to wait and this method returns.
void TfrmMain::OpenSharedLink(const QString& text)
{
    const TSharedLink link = ParseSharedLink(text, ProgramOptions.ServerPort);
    IServerSession& server = *m_services.Server;
    if (server.Connected()) {
        if (!IsConfiguredServer(link, ProgramOptions.ServerAddress, ProgramOptions.ServerPort))
            throw ESVException(SysErrorMessage(ERROR_INVALID_PARAMETER));
    } else {
        server.FillSignIn(link.Host, link.Port);
        m_manager->SelectLocation(slidEnterpriseServer);
        // Only the configured server is signed in to by itself; another host waits for the user.
        if (ProgramOptions.SignOnMode != 1 && ProgramOptions.SignOnMode != 4 &&
            IsConfiguredServer(link, ProgramOptions.ServerAddress, ProgramOptions.ServerPort))
            server.PressSignIn();
        // Lets the events of a sign-in just started be handled, so that a quick connection is seen
        // by the next test.
        QCoreApplication::processEvents();
        if (!server.Connected()) {
            server.AddLinkToOpen(text);
            return;
        }
    }
    // From here on the link counts as used: it is removed from the waiting ones whether the action
    // succeeds or throws, so it is not run a second time.
    const auto removeLink = qScopeGuard([&server, &text] { server.RemoveLinkToOpen(text); });
    if (link.Action.compare(QStringLiteral("open"), Qt::CaseInsensitive) != 0 &&
        link.Action.compare(QStringLiteral("approve"), Qt::CaseInsensitive) != 0)
        throw ESVException(SysErrorMessage(ERROR_INVALID_PARAMETER));
    server.RunSharedLinkAction(link.Action.toLower(), link.Identifier);
}

void TfrmMain::SelectFrame(IDatabaseView* view)
{
    const int index = IndexOfView(view);
    if (index < 0)
        return;
    m_pageControl->setCurrentIndex(index);
    PageControl1Change();
}

// Takes the tab out and destroys its view object. Callers must have cleared m_currentView if it
// pointed there, and must not use their own view pointer afterwards.
void TfrmMain::FreeTab(int index)
{
    QWidget* sheet = m_pageControl->widget(index);
    // The old value is put back rather than false, so a caller that had already silenced tab
    // changes keeps them silent.
    const bool wasRestoring = m_restoringSession;
    m_restoringSession = true;
    m_pageControl->removeTab(index);
    m_restoringSession = wasRestoring;
    m_views.erase(sheet);
    // removeTab does not delete the page, so that is done here. deleteLater waits for the event
    // loop, since the call may come from code of the widgets inside the page.
    sheet->hide();
    sheet->deleteLater();
}

void TfrmMain::CloseFrame(IDatabaseView* view)
{
    const int index = IndexOfView(view);
    if (index < 0)
        return;
    // Cleared first, because the view is closed and destroyed in the steps below.
    m_currentView = nullptr;
    view->DeleteLocalFile();
    view->ClosePasswordFile();
    FreeTab(index);
    // Goes to the last tab, which is the Home page when no other is left. Removing the tab may
    // already have made it current, and then no signal comes, so PageControl1Change is called
    // directly.
    m_pageControl->setCurrentIndex(m_pageControl->count() - 1);
    PageControl1Change();
}

// Closes each tab with a server database, from the last down because FreeTab shifts the indexes.
// The views are not asked about unsaved changes here, unlike in HandleCloseTab.
void TfrmMain::CloseServerTabs()
{
    for (int i = m_pageControl->count() - 1; i >= 1; --i) {
        IDatabaseView* view = ViewOfTab(i);
        if (!view || view->CurFile().Location != flDIZServer)
            continue;
        if (IsTopBarMode())
            NormalMode();
        if (m_currentView == view)
            m_currentView = nullptr;
        view->DeleteLocalFile();
        view->ClosePasswordFile();
        FreeTab(i);
    }
    PageControl1Change();
}

void TfrmMain::AddToMRUList(const TCurFile& file)
{
    AddToRecentList(SettingsContainer().MRUItems, file, Now());
    m_manager->BuildRecent(SettingsContainer().MRUItems);
}

void TfrmMain::DeleteFromMRUList(const QString& path)
{
    DeleteFromRecentList(SettingsContainer().MRUItems, path);
    m_manager->BuildRecent(SettingsContainer().MRUItems);
}

// Brings current view, commands, captions, menus and status bar in line with the selected tab. It
// does nothing during its own run, as the password prompt below may cause further tab changes, nor
// while tabs are restored, freed or dragged.
void TfrmMain::PageControl1Change()
{
    if (FPageControlChanging || m_restoringSession || QCoreApplication::closingDown() ||
        m_pageControl->MainTabBar()->IsDragging())
        return;
    FPageControlChanging = true;
    // Resets the flag on each way out, an exception included; left set, it would block later tab
    // changes for good.
    const auto reset = qScopeGuard([this] { FPageControlChanging = false; });

    m_currentView = ViewOfTab(m_pageControl->currentIndex());
    // Both commands reach beyond the current tab, so one open database in some tab or a server
    // connection is enough to enable them.
    const bool active = IsStatusActive() || m_services.Server->Connected();
    Command(QStringLiteral("acLockAll"))->setEnabled(active);
    Command(QStringLiteral("acGlobalSearch"))->setEnabled(active);
    for (int i = m_pageControl->count() - 1; i >= 1; --i)
        m_pageControl->setTabText(i, PaddedCaption(m_pageControl->tabText(i), 0, 8));
    m_pageControl->setTabText(0, PaddedCaption(m_pageControl->tabText(0), 3, 3));

    // The old bindings go before the new view's are made, so the items do not still trigger
    // actions of the view shown before.
    UnbindMenus();
    if (m_currentView) {
        BindMenus(m_currentView);
    } else {
        StatusPanel(0)->setText(kProgramTitle);
        for (int i : {2, 3, 4})
            StatusPanel(i)->clear();
    }
    UpdateMenuItems();
    if (IDatabaseView* view = m_currentView) {
        try {
            // A tab restored from the last session asks for its password here, when it first
            // becomes current.
            if (view->InitializationRequired())
                view->PasswordPrompt(view->CurFile());
        } catch (...) {
            // The view reports its own sign-in errors.
        }
        PostMessage(view->Widget(), WM_UPDATE_STATUS);
        PostMessage(view->Widget(), WM_SHOW_VIRTUAL_KEYBOARD);
    }
    UpdateTrayIcon();
}

// Only the connections made by BindMenus are cut, since their handles are kept. The items are then
// all disabled, because BindMenus enables just those that the next view backs.
void TfrmMain::UnbindMenus()
{
    for (const QMetaObject::Connection& connection : m_menuBindings)
        disconnect(connection);
    m_menuBindings.clear();
    for (auto& [name, item] : m_menuItems)
        item->setEnabled(false);
}

// Ties menu items and view actions both ways: a click triggers the action, and a change of the
// action updates the item. UnbindMenus must have run before, or a click would trigger the same
// action twice.
void TfrmMain::BindMenus(IDatabaseView* view)
{
    for (const TMenuGroup& group : MainMenuLayout())
        for (const TMenuBinding& binding : group.Items) {
            QAction* item = MenuItem(binding.MenuItem);
            QAction* action = view->Action(binding.ViewAction);
            // Without a matching action the item stays disabled, as UnbindMenus left it.
            if (!item || !action)
                continue;
            item->setEnabled(action->isEnabled());
            m_menuBindings.push_back(connect(item, &QAction::triggered, action, &QAction::trigger));
            // item is the context object, so Qt drops the connection when either the item or the
            // action is deleted, and the lambda does not run with a dead pointer.
            m_menuBindings.push_back(
                connect(action, &QAction::changed, item, [item, action] { item->setEnabled(action->isEnabled()); }));
        }
}

} // namespace sv
