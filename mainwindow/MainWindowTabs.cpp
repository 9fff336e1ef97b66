/*
 * Opens, finds, switches and closes the main window's database tabs. Tab 0 is kept apart; from
 * index 1 on, m_views maps a tab's sheet to the view it owns, while m_currentView merely points at
 * the view in use. A request to open an existing file passes the location, policy and file steps
 * before InitializeTab makes a tab and the view asks for the password. Opening, selecting and
 * closing lead to PageControl1Change, which goes by the current tab and rebinds the menus, status
 * panels and tray icon to it. FreeTab does the actual removal for both ways of closing.
 */
#include "mainwindow/MainWindow.h"

#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/MainWindowTray.h"

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/model/PassFile.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindowShared.h"
#include "mainwindow/RecentList.h"
#include "mainwindow/SharedLink.h"
#include "mainwindow/TabPaths.h"
#include "mainwindow/home/Manager.h"
#include "services/folders/Paths.h"
#include "services/folders/UserFolders.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/RemoteFiles.h"
#include "services/neighbours/ServerSession.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/settings/BuiltInLocations.h"
#include "services/settings/SettingsContainer.h"
#include "services/urls/DatabaseAddress.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "ui/widgets/MenuItems.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sv {

namespace {

void ShowError(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

// The Entry menu's custom fields and TANs are the current view's to fill: empty and off until it does.
void ResetSelectionMenus(const TMainWindowMenu& menus)
{
    // The two lists differ: miActiveTAN is emptied, while miTANs is the one switched off. A name
    // without a menu is passed over.
    for (const char* name : {"miCustomFields", "miActiveTAN"})
        if (QMenu* menu = menus.MainMenu(QString::fromLatin1(name)))
            ClearMenu(*menu);
    for (const char* name : {"miCustomFields", "miTANs"})
        if (QMenu* menu = menus.MainMenu(QString::fromLatin1(name)))
            menu->menuAction()->setEnabled(false);
}

// Trimming first keeps repeated calls from piling up blanks: "a.db" with 0 and 8 becomes 12
// characters long, and so does that result when padded again.
QString PaddedCaption(const QString& caption, int before, int after)
{
    return QString(before, QLatin1Char(' ')) + caption.trimmed() + QString(after, QLatin1Char(' '));
}

} // namespace

// QTabWidget gives a null widget for an index out of range, including -1 for no current tab, and
// null is no key in m_views, so such an index yields null too. The view stays owned by m_views.
IDatabaseView* TfrmMain::ViewOfTab(int index) const
{
    const auto it = m_views.find(m_pageControl->widget(index));
    return it == m_views.end() ? nullptr : it->second.get();
}

void TfrmMain::SetTabCaption(const QWidget* sheet, const QString& caption, const QIcon& icon)
{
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

QWidget* TfrmMain::InitializeTab(const TCurFile& file)
{
    if (!m_services.ViewFactory)
        throw EFeatureNotAvailable();
    auto* sheet = new QWidget();
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<IDatabaseView> view = m_services.ViewFactory(file, sheet);
    layout->addWidget(view->Widget());
    IDatabaseView* raw = view.get();
    // The view is registered before addTab, so that a page change set off by adding the tab
    // already finds it under its sheet.
    m_views[sheet] = std::move(view);
    m_currentView = raw;
    // The view names its tab once the tab exists; until then the file's name stands.
    m_pageControl->addTab(sheet, QFileInfo(file.DisplayFileName).fileName());
    raw->UpdateParentCaption();
    raw->Widget()->show();
    return sheet;
}

QWidget* TfrmMain::FindTabByDisplayName(const QString& name) const
{
    for (int i = 1; i < m_pageControl->count(); ++i) {
        const IDatabaseView* view = ViewOfTab(i);
        // Either record may match, so a database whose name stands in LockedFile alone is still
        // found and not opened a second time.
        if (view && (SameDatabasePath(view->CurFile().DisplayFileName, name) ||
                     SameDatabasePath(view->LockedFile().DisplayFileName, name)))
            return m_pageControl->widget(i);
    }
    return nullptr;
}

// Compares bare file names without regard to case: a local file /copies/Team.db answers to
// team.db. The folder plays no part.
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

void TfrmMain::CheckOpenPolicy(const TCurFile& file) const
{
    // A USB file needs both permissions: with flLocal forbidden it is refused even where flUSB is
    // allowed. Other locations pass here without a check.
    if ((file.Location == flLocal || file.Location == flUSB) &&
        (!ProgramPolicy().IsLocationAllowed(flLocal) || !ProgramPolicy().IsLocationAllowed(file.Location)))
        throw ESVException(QStringLiteral("This storage location is disabled."));
}

// False means the user declined and the caller stops without a message; a missing file, or the
// choice to open offline, throws instead.
bool TfrmMain::PrepareLocalFile(const TCurFile& file)
{
    const QString folder =
        QFileInfo(ResolveProgramPath(file.LocalFileName.isEmpty() ? file.DisplayFileName : file.LocalFileName))
            .absolutePath();
    // cleanPath drops a trailing slash and dot segments, so copies/ and copies count as the same
    // folder.
    if (!WorkingFolders.Network.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(WorkingFolders.Network)) {
        const TLocalCopyAnswer answer =
            m_services.LocalCopyQuestion
                ? m_services.LocalCopyQuestion(
                      QStringLiteral("Open a local copy of a server database"),
                      QStringLiteral("This is a local copy of a database from the Sentrova Vault Server. It will be "
                                     "overwritten automatically the next time you connect to the server, and any "
                                     "changes you have made will be lost.\r\n\r\nIf you plan to make changes to this "
                                     "database, we recommend switching to Offline Mode and opening it as an offline "
                                     "server database to ensure proper synchronization."))
                : TLocalCopyAnswer::Cancel;
        if (answer == TLocalCopyAnswer::OpenOffline) {
            m_manager->SelectLocation(slidEnterpriseServer);
            throw EFeatureNotAvailable();
        }
        if (answer != TLocalCopyAnswer::OpenAnyway)
            return false;
    }
    if (!QFileInfo::exists(ResolveProgramPath(file.DisplayFileName)))
        throw ESVException(QStringLiteral("Could not open the file \"%1\"").arg(file.DisplayFileName));
    return true;
}

// Opens a file in its own tab or brings forward the tab that has it. The location, policy and file
// steps come before InitializeTab, so a forbidden or unreachable file leaves no empty tab behind.
void TfrmMain::OpenFileObject(const TCurFile& file)
{
    TModalStateGuard modal;
    QWidget* existing = FindTabByDisplayName(file.DisplayFileName);
    IDatabaseView* existingView = existing ? m_views.at(existing).get() : nullptr;
    // An initialised view is just shown, without new checks or a download. One that still needs
    // initialisation runs through all the steps below and keeps its tab.
    if (existingView && !existingView->InitializationRequired()) {
        m_pageControl->setCurrentWidget(existing);
        // Called by hand because Qt sends no currentChanged when the tab is already in front.
        PageControl1Change();
        return;
    }
    TFileStorageItem* location = SettingsContainer().FindStorageLocation(file.FileStorageUUID);
    if (!location)
        throw ESVException(QStringLiteral("Could not find the file storage \"%1\"").arg(file.FileStorageUUID));
    if (!IsStorageLocationIdEnabled(location->LocationID))
        throw ESVException(QStringLiteral("This storage location is disabled."));
    CheckOpenPolicy(file);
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
    m_currentView = view;
    view->SetFileStorageItem(location);
    view->PasswordPrompt(file);
    m_pageControl->setCurrentWidget(sheet);
    PageControl1Change();
    PostMessage(view->Widget(), WM_SHOW_VIRTUAL_KEYBOARD);
}

void TfrmMain::CreateNewDatabase(TFileStorageItem* location)
{
    if (!m_services.NewDatabaseWizard)
        throw EFeatureNotAvailable();
    TCurFile record;
    std::unique_ptr<TPassFile> database;
    {
        // The guard covers the wizard and is released with this block, before the tab is built.
        TModalStateGuard modal;
        if (!m_services.NewDatabaseWizard(record, database, location) || !database)
            return;
    }
    QWidget* sheet = InitializeTab(record);
    IDatabaseView* view = m_views.at(sheet).get();
    // The record that comes back from the wizard decides the location, not the argument; when none
    // is found, the selection on the home page below is skipped.
    TFileStorageItem* chosen = SettingsContainer().FindStorageLocation(record.FileStorageUUID);
    view->SetFileStorageItem(chosen);
    m_pageControl->setCurrentWidget(sheet);
    PageControl1Change();
    if (chosen)
        m_manager->SelectLocation(chosen->LocationID);
    try {
        view->LoadWorkingFile(record, database);
    } catch (...) {
        // Later: the tab is found again when it runs, and none closes when it has gone.
        QMetaObject::invokeMethod(
            this, [this, tab = QPointer<QWidget>(view->Widget())] { CloseTabOfView(*this, tab.data()); },
            Qt::QueuedConnection);
        throw;
    }
    PostMessage(this, WM_REFRESH_LOCATION);
}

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
    // Errors end here as a message box and an EAbort ends silently, so neither reaches the caller.
    try {
        OpenFileObject(record);
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

void TfrmMain::OpenSharedLink(const QString& text)
{
    const TSharedLink link = ParseSharedLink(text, ProgramOptions.ServerPort);
    IServerSession& server = *m_services.Server;
    // With a session up, the link must name the configured server; otherwise the link's host is
    // filled in and the server location is selected.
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
        // Lets a sign-in just pressed make progress; if there is still no connection, the link is
        // handed to the server session and the method ends.
        QCoreApplication::processEvents();
        if (!server.Connected()) {
            server.AddLinkToOpen(text);
            return;
        }
    }
    // From here on the link is taken off the session's list however the method ends, also when the
    // action is unknown and throws.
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
    // In top-bar mode the window is hidden: the bar is where the user sees the view that came to the front.
    if (IsTopBarMode() && m_topBar)
        m_topBar->TakeDatabase(*view);
}

void TfrmMain::FreeTab(int index)
{
    QWidget* sheet = m_pageControl->widget(index);
    const bool wasRestoring = m_restoringSession;
    // removeTab can change the current index; the flag mutes the page change until the tab is
    // gone, and putting the old value back keeps an outer restore intact.
    m_restoringSession = true;
    m_pageControl->removeTab(index);
    m_restoringSession = wasRestoring;
    // This destroys the view, so callers clear m_currentView beforehand and must not touch the
    // view afterwards. removeTab does not delete the page, hence the separate deletion, put off
    // until the event loop runs.
    m_views.erase(sheet);
    sheet->hide();
    sheet->deleteLater();
}

void TfrmMain::CloseFrame(IDatabaseView* view)
{
    const int index = IndexOfView(view);
    if (index < 0)
        return;
    m_currentView = nullptr;
    view->DeleteLocalFile();
    view->ClosePasswordFile();
    FreeTab(index);
    // Brings the last tab to the front; when no database is left, the count is 1 and that is tab
    // 0.
    m_pageControl->setCurrentIndex(m_pageControl->count() - 1);
    PageControl1Change();
}

void TfrmMain::CloseServerTabs()
{
    // Runs from the end, since removing a tab shifts those after it: freeing tab 3 leaves 1 and 2
    // where they were.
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

void TfrmMain::PageControl1Change()
{
    // Work below, such as the password prompt, may lead back in here; the flag stops that second
    // run, and the scope guard lowers it on every way out.
    if (FPageControlChanging || m_restoringSession || QCoreApplication::closingDown() ||
        m_pageControl->MainTabBar()->IsDragging())
        return;
    FPageControlChanging = true;
    const auto reset = qScopeGuard([this] { FPageControlChanging = false; });

    m_currentView = ViewOfTab(m_pageControl->currentIndex());
    const bool active = IsStatusActive() || m_services.Server->Connected();
    m_parts.Menu->Command(QStringLiteral("acLockAll"))->setEnabled(active);
    m_parts.Menu->Command(QStringLiteral("acGlobalSearch"))->setEnabled(active);
    for (int i = m_pageControl->count() - 1; i >= 1; --i)
        m_pageControl->setTabText(i, PaddedCaption(m_pageControl->tabText(i), 0, 8));
    m_pageControl->setTabText(0, PaddedCaption(m_pageControl->tabText(0), 3, 3));

    // The old bindings go first, so that a tab without a view ends up with the custom field and
    // TAN menus empty and disabled.
    m_parts.Menu->UnbindMenus();
    ResetSelectionMenus(*m_parts.Menu);
    if (m_currentView) {
        m_parts.Menu->BindMenus(m_currentView);
    } else {
        StatusPanel(0)->setText(kProgramTitle);
        for (int i : {2, 3, 4})
            StatusPanel(i)->clear();
    }
    m_parts.Menu->UpdateMenuItems();
    if (IDatabaseView* view = m_currentView) {
        // A view not yet initialised is asked for its password on coming to the front. A failure
        // stays here, so the menus, status and tray icon are still updated.
        try {
            if (view->InitializationRequired())
                view->PasswordPrompt(view->CurFile());
        } catch (...) {
            // The view reports its own sign-in errors.
        }
        view->UpdateMenuItems();
        PostMessage(view->Widget(), WM_UPDATE_STATUS);
        PostMessage(view->Widget(), WM_SHOW_VIRTUAL_KEYBOARD);
    }
    m_parts.Tray->UpdateTrayIcon();
}

} // namespace sv
