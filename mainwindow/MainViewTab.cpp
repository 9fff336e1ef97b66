/*
 * Connects the main window and the database views in both directions. TMainViewTab passes the
 * window's calls to a view that it watches through a QPointer, because the view belongs to its
 * parent widget and can be deleted first; after that the calls do nothing or give a neutral
 * answer, except LoadWorkingFile, which throws. TMainWindowViewHost carries the views' requests
 * back; where one needs the main window, it is looked up for that call, and its absence is
 * answered with nothing or a neutral result. Tab loops start at 1 because index 0 is the Home
 * page, which has no view.
 */
#include "mainwindow/MainViewTab.h"

#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowIdle.h"
#include "mainwindow/MainWindowMenu.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/Paths.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ProgramTitle.h"
#include "services/globals/WindowMessages.h"
#include "services/instance/CommandLine.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/settings/SettingsContainer.h"
#include "ui/base/LongWorkFlags.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "ui/base/ProgressWindow.h"
#include "ui/widgets/TaskDialog.h"
#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/ViewBrowserLogins.h"
#include "view/ViewChanges.h"
#include "view/ViewFrame.h"
#include "view/ViewTexts.h"
#include "view/commands/DatabaseCommands.h"
#include "view/commands/FolderCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/lists/ViewLists.h"
#include "view/menus/ViewMenus.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

namespace sv {

TMainView* TMainViewTab::MainView() const
{
    return m_view.data();
}

// The parent widget owns the view; m_view only watches it. host is dereferenced at once, so it
// must not be null. The actions are created before the first toolbar refresh, so that the refresh
// runs with them in place.
TMainViewTab::TMainViewTab(const TCurFile& file, QWidget* parent, IViewHost* host)
    : m_view(new TMainView(parent, file, *host))
{
    CreateDatabaseActions(*m_view);
    m_view->Frame().RefreshToolbars();
}

QWidget* TMainViewTab::Widget()
{
    return m_view;
}

// The result is a reference, so a deleted view is answered with the member m_gone, an empty record
// that lives as long as this object; a temporary would dangle.
const TCurFile& TMainViewTab::CurFile() const
{
    return m_view ? m_view->CurFile() : m_gone;
}

const TCurFile& TMainViewTab::LockedFile() const
{
    return m_view ? m_view->LockedFile() : m_gone;
}

bool TMainViewTab::IsLocked() const
{
    return m_view && m_view->ViewLocked();
}

bool TMainViewTab::HasWorkingFile() const
{
    return m_view && m_view->WorkingFile() != nullptr;
}

TPassFile* TMainViewTab::WorkingFile() const
{
    return m_view ? m_view->WorkingFile() : nullptr;
}

// RestoreSession sets this for a tab whose database is still to be opened. OpenFileObject then
// reuses the tab, and PageControl1Change asks for the password when the tab becomes current.
bool TMainViewTab::InitializationRequired() const
{
    return m_view && m_view->StartUp().InitializationRequired;
}

void TMainViewTab::SetInitializationRequired(bool required)
{
    if (m_view)
        m_view->StartUp().InitializationRequired = required;
}

void TMainViewTab::SetFileStorageItem(TFileStorageItem* location)
{
    if (m_view)
        m_view->StartUp().FileStorageItem = location;
}

void TMainViewTab::PasswordPrompt(const TCurFile& file)
{
    if (m_view)
        m_view->PasswordPrompt(file);
}

void TMainViewTab::LoadWorkingFile(const TCurFile& file, std::unique_ptr<TPassFile>& database)
{
    if (!m_view) {
        // Emptied before the throw, so that a database that found no view does not live on in the
        // caller's pointer.
        database.reset();
        throw EFeatureNotAvailable();
    }
    m_view->LoadWorkingFile(file, database);
}

// A deleted view has nothing left to save and must answer true: FormCloseQuery and HandleCloseTab
// stop the closing on false.
bool TMainViewTab::CanContinueOnSave()
{
    return !m_view || m_view->CanContinueOnSave();
}

bool TMainViewTab::Modified() const
{
    return m_view && m_view->Modified();
}

// Success needs both a save command that reports success and a view that is unmodified afterwards.
// A deleted view counts as saved.
bool TMainViewTab::SaveChanges()
{
    return !m_view || (m_view->Commands().Database().acSaveListExecute() && !m_view->Modified());
}

void TMainViewTab::DiscardModified()
{
    if (m_view)
        m_view->MarkModified(false);
}

void TMainViewTab::DeleteLocalFile()
{
    if (m_view)
        m_view->DeleteLocalFile();
}

void TMainViewTab::ClosePasswordFile()
{
    if (m_view)
        m_view->ClosePasswordFile();
}

void TMainViewTab::LockView()
{
    if (m_view)
        m_view->Lock();
}

// True also when there is no view left to lock; failure is then left as the caller passed it.
bool TMainViewTab::AutoLockView(QString& failure)
{
    return !m_view || m_view->Lock(TLockOrigin::Automatic, &failure);
}

void TMainViewTab::KeepUnsavedChanges()
{
    if (m_view)
        m_view->KeepUnsavedChanges();
}

void TMainViewTab::NoteDialogsDiscarded()
{
    if (m_view)
        m_view->NoteDialogsDiscarded();
}

// Selects the node and the item that the view's own file record names as current, then has the
// virtual keyboard message handled later, after this call has returned.
void TMainViewTab::SelectCurrentItem()
{
    if (!m_view)
        return;
    m_view->Lists().SelectItem(m_view->CurFile().CurrentNodeFinger, m_view->CurFile().CurrentItemFinger);
    PostMessage(m_view, WM_SHOW_VIRTUAL_KEYBOARD);
}

void TMainViewTab::SetShellEntry(const QString& entry)
{
    if (m_view)
        m_view->StartUp().ShellEntry = entry;
}

void TMainViewTab::SetShellPath(const QString& path)
{
    if (m_view)
        m_view->StartUp().ShellPath = path;
}

// The view's actions are its child objects and are found by object name. An unknown name gives
// null, which BindMenus takes as a command that this view does not offer.
QAction* TMainViewTab::Action(const QString& name) const
{
    return m_view ? m_view->findChild<QAction*>(name) : nullptr;
}

// With the view gone, entry is not touched and stays with the caller.
bool TMainViewTab::AddNewBrowserPassword(const QString& url, std::unique_ptr<TInfo2Item>& entry)
{
    return m_view && m_view->BrowserLogins().AddNewBrowserPassword(url, entry);
}

TInfo2Item* TMainViewTab::ActiveInfoItem() const
{
    return m_view ? m_view->Changes().ActiveInfoItem() : nullptr;
}

void TMainViewTab::UseItem(TInfo2Item* entry)
{
    if (m_view)
        m_view->UseItem(entry);
}

void TMainViewTab::ProcessFindAndFill(TWindowHandle window, int hotKey)
{
    if (m_view)
        m_view->BrowserLogins().ProcessFindAndFill(window, hotKey);
}

void TMainViewTab::UpdateParentCaption()
{
    if (m_view)
        m_view->UpdateParentCaption();
}

void TMainViewTab::RefreshToolbars()
{
    if (m_view)
        m_view->Frame().RefreshToolbars();
}

void TMainViewTab::UpdateMenuItems()
{
    if (m_view)
        m_view->Menus().UpdateMenuItems();
}

// The view itself implements ISearchDialogView, so the pointer handed out here is the one that
// SelectFrame later compares to find the tab again.
ISearchDialogView* TMainViewTab::SearchView()
{
    return m_view.data();
}

// Null when no main window is registered or when the registered one is of another class.
// FormCreate registers the window only late in its run and the destructor withdraws it, so callers
// have to test the result.
TfrmMain* TMainWindowViewHost::Window() const
{
    return qobject_cast<TfrmMain*>(MainWindow());
}

// Hands the id out once: the exchange leaves the global empty, so a view that asks later does not
// jump to the same entry.
QString TMainWindowViewHost::TakeStartEntryId()
{
    return std::exchange(StartEntryId, QString());
}

QString TMainWindowViewHost::TakeStartInnerPath()
{
    return std::exchange(StartInnerPath, QString());
}

TMRUItems* TMainWindowViewHost::RecentItems()
{
    return &SettingsContainer().MRUItems;
}

void TMainWindowViewHost::AddToMRUList(const TCurFile& file)
{
    if (TfrmMain* window = Window())
        window->AddToMRUList(file);
}

void TMainWindowViewHost::PageControl1Change()
{
    if (TfrmMain* window = Window())
        window->PageControl1Change();
}

// Turns true only when the application object is being destroyed, not while the main window is
// merely closing.
bool TMainWindowViewHost::IsTerminating()
{
    return QCoreApplication::closingDown();
}

TSaveChangesAnswer TMainWindowViewHost::AskSaveChanges(TMainView& view)
{
    // The tab is found by its widget, because the host is given the view and not the IDatabaseView
    // that wraps it.
    if (TfrmMain* window = Window())
        for (int i = 1; i < window->PageControl1()->count(); ++i)
            if (IDatabaseView* tab = window->ViewOfTab(i); tab && tab->Widget() == &view)
                window->SelectFrame(tab);
    TTaskDialog dialog;
    dialog.InitTaskDialog();
    dialog.Title = QString::fromUtf8(viewtexts::kSaveChangesQuestion);
    // Several databases may wait for the answer: the text names the one meant, as its header does.
    // The box reads its text as rich text: the name is escaped, and its blanks stay blanks.
    dialog.Text = QStringLiteral("<p>%1</p>").arg(ResolveProgramPath(view.CurFile().DisplayFileName).toHtmlEscaped());
    dialog.MainIcon = QMessageBox::Warning;
    dialog.CommonButtons = QMessageBox::Cancel;
    dialog.Buttons = {{QString::fromUtf8(viewtexts::kSave), 6}, {QString::fromUtf8(viewtexts::kDoNotSave), 7}};
    dialog.DefaultResult = 6;
    // Results 6 and 7 are the ids given to the two buttons above. Whatever else comes back, such
    // as Cancel, becomes the Cancel answer, so dismissing the dialog neither saves nor discards.
    switch (dialog.Execute(QApplication::activeWindow())) {
    case 6:
        return TSaveChangesAnswer::Save;
    case 7:
        return TSaveChangesAnswer::Discard;
    default:
        return TSaveChangesAnswer::Cancel;
    }
}

TSecondPasswordAnswer TMainWindowViewHost::AskSetSecondPassword()
{
    QMessageBox box(QMessageBox::Warning, kProgramTitle, QString::fromUtf8(viewtexts::kSecondPasswordRequired),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setInformativeText(QString::fromUtf8(viewtexts::kSetSecondPasswordText));
    const QPushButton* set = box.addButton(QString::fromUtf8(viewtexts::kSetSecondPassword), QMessageBox::AcceptRole);
    const QPushButton* later = box.addButton(QString::fromUtf8(viewtexts::kRemindMeLater), QMessageBox::ActionRole);
    // Closing the box neither sets the password nor puts the reminder off.
    box.setEscapeButton(box.addButton(QMessageBox::Close));
    box.exec();
    // The buttons are told apart by address. A click that is neither of the two, as with the Close
    // button or the Escape key, ends up as Closed.
    if (box.clickedButton() == set)
        return TSecondPasswordAnswer::SetNow;
    return box.clickedButton() == later ? TSecondPasswordAnswer::Later : TSecondPasswordAnswer::Closed;
}

void TMainWindowViewHost::SetStatusText(TMainView& view, int panel, const QString& text)
{
    TfrmMain* window = Window();
    if (window == nullptr || window->CurrentView() == nullptr || window->CurrentView()->Widget() != &view)
        return;
    // The window has panels 0 to 4; any other number gives null and the text is dropped.
    if (QLabel* label = window->StatusPanel(panel))
        label->setText(text);
}

// InitializeTab creates the view with the tab's page as its parent, so the parent widget is enough
// to name the tab. While that page is not yet in the page control the window ignores the caption,
// which is why InitializeTab asks for it again after adding the tab.
void TMainWindowViewHost::SetTabCaption(TMainView& view, const QString& caption, int imageIndex)
{
    TfrmMain* window = Window();
    if (window == nullptr)
        return;
    // Until the storage icons are loaded the image is empty, which leaves the tab without one.
    QIcon icon;
    const QImage image = dmStorage().Images().SVGStoragesSmall.Image(imageIndex);
    if (!image.isNull())
        icon = QIcon(QPixmap::fromImage(image));
    // The view's parent is the tab it was made in.
    window->SetTabCaption(view.parentWidget(), caption, icon);
}

// Lists the views in tab order. A tab whose view has been deleted is left out, since its
// SearchView is null.
std::vector<ISearchDialogView*> TMainWindowViewHost::SearchViews()
{
    std::vector<ISearchDialogView*> views;
    if (TfrmMain* window = Window())
        for (int i = 1; i < window->PageControl1()->count(); ++i)
            if (IDatabaseView* view = window->ViewOfTab(i); view && view->SearchView())
                views.push_back(view->SearchView());
    return views;
}

void CloseTabOfView(TfrmMain& window, const QWidget* view)
{
    if (view == nullptr)
        return;
    for (int i = 1; i < window.PageControl1()->count(); ++i)
        if (IDatabaseView* tab = window.ViewOfTab(i); tab && tab->Widget() == view) {
            // The index is at least 1 here, so HandleCloseTab does not read it as its 0 for the
            // current tab. Closing shifts the later tabs, so the loop must not go on after the
            // message.
            SendMessage(&window, WM_CLOSE_TAB, i);
            return;
        }
}

// With Now the tab is closed inside this call; any other value leaves the closing to the event
// loop, after the view's running code has returned.
void TMainWindowViewHost::CloseViewTab(TMainView& view, TTabClosing when)
{
    TfrmMain* window = Window();
    if (window == nullptr)
        return;
    if (when == TTabClosing::Now) {
        CloseTabOfView(*window, &view);
        return;
    }
    // Window and view may both be deleted before the queued call runs, hence the two QPointers. A
    // deleted window skips the call, and a deleted view turns into null, which CloseTabOfView
    // ignores.
    QMetaObject::invokeMethod(
        window,
        [window = QPointer<TfrmMain>(window), tab = QPointer<QWidget>(&view)] {
            if (window)
                CloseTabOfView(*window, tab.data());
        },
        Qt::QueuedConnection);
}

void TMainWindowViewHost::TopBarMode()
{
    if (TfrmMain* window = Window())
        window->TopBarMode();
}

ITopBar* TMainWindowViewHost::TopBar()
{
    TfrmMain* window = IsTopBarMode() ? Window() : nullptr;
    ITopBarWindow* bar = window ? window->TopBar() : nullptr;
    return bar ? bar->ViewSide() : nullptr;
}

void TMainWindowViewHost::SelectFrame(ISearchDialogView& view)
{
    TfrmMain* window = Window();
    if (window == nullptr)
        return;
    for (int i = 1; i < window->PageControl1()->count(); ++i)
        if (IDatabaseView* tab = window->ViewOfTab(i); tab && tab->SearchView() == &view)
            window->SelectFrame(tab);
}

void TMainWindowViewHost::ShowWarning(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, kProgramTitle, text);
}

void TMainWindowViewHost::ShowFolderProperties(TMainView& view, TInfo2Item& folder)
{
    // Only the folder the view shows: the command acts on the shown one.
    const TInfo2Items* shown = view.Lists().ActiveCollection();
    if (shown == nullptr || shown->Owner() != &folder)
        return;
    RunViewCommand([&view] { view.Commands().Folders().acGroupPropsExecute(); });
}

// The maximum is kept because StepProgress is not given it, yet UpdateProgress needs it with each
// step.
void TMainWindowViewHost::ShowProgress(const QString& caption, int maximum)
{
    m_progressMaximum = maximum;
    sv::ShowProgress(caption, QString(), 0, maximum);
}

// The flag is read after the update, so a cancel noticed during the update is already part of this
// answer.
bool TMainWindowViewHost::StepProgress(const QString& caption, const QString& detail, int position)
{
    UpdateProgress(caption, detail, position, m_progressMaximum);
    return ProgressCancelled;
}

void TMainWindowViewHost::HideProgress()
{
    sv::HideProgress();
}

void TMainWindowViewHost::CheckDBOpenTime(TPassFile& database, bool online)
{
    dmStorage().CheckDBOpenTime(database, online);
}

void TMainWindowViewHost::StartAutoMinimizeTimer()
{
    if (TfrmMain* window = Window())
        window->Parts().Idle->StartAutoMinimizeTimer();
}

QMenu* TMainWindowViewHost::MainWindowMenu(const QString& name)
{
    TfrmMain* window = Window();
    if (window == nullptr)
        return nullptr;
    // The name is tried as a menu first and as a menu item after that. An unknown name and an item
    // without a sub-menu both give null.
    if (QMenu* menu = window->Parts().Menu->MainMenu(name))
        return menu;
    // "Custom" shows the sub-menu that the current view lends to its item.
    const QAction* item = window->Parts().Menu->MenuItem(name);
    return item ? item->menu<QMenu*>() : nullptr;
}

std::vector<QAction*> TMainWindowViewHost::BrowserActions()
{
    TfrmMain* window = Window();
    return window ? window->Parts().Menu->BrowserActions() : std::vector<QAction*>{};
}

// The sv:: prefix picks the free function; without it the method would call itself without end.
TDateTime TMainWindowViewHost::Now()
{
    return sv::Now();
}

void TMainWindowViewHost::ShowDatabaseProperties(TMainView& view)
{
    ShowViewDatabaseProperties(view);
}

QString TMainWindowViewHost::AskSaveAsFileName(TMainView& view, const QString& folder, const QString& proposed,
                                               const QString& filters, QString& selectedFilter)
{
    return AskViewSaveAsFileName(view, folder, proposed, filters, selectedFilter);
}

void TMainWindowViewHost::RunBackupCommand(TMainView& view)
{
    RunViewBackupCommand(view);
}

// The clock is passed as a callable that goes through Now() of this class, so the copy is timed by
// the same clock that the views ask.
bool TMainWindowViewHost::CreateDatabaseBackup(const TCurFile& file, TPassFile& database)
{
    return CreateSilentDatabaseBackup(file, database, [this] { return Now(); });
}

const IServerSession& TMainWindowViewHost::ServerSession()
{
    if (const TfrmMain* window = Window())
        return window->ServerSession();
    // Static because a reference is returned: the object has to outlive the call.
    static const TUnavailableServerSession none;
    return none;
}

bool TMainWindowViewHost::UpdateServerItem(TMainView&, TInfo2Item&)
{
    return false;
}

void TMainWindowViewHost::SaveOfflineCopy(TMainView&) {}

void TMainWindowViewHost::CloseServerFile(const TCurFile&) {}

} // namespace sv
