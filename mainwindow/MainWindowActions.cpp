/*
 * Answers the requests of the command groups by passing them on to the window, its menu, its idle
 * part or its hot keys. The constructor gives the tool, database and window groups this object as
 * their host, while the help group gets callbacks only. Bind then ties each group to the command
 * table, and a triggered command comes back here through the host interfaces. The window's current
 * view and top bar are looked up at each call, because either may be absent by then.
 */
#include "mainwindow/MainWindowActions.h"

#include "mainwindow/HotKeyAction.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowIdle.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/MainWindowShared.h"
#include "mainwindow/home/Manager.h"
#include "services/globals/WindowMessages.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "view/MainView.h"

#include <QWidget>

namespace sv {

// The groups receive *this while it is still being constructed, so their constructors must not
// call the host yet. The references and m_state are declared before the groups and are therefore
// ready first.
TMainWindowCommands::TMainWindowCommands(TfrmMain& window, const TMainWindowServices& services, TMainWindowMenu& menu,
                                         TMainWindowIdle& idle, TMainWindowHotKeys& hotKeys, TMainWindowState state)
    : m_frm(window), m_menu(menu), m_idle(idle), m_hotKeys(hotKeys), m_state(state),
      m_tools(*this, {services.ExternalFilesDialog, services.StartProgram, services.OptionsStepTrace}),
      m_help({[&window]() -> QWidget* { return &window; }, services.RatingPrompt, services.OpenAddress,
              services.StartProgram, [] { return BrowserList(); }}),
      m_databases(*this, {services.OpenDialog, services.Server}), m_window(*this, [] { return BrowserList(); })
{
}

void TMainWindowCommands::Bind(const TCommandLookup& command)
{
    m_window.Bind(command, m_frm);
    m_databases.Bind(command, m_frm);
    m_tools.Bind(command, m_frm);
    m_help.Bind(command, m_frm);
}

QWidget& TMainWindowCommands::DialogOwner()
{
    return m_frm;
}

void TMainWindowCommands::UpdateStyleColors(bool dark)
{
    m_frm.UpdateStyleColors(dark);
}

void TMainWindowCommands::ReloadImages()
{
    m_frm.RebuildTitlePictures();
    // Counting starts at 1 because tab 0 is Home, which has no database view.
    for (int i = 1; i < m_frm.PageControl1()->count(); ++i) {
        IDatabaseView* view = m_frm.ViewOfTab(i);
        if (!view)
            continue;
        if (TMainView* main = view->MainView())
            main->LoadImageLists(true);
        view->UpdateParentCaption();
    }
    // Both tests are needed: Lock all frees the bar while top-bar mode stays on, so the mode alone
    // does not prove that a bar exists.
    if (IsTopBarMode() && m_frm.TopBar())
        m_frm.TopBar()->ReloadImages();
}

void TMainWindowCommands::RecreateDirectories()
{
    m_frm.RecreateDirectories();
}

void TMainWindowCommands::ReRegisterHotKeys()
{
    // The old keys are given up first, so that a key kept in the new settings does not collide
    // with our own earlier registration. The report comes last because only then is it known which
    // keys failed.
    m_hotKeys.UnregisterHotkeys();
    m_hotKeys.RegisterHotkeys();
    m_hotKeys.ReportUnregisteredHotKeys();
}

void TMainWindowCommands::ApplyTopBarMonitor()
{
    if (ITopBarWindow* bar = m_frm.TopBar())
        bar->ApplyMonitor();
}

void TMainWindowCommands::SaveLocalPolicy()
{
    m_frm.SaveLocalPolicy();
}

void TMainWindowCommands::AppException(const std::exception& error)
{
    m_frm.AppException(error);
}

void TMainWindowCommands::RefreshCurrentView()
{
    if (IDatabaseView* view = m_frm.CurrentView()) {
        // The status update is posted to the view's widget, while the selection is refreshed
        // directly.
        PostMessage(view->Widget(), WM_UPDATE_STATUS);
        view->RefreshSelection();
    }
}

void TMainWindowCommands::ApplyMode()
{
    m_menu.ApplyMode();
}

void TMainWindowCommands::StartAutoMinimizeTimer()
{
    m_idle.StartAutoMinimizeTimer();
}

void TMainWindowCommands::RefreshLocations()
{
    if (TfrmManager* manager = m_frm.frmManager())
        manager->RefreshLocationStorage(true);
}

QString TMainWindowCommands::ActiveDisplayFile() const
{
    const IDatabaseView* view = m_frm.CurrentView();
    // The working file is tested before CurFile is read. No view, or a view without a working
    // file, gives an empty string.
    return view && view->HasWorkingFile() ? view->CurFile().DisplayFileName : QString();
}

void TMainWindowCommands::OpenFileObject(const TCurFile& file)
{
    m_frm.OpenFileObject(file);
}

void TMainWindowCommands::CreateNewDatabase(TFileStorageItem* location)
{
    m_frm.CreateNewDatabase(location);
}

QString TMainWindowCommands::OpenDialogFolder() const
{
    // Read through the reference in m_state, so each call gives the window's present folder and
    // not the one at construction.
    return m_state.OpenDialogFolder;
}

std::unique_ptr<IGlobalSearchHost> TMainWindowCommands::MakeGlobalSearchHost()
{
    return std::make_unique<TMainWindowViewHost>();
}

void TMainWindowCommands::LockAll()
{
    m_idle.LockAll(TLockOrigin::User);
}

void TMainWindowCommands::CloseByExitCommand()
{
    // The tag must be set before close(), which delivers the close event before it returns. Set
    // afterwards, it would miss the very close it is meant to mark.
    m_state.Tag = kCloseByCommandTag;
    m_frm.close();
}

void TMainWindowCommands::Restore()
{
    m_frm.Restore();
}

void TMainWindowCommands::Minimise()
{
    m_frm.Minimise();
}

TInfo2Item* TMainWindowCommands::ActiveEntry()
{
    IDatabaseView* view = m_frm.CurrentView();
    return view ? view->ActiveInfoItem() : nullptr;
}

void TMainWindowCommands::UseItem(TInfo2Item* entry)
{
    // The view is looked up again here, so an entry fetched earlier through ActiveEntry goes to
    // whichever view is current now; without one nothing happens.
    if (IDatabaseView* view = m_frm.CurrentView())
        view->UseItem(entry);
}

const std::vector<QAction*>& TMainWindowCommands::BrowserActions() const
{
    return m_menu.BrowserActions();
}

} // namespace sv
