#include "mainwindow/MainWindowActions.h"

#include "mainwindow/HotKeyAction.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowIdle.h"
#include "mainwindow/MainWindowShared.h"
#include "mainwindow/home/Manager.h"
#include "services/globals/WindowMessages.h"
#include "view/MainView.h"

#include <QWidget>

namespace sv {

TMainWindowCommands::TMainWindowCommands(TfrmMain& window, const TMainWindowServices& services)
    : m_frm(window), m_tools(*this, {services.ExternalFilesDialog, services.StartProgram, services.OptionsStepTrace}),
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
    for (auto& [widget, view] : m_frm.m_views) {
        if (TMainView* main = view->MainView())
            main->LoadImageLists(true);
        view->UpdateParentCaption();
    }
    if (IsTopBarMode() && m_frm.m_topBar)
        m_frm.m_topBar->ReloadImages();
}

void TMainWindowCommands::RecreateDirectories()
{
    m_frm.RecreateDirectories();
}

void TMainWindowCommands::ReRegisterHotKeys()
{
    m_frm.m_hotKeys->UnregisterHotkeys();
    m_frm.m_hotKeys->RegisterHotkeys();
    m_frm.m_hotKeys->ReportUnregisteredHotKeys();
}

void TMainWindowCommands::ApplyTopBarMonitor()
{
    if (m_frm.m_topBar)
        m_frm.m_topBar->ApplyMonitor();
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
    if (IDatabaseView* view = m_frm.m_currentView) {
        PostMessage(view->Widget(), WM_UPDATE_STATUS);
        view->RefreshSelection();
    }
}

void TMainWindowCommands::ApplyMode()
{
    m_frm.ApplyMode();
}

void TMainWindowCommands::StartAutoMinimizeTimer()
{
    m_frm.StartAutoMinimizeTimer();
}

void TMainWindowCommands::RefreshLocations()
{
    if (m_frm.m_manager)
        m_frm.m_manager->RefreshLocationStorage(true);
}

QString TMainWindowCommands::ActiveDisplayFile() const
{
    const IDatabaseView* view = m_frm.m_currentView;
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
    return m_frm.m_openDialogFolder;
}

std::unique_ptr<IGlobalSearchHost> TMainWindowCommands::MakeGlobalSearchHost()
{
    return std::make_unique<TMainWindowViewHost>();
}

void TMainWindowCommands::LockAll()
{
    m_frm.m_idle->LockAll(TLockOrigin::User);
}

void TMainWindowCommands::CloseByExitCommand()
{
    m_frm.m_tag = kCloseByCommandTag;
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
    return m_frm.m_currentView ? m_frm.m_currentView->ActiveInfoItem() : nullptr;
}

void TMainWindowCommands::UseItem(TInfo2Item* entry)
{
    if (m_frm.m_currentView)
        m_frm.m_currentView->UseItem(entry);
}

const std::vector<QAction*>& TMainWindowCommands::BrowserActions() const
{
    return m_frm.m_browserActions;
}

} // namespace sv
