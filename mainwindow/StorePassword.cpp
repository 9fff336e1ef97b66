/*
 * Lets another program offer a new entry for storing, and connects the automation service to the
 * main window. ShowStorePasswordDialog hides the main window, fills the dialog from the entry,
 * ties it to the caller's window and writes the input back if the user accepts.
 * TMainWindowAutomationHost looks up the current view afresh on each request, since tabs, locks
 * and the window itself can change between calls.
 */
#include "mainwindow/StorePassword.h"

#include "ui_StorePassword.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "mainwindow/MainWindow.h"
#include "platform/x11/X11Windows.h"
#include "services/automation/AutomationHost.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/images/EntryImages.h"
#include "services/neighbours/BrowserIntegration.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/commands/EditInfoItem.h"
#include "view/lists/ViewLists.h"

#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace sv {

TfrmStorePassword::TfrmStorePassword(TMainView& view, QWidget* owner)
    : TfrmDialogTemplate(owner), m_ui(std::make_unique<Ui::StorePasswordClient>()), m_view(view)
{
    setObjectName(QStringLiteral("frmStorePassword"));
    m_ui->setupUi(ClientArea());
    setWindowTitle(kProgramTitle);
    // Its own task-bar button: the main window is hidden while it is open. It appears above every window;
    // once it is on screen it goes back to the normal order (eventFilter).
    setWindowFlag(Qt::Window);
    // The flag is taken off again in eventFilter, at the first exposure.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Kept in a member, so another editor can be put in its place; the button also copes with an
    // empty one.
    EditEntry = [this](TInfo2Item& entry) { return EditInfoItem(this, m_view.Changes(), entry); };
    connect(m_ui->bbnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->btnAdvanced, &QPushButton::clicked, this, [this] {
        if (m_entry && EditEntry && EditEntry(*m_entry)) {
            // The editor has changed the entry itself, so the fields are loaded again. This
            // rebuilds the folder list too, and the choice returns to the first folder.
            FillFrom(*m_entry, nullptr);
            m_ui->cbGroup->setCurrentIndex(m_ui->cbGroup->count() > 0 ? 0 : -1);
        }
    });
    m_ui->btnAdvanced->setEnabled(m_view.CurFile().Location != flDIZServer);
}

TfrmStorePassword::~TfrmStorePassword() = default;

void TfrmStorePassword::FillFrom(TInfo2Item& entry, TInfo2Items* folder)
{
    // Borrowed, not owned: the entry must live as long as the dialog can use its Advanced button.
    m_entry = &entry;
    m_ui->PassIDEdit->setText(entry.ID);
    m_ui->PassEdit->setText(entry.GetPass());
    m_ui->edtFiles->setPlainText(entry.GetFields().GetFiles());
    m_ui->cbGroup->clear();
    // m_folders and the combo box are filled in step: row n of the box is element n here, and
    // WriteBack relies on it.
    m_folders.clear();
    if (const TPassFile* database = m_view.WorkingFile()) {
        m_folders = GroupComboItems(*database, m_view.CustomIcons());
        for (const TGroupComboItem& item : m_folders)
            m_ui->cbGroup->addItem(m_view.imlMainSmall().Icon(item.ImageIndex),
                                   QString(item.Indent * 4, u' ') + item.Caption);
    }
    const int selected = IndexOfComboItemData(m_folders, folder);
    // An unknown or null folder that is not in the list falls back to the first row; -1, no
    // selection, is left for an empty list.
    m_ui->cbGroup->setCurrentIndex(selected >= 0 ? selected : (m_folders.empty() ? -1 : 0));
}

void TfrmStorePassword::WriteBack(TInfo2Item& entry, TInfo2Items*& folder) const
{
    entry.ID = m_ui->PassIDEdit->text();
    entry.SetPass(m_ui->PassEdit->text());
    entry.GetFields().AddFiles(m_ui->edtFiles->toPlainText());
    // Without a usable row the caller's folder stays as it was passed in.
    if (const int index = m_ui->cbGroup->currentIndex(); index >= 0 && std::size_t(index) < m_folders.size())
        folder = m_folders[std::size_t(index)].Data;
}

void TfrmStorePassword::SetCallerWindow(std::uint32_t window)
{
    // The former caller is dropped first, so that each early return below leaves the dialog
    // without a transient parent.
    m_caller.reset();
    KeepAboveCaller();
    if (window == 0)
        return;
    // Only a window the desktop manages: an id from outside may name anything or nothing.
    const x11::TX11Display display;
    const std::vector<x11::TX11Window> windows = x11::TopLevelWindows(display);
    if (std::find(windows.begin(), windows.end(), x11::TX11Window(window)) == windows.end())
        return;
    // This wraps the foreign window; destroying the wrapper later does not close the other
    // program's window.
    m_caller.reset(QWindow::fromWinId(WId(window)));
    KeepAboveCaller();
}

std::uint32_t TfrmStorePassword::CallerWindow() const
{
    return m_caller ? std::uint32_t(m_caller->winId()) : 0;
}

void TfrmStorePassword::KeepAboveCaller()
{
    // Called for its side effect: windowHandle() may be null until a native window has been made.
    winId(); // the window handle exists from here on
    windowHandle()->setTransientParent(m_caller.get());
}

bool TfrmStorePassword::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* window = windowHandle();
    // Acts once per window: the flag tested here is cleared below, so later exposures pass
    // straight through.
    if (watched == window && event->type() == QEvent::Expose && window->isExposed() &&
        window->flags().testFlag(Qt::WindowStaysOnTopHint)) {
        // The window manager's state only: the widget's own flags changed would make the window again,
        // which hides it and ends exec().
        const Qt::WindowFlags normal = windowFlags() & ~Qt::WindowStaysOnTopHint;
        // Records the flags in the widget without applying them; the line after it changes the
        // existing native window.
        overrideWindowFlags(normal);
        window->setFlags(normal);
    }
    return TfrmDialogTemplate::eventFilter(watched, event);
}

void TfrmStorePassword::showEvent(QShowEvent* event)
{
    TfrmDialogTemplate::showEvent(event);
    // The native window exists by now; it is exposed later.
    windowHandle()->removeEventFilter(this);
    // The dialog can be shown more than once, and the filter should be installed a single time.
    windowHandle()->installEventFilter(this);
    raise();
    activateWindow();
}

namespace {

// The end of the dialog on every way out: the caller's window in front, the main window as it was.
class TStoreDialogExit
{
public:
    // Visibility is noted here, so the guard has to be created before the main window is hidden.
    explicit TStoreDialogExit(QWidget& window) : m_window(&window), m_wasVisible(window.isVisible()) {}
    TStoreDialogExit(const TStoreDialogExit&) = delete;
    TStoreDialogExit& operator=(const TStoreDialogExit&) = delete;
    ~TStoreDialogExit()
    {
        // Zero stands for no known caller, and then no window is activated.
        if (Caller != 0)
            x11::ActivateWindow(x11::TX11Display(), x11::TX11Window(Caller), std::chrono::milliseconds(0));
        // The window may have been destroyed while the dialog was open; the QPointer is null then.
        if (m_window && m_wasVisible)
            m_window->show();
    }

    std::uint32_t Caller = 0;

private:
    QPointer<QWidget> m_window;
    bool m_wasVisible;
};

} // namespace

// Returns true if the user accepted; entry and folder are changed by WriteBack in that case.
// Locals are destroyed in reverse order: first the dialog, then the exit guard brings the windows
// back, and the modal state ends last. This also holds when an exception leaves the function.
bool ShowStorePasswordDialog(TfrmMain& window, TMainView& view, std::uint32_t parent, TInfo2Item& entry,
                             TInfo2Items*& folder)
{
    const TModalStateGuard modal;
    TStoreDialogExit exit(window);
    TfrmStorePassword dialog(view);
    window.hide();
    dialog.FillFrom(entry, folder);
    dialog.SetCallerWindow(parent);
    // Copied as a number because the dialog and its window wrapper are gone when the guard runs.
    exit.Caller = dialog.CallerWindow();
    const bool added = dialog.exec() == QDialog::Accepted;
    if (added)
        dialog.WriteBack(entry, folder);
    return added;
}

namespace {

// Answers the automation service from the main window's current view. Questions asked without a
// view get false, null or an empty string, while the two methods that work on a folder throw
// through RequireView.
class TMainWindowAutomationHost : public IAutomationHost
{
public:
    explicit TMainWindowAutomationHost(TfrmMain& window) : m_window(&window) {}

    bool IsTerminating() const override { return !m_window || m_window->IsTerminating(); }
    // Asks the general view interface, so it can be true for a view without a main view;
    // HasUnlockedDatabase needs the main view.
    bool HasOpenDatabase() const override
    {
        const IDatabaseView* view = m_window ? m_window->CurrentView() : nullptr;
        return view && view->HasWorkingFile() && !view->IsLocked();
    }
    bool HasUnlockedDatabase() const override
    {
        const TMainView* view = View();
        return view && view->WorkingFile() && !view->ViewLocked();
    }
    TInfo2Items* ActiveInfoItems() const override
    {
        const TMainView* view = View();
        return view ? view->Changes().ActiveInfoItems() : nullptr;
    }
    bool MayHandOutPasswords() const override
    {
        TMainView* view = View();
        // A policy check that throws counts as a refusal, so an error never leads to passwords
        // being handed out.
        try {
            return view && dmStorage().CheckPolicy(view->WorkingFile(), 0x40, true);
        } catch (...) {
            return false;
        }
    }
    bool ShowStorePasswordDialog(std::uint32_t parent, TInfo2Item& entry, TInfo2Items*& folder) override
    {
        TMainView* view = View();
        // The sv:: is needed: inside the class the plain name means this method. A view implies a
        // live window, so m_window can be dereferenced.
        return view && sv::ShowStorePasswordDialog(*m_window, *view, parent, entry, folder);
    }
    void CanCreateNewEntry(TInfo2Items& folder) override
    {
        RequireView().Changes().CanCreateNewEntry(&folder, icEncryptedFile, true);
    }
    void DoCreateNewEntry(TInfo2Items& folder, TInfo2Item& entry) override
    {
        TMainView& view = RequireView();
        view.DoCreateNewEntry(folder, entry);
        // The new entry is selected just when its folder is the one on display; otherwise the
        // user's place in the list is kept.
        if (view.Changes().ActiveInfoItems() == &folder)
            view.Lists().DoLocateInfoItem(&entry);
    }
    QString ServerUser() const override
    {
        const TMainView* view = View();
        return view && view->WorkingFile() ? view->WorkingFile()->ServerUser : QString();
    }

private:
    // Null when the window is gone, has no current view, or that view has no main view.
    TMainView* View() const
    {
        IDatabaseView* view = m_window ? m_window->CurrentView() : nullptr;
        return view ? view->MainView() : nullptr;
    }
    TMainView& RequireView() const
    {
        TMainView* view = View();
        if (!view)
            throw std::runtime_error("No database view.");
        return *view;
    }

    // The window may go before the service stops.
    QPointer<TfrmMain> m_window;
};

} // namespace

std::unique_ptr<IAutomationHost> MakeAutomationHost(TfrmMain& window)
{
    return std::make_unique<TMainWindowAutomationHost>(window);
}

} // namespace sv
