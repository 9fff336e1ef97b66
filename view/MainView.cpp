/*
 * Takes one database through its life inside a tab: sign-in, loading, use, locking and closing.
 * PasswordPrompt hands a record to the sign-in frame, the opened database comes back through
 * TakeOverDatabase, and LoadWorkingFile moves it into FWorkingFile. ClosePasswordFile and ClearUI
 * undo that, and Lock runs them before it puts the sign-in frame into lock mode. A close empties
 * FCurFile, so what must outlive it, such as FLockedFile and m_unlockNotes, is filled beforehand.
 * Much of the remaining work goes to helper objects that hold a reference to the view and reach
 * one another through lambdas, which makes their order of creation matter.
 */
#include "view/MainView.h"

#include "view/ViewActionStates.h"
#include "view/ViewAutoSave.h"
#include "view/ViewBrowserLogins.h"
#include "view/ViewChangeQueue.h"
#include "view/ViewChanges.h"
#include "view/ViewDragDrop.h"
#include "view/ViewFrame.h"
#include "view/ViewHost.h"
#include "view/ViewSaving.h"
#include "view/ViewTexts.h"
#include "view/autocomplete/AutoCompletion.h"
#include "view/commands/CommandGroup.h"
#include "view/commands/CommandTexts.h"
#include "view/commands/CopyPasteCommands.h"
#include "view/commands/DatabaseCommands.h"
#include "view/commands/EntryClipboard.h"
#include "view/commands/OrderCommands.h"
#include "view/commands/TanCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/details/DetailsPane.h"
#include "view/details/ToolButtonDrag.h"
#include "view/lists/ViewListContents.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"
#include "view/menus/ViewMenus.h"

#include "core/common/Exceptions.h"
#include "core/common/Text.h"
#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "databases/LoginLocalFrame.h"
#include "databases/ReadOnlyFile.h"
#include "databases/core/saving/SaveDatabase.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/globals/Globals.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/images/EntryImages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/options/ProgramOptions.h"
#include "services/settings/MRUItems.h"
#include "services/texts/FormatText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSplitter>
#include <QThread>
#include <QTimer>

#include <QVBoxLayout>
#include <utility>

#include <cmath>
#include <limits>

namespace sv {

namespace {

// The first %s takes the error of the failed save and the second the path of the copy, in the
// order in which Lock passes them.
const QString kRecoveryCopyNote =
    QStringLiteral("When the database was locked automatically, it could not be saved: %s\n\nIts unsaved changes "
                   "were kept in a copy, which opens with this database's password:\n%s");
const QString kCouldNotLockNote = QStringLiteral("\"%s\" could not be locked because it could not be saved: %s");
const QString kDialogsDiscardedNote =
    QStringLiteral("A dialog that was open when the database was locked automatically was closed; its changes were "
                   "discarded.");

// Drops the time of day, so that ProcessBackups counts calendar days: 100.9 and 101.1 are one day
// apart, although only 0.2 days lie between them.
double WholeDay(TDateTime moment)
{
    return std::trunc(moment);
}

// Gives 0 for an empty name, a missing file and a directory alike, so a caller cannot tell these
// from an empty file.
qint32 FileSize(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile())
        return 0;
    // The cap is applied in 64 bits, before the narrowing: a file of 3221225472 bytes gives
    // 2147483647, where a bare cast would give a negative size.
    return static_cast<qint32>(std::min<qint64>(info.size(), std::numeric_limits<qint32>::max()));
}

} // namespace

// The lambdas passed here use members that are still null, such as m_autoSave, m_commands,
// m_detailsPane and m_menus. They read them when called, so no helper may call one from its
// constructor. Members are initialised in the order of their declaration, which puts m_host after
// these helpers: their constructors cannot use Host() either.
TMainView::TMainView(QWidget* parentTab, const TCurFile& file, IViewHost& host)
    : QWidget(parentTab), FCurFile(file), m_dragDrop(std::make_unique<TViewDragDrop>(*this)),
      m_changeQueue(std::make_unique<TViewChangeQueue>()), m_actionStates(std::make_unique<TViewActionStates>(*this)),
      m_changes(std::make_unique<TViewChanges>(*this, [this]() -> QTimer& { return m_autoSave->Timer(); })),
      m_lists(std::make_unique<TViewLists>(
          *this, TViewListsHooks{[this](TInfo2Items* folder) { m_commands->Order().History().NoteShown(folder); },
                                 [this] { m_detailsPane->ShowDetails(); }, [this] { m_menus->UpdateMenuItems(); }})),
      m_listContents(std::make_unique<TViewListContents>(*this, *m_lists,
                                                         [this](const TInfo2Item* item) {
                                                             // The clipboard is shared between views, so an entry
                                                             // counts as marked only in the view that the copy or
                                                             // cut came from.
                                                             return EntryClipboard().SourceView == this &&
                                                                    EntryClipboard().IsMarked(item);
                                                         })),
      m_quickSearch(std::make_unique<TViewQuickSearch>(*this, *m_lists)),
      m_saving(std::make_unique<TViewSaving>(*this, [this] { m_autoSave->ResetAutoSaveDelay(); })), m_host(&host)
{
    // A tab that already has a layout is left as it is, and whoever made that layout has to place
    // the view in it.
    if (parentTab != nullptr && parentTab->layout() == nullptr) {
        auto* tabLayout = new QVBoxLayout(parentTab);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        tabLayout->addWidget(this);
    }
    // Queued on the queue itself, so that a batch's end runs these calls and nothing else early.
    connect(
        m_changeQueue.get(), &TViewChangeQueue::ItemsAdded, m_changeQueue.get(),
        [this](const QString& database, const QString& folder, int top) { WMItemsAdded(database, folder, top); },
        Qt::QueuedConnection);
    // The signal carries strings, which Qt copies into the queued call, so nothing dangles if the
    // item is deleted before the call runs.
    connect(
        m_changeQueue.get(), &TViewChangeQueue::ItemUpdated, m_changeQueue.get(),
        [this](const QString& database, const QString& item) { WMItemUpdated(database, item); }, Qt::QueuedConnection);
    // FormCreate calls m_frame, so the frame has to exist before it.
    m_autoSave = std::make_unique<TViewAutoSave>(*this);
    m_browserLogins = std::make_unique<TViewBrowserLogins>(*this);
    m_frame = std::make_unique<TViewFrame>(*this);
    FIsLocked = false;
    FormCreate();
    UpdateParentCaption();
}

TMainView::~TMainView()
{
    // Runs in the destructor's body, while the helpers still exist, because closing the database
    // calls them.
    FormDestroy();
}

// Puts the main panel and the sign-in frame into one layout. The panel starts hidden;
// LoadWorkingFile shows it and hides the frame.
void TMainView::FormCreate()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mainPanel = new QWidget(this);
    m_mainPanel->setObjectName(QStringLiteral("MainPanel"));
    m_mainPanel->setVisible(false);
    layout->addWidget(m_mainPanel);
    // The details pane needs the splitter as its parent, which is at hand only inside this
    // callback. The drag helper comes after the pane because it attaches to the pane's buttons.
    m_frame->CreateLists([this](QSplitter& splitter) {
        m_detailsPane = std::make_unique<TDetailsPane>(*this, &splitter);
        m_toolButtonDrag = std::make_unique<TToolButtonDrag>(*this);
        for (const char* name : {"tbSmall2", "tbSmall3", "tbSmall6"})
            m_toolButtonDrag->Attach(m_detailsPane->tbSmallButton(name));
    });
    m_menus = std::make_unique<TViewMenus>(*this);
    // Qt would delete this child together with the view, but FormDestroy deletes it earlier,
    // before the helpers go.
    FLoginFrameLocal = new TLoginLocalFrame(this, this);
    layout->addWidget(FLoginFrameLocal);

    m_listContents->SetGroupMode(ProgramOptions.GroupMode);
    // Only the first view after start-up or a hand-over receives the command line's target.
    m_startUp.ShellEntry = m_host->TakeStartEntryId();
    m_startUp.ShellPath = m_host->TakeStartInnerPath();
    // Comes after the helpers it binds by reference, so none of those may be replaced later while
    // the commands live.
    m_commands = std::make_unique<TViewCommands>(
        TViewCommandContext{*m_changes, *m_lists, *m_listContents, *m_host, *m_actionStates, *this}, *m_saving,
        [this] { m_menus->UpdateMenuItems(); }, *m_changeQueue, *this,
        [this] { return m_detailsPane ? m_detailsPane->pmCommentsTag() : nullptr; },
        [this](const QAction& item) { InsertDataClick(*this, item); }, *m_quickSearch, *this);
}

void TMainView::EditActiveTAN(TInfo2Item* item, bool used)
{
    m_commands->Tans().EditActiveTAN(item, used);
}

// Closes the database first, with the helpers and the sign-in frame still in place. The frame's
// pointer is set to null before the delete starts, so code reached from the frame's destructor
// finds null and not a half-destroyed frame.
void TMainView::FormDestroy()
{
    try {
        ClosePasswordFile();
    } catch (...) {
        // Nothing may leave a destructor; ClosePasswordFile has emptied the view in any case.
    }
    if (m_commands)
        m_commands->Order().History().Clear();
    // Cancels a sign-in still running and waits for its worker while the view is whole.
    delete std::exchange(FLoginFrameLocal, nullptr);
}

void TMainView::HideLoginFrames()
{
    FLoginFrameLocal->hide();
}

void TMainView::CloseOwnTab()
{
    // Later and not Now: the caller can be the sign-in frame, a child of this view, which would
    // otherwise be destroyed while its own code is still running.
    m_host->CloseViewTab(*this, TTabClosing::Later);
}

void TMainView::PasswordPrompt(const TCurFile& file)
{
    try {
        m_startUp.InitializationRequired = false;
        // Only the local sign-in frame exists: a server database opens offline or not at all.
        if (IsServerDatabase(file) && !file.Offline)
            throw EFeatureNotAvailable();
        FLoginFrameLocal->LoadFileObject(file);
        // Set only after the frame has accepted the record, so a failure above leaves the former
        // record in place.
        FCurFile = file;
    } catch (...) {
        HideLoginFrames();
        // The view may be gone with its tab after this call, so nothing below may touch a member;
        // the bare throw does not.
        m_host->CloseViewTab(*this, TTabClosing::Now);
        throw;
    }
}

// Until the access check has passed, the database stays in the parameter, so a refused one never
// becomes FWorkingFile. The move then leaves the parameter empty and the view as owner, which is
// why the handler clears both places. If a step after the move fails, FCurFile keeps the new
// record.
bool TMainView::LoadWorkingFile(const TCurFile& file, std::unique_ptr<TPassFile>& database)
{
    if (!database)
        throw EArgumentException(QStringLiteral("No database to load."));
    // The lists refer to items of the old database, so they are emptied before it is freed. The
    // handler below and ClearUI keep the same order.
    m_lists->ClearLists();
    FWorkingFile.reset();
    try {
        m_host->CheckDBOpenTime(*database, !file.Offline);
        if (!database->ApplyAccessRights())
            throw ESVException(QString::fromUtf8(viewtexts::kDatabaseExpired));

        // A copy, since the given record is const. The read-only state is settled on it before it
        // becomes FCurFile, because the container check below and ProcessBackups decide by that
        // flag.
        TCurFile record = file;
        ApplyReadOnlyFile(record, *database);
        record.Size = FileSize(record.LocalFileName);

        FIsLocked = false;
        FCurFile = record;
        FWorkingFile = std::move(database);

        // Cleaning the container writes to it, which a read-only file refuses.
        if (FCurFile.FileType == ftVLTE && !FCurFile.IsReadOnly)
            FWorkingFile->ValidateDatabase(FCurFile.LocalFileName);
        // A server database keeps its favourites beside its copy; a stale file is read for any database.
        m_changes->LoadFavoritesFile();

        // Takes back the folder and entry that ClosePasswordFile noted at the last close. A
        // database that is not in the list keeps the values of the given record.
        if (TMRUItems* recent = m_host->RecentItems()) {
            if (const TMRUItem* item = recent->FindByDisplayName(StoredFilePath(FCurFile.DisplayFileName))) {
                FCurFile.CurrentItemFinger = item->LastItemFinger;
                FCurFile.CurrentNodeFinger = item->LastNodeFinger;
            }
        }
        ProgramOptions.FileLocation = static_cast<std::uint8_t>(FCurFile.Location);
        ProgramOptions.LastFile = FCurFile.DisplayFileName;

        m_mainPanel->setVisible(true);
        HideLoginFrames();
        LoadImageLists(false);
        BuildTree();

        PostMessage(this, WM_UPDATE_STATUS);
        m_host->AddToMRUList(FCurFile);
        m_host->PageControl1Change();
        m_host->StartAutoMinimizeTimer();
        // Posted messages wait for the event loop, so the start entry is looked for only after
        // this method has returned, and the after-load work comes behind it.
        PostMessage(this, WM_LOCATE_START_ENTRY);
        PostMessage(this, WM_AFTER_LOAD);
        return true;
    } catch (...) {
        database.reset();
        m_lists->ClearLists();
        FWorkingFile.reset();
        m_mainPanel->setVisible(false);
        throw;
    }
}

// Checks from cheap to costly, and asks the user only when unsaved changes could really be lost.
// An online server database passes without a question, as its changes are on the server already.
bool TMainView::CanContinueOnSave()
{
    if (!m_changes->Modified())
        return true;
    if (IsServerDatabase(FCurFile) && !FCurFile.Offline)
        return true;
    // A save is still running, so the close is refused instead of asking about changes that are
    // just being written.
    if (SavingDatabase)
        return false;
    // Held until the method returns, so it also covers the save and the second question below.
    TModalStateGuard modal;
    switch (m_host->AskSaveChanges(*this)) {
    case TSaveChangesAnswer::Save:
        // A save that failed leaves the changes unsaved: closing now would lose them.
        return m_commands->Database().acSaveListExecute() && !m_changes->Modified();
    // Without moved entries the discard is accepted at once; with them the user must confirm a
    // second time, and a refusal stops the close.
    case TSaveChangesAnswer::Discard:
        // Entries a cut moved here are gone from their own database already.
        return !m_commands->CopyPaste().HoldsMovedEntries() ||
               MessageBoxes().AskWarningQuestion(QString(), QString::fromUtf8(commandtexts::kMovedEntriesLost));
    case TSaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

// Saves no changes to the database itself: callers that want them kept must go through
// CanContinueOnSave, Lock or KeepUnsavedChanges first. A second call is harmless for the recently
// used list, because the first one has emptied the display name that the list is searched by.
void TMainView::ClosePasswordFile()
{
    // Whatever fails below, the view ends up empty.
    const auto emptyView = qScopeGuard([this] {
        FCurFile = TCurFile();
        ClearUI();
    });

    if (!SameText(FCurFile.FileStorageUUID, QString::fromLatin1(kBackupStorageUuid)) &&
        !FCurFile.DisplayFileName.isEmpty()) {
        const QString path = StoredFilePath(FCurFile.DisplayFileName);
        if (TMRUItems* recent = m_host->RecentItems()) {
            // Only updates an entry that is there; adding one is left to LoadWorkingFile.
            if (TMRUItem* item = recent->FindByDisplayName(path)) {
                item->Location = FCurFile.Location;
                item->FileName = QFileInfo(FCurFile.LocalFileName).fileName();
                item->Path = path;
                item->Opened = m_host->Now();
                item->LastNodeFinger = FCurFile.CurrentNodeFinger;
                item->LastItemFinger = FCurFile.CurrentItemFinger;
            }
        }
    }
    // The offline copy is made from the open database, so it comes before the server file is
    // closed and before the guard frees FWorkingFile. The server file is closed even when the copy
    // fails.
    if (FWorkingFile && IsServerDatabase(FCurFile) && !FCurFile.Offline) {
        if (ProgramOptions.StoreServerFile) {
            try {
                m_host->SaveOfflineCopy(*this);
            } catch (...) {
                // The offline copy is a convenience; the server holds the database.
            }
        }
        m_host->CloseServerFile(FCurFile);
    }
}

// ClosePasswordFile runs this from a scope guard's destructor, so an exception that left it would
// end the program. It also has to work on a view that holds no database.
void TMainView::ClearUI()
{
    // The pending copy or cut names items of the database that goes now.
    if (m_commands) {
        // A copy or cut pending from another view stays as it is. For this view it is finished
        // here, while the items it names still exist.
        if (EntryClipboard().SourceView == this)
            m_commands->CopyPaste().FinalizeCopyCut();
        m_commands->CopyPaste().ForgetMovedEntries();
        m_commands->Order().History().Clear();
    }
    m_dragDrop->Clear();
    DisableFileConnectedFuncs();
    m_lists->ClearLists();
    m_frame->SetViewCaption(nullptr);
    FWorkingFile.reset();
    m_mainPanel->setVisible(false);
    // Comes last, so that a change noted by a step above cannot leave the empty view marked as
    // modified.
    m_changes->ForgetModified();
}

// Must run before ClosePasswordFile, which empties the file name and the location read here. With
// AutoDeleteISFile and StoreServerFile both off, an flInternet file is removed, while the
// cloud-drive locations keep theirs. Locations not listed in the switch never lose their file.
void TMainView::DeleteLocalFile()
{
    const QString& fileName = FCurFile.LocalFileName;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    bool remove = false;
    switch (FCurFile.Location) {
    case flInternet:
        remove = ProgramOptions.AutoDeleteISFile || !ProgramOptions.StoreServerFile;
        break;
    case flDropbox:
    case flGoogleDrive:
    case flOneDrive:
    case flBoxNet:
    case flHiDrive:
        remove = ProgramOptions.AutoDeleteISFile;
        break;
    default:
        break;
    }
    if (remove)
        QFile::remove(fileName);
}

void TMainView::CheckOfflineChanges()
{
    // No server database opens online, so there is no offline journal to post.
}

// Both flags are set before the action states are told, so code that runs during the update
// already sees the view as open.
void TMainView::EnableFileConnectedFuncs()
{
    FFileFunctionsDisabled = false;
    FIsLocked = false;
    // Signed in again: dialogs ask their questions again.
    SetClosingModalDialogs(false);
    // After the sign-in has ended, not inside it.
    if (!m_unlockNotes.isEmpty())
        QTimer::singleShot(0, this, &TMainView::ShowUnlockNotes);
    m_actionStates->EnableFileConnectedFuncs();
    m_actionStates->RequestUpdate();
}

// Leaves FIsLocked alone, because a plain close comes through here as well as a lock; Lock sets
// that flag itself after the close.
void TMainView::DisableFileConnectedFuncs()
{
    FFileFunctionsDisabled = true;
    m_actionStates->DisableFileConnectedFuncs();
    m_actionStates->RequestUpdate();
}

void TMainView::ProcessBackups()
{
    if (!FWorkingFile)
        return;
    // Independent of the interval below: this backup ignores the date of the last one and also
    // runs for a server database.
    if (ProgramOptions.BackuponOpen && !FCurFile.IsReadOnly)
        m_host->RunBackupCommand(*this);
    if (FCurFile.IsReadOnly || IsServerDatabase(FCurFile) || FWorkingFile->BackupInterval <= 0)
        return;
    // With an interval of 7, a last backup at 100.9 and the time now at 107.1, the difference is
    // 107 - 100 = 7, so the backup is due, although only 6.2 days have passed.
    if (WholeDay(m_host->Now()) - WholeDay(FWorkingFile->LastBackup) < FWorkingFile->BackupInterval)
        return;
    if (FWorkingFile->BackupPath.isEmpty() && FWorkingFile->BackupDisplayName.isEmpty())
        return;
    // A backup that was made leaves the database modified and so in need of a save; one that was
    // not made changes nothing.
    if (m_host->CreateDatabaseBackup(FCurFile, *FWorkingFile))
        MarkModified(true);
}

// True means that no database is open in the view afterwards, false that it stays open with its
// changes.
bool TMainView::Lock(TLockOrigin origin, QString* failure)
{
    if (!FWorkingFile) {
        if (FLoginFrameLocal->IsBusy())
            LockWhileSigningIn();
        return true;
    }
    if (FIsLocked)
        return true;
    // Locking frees the database: with its changes unsaved they would be lost. The failed save has
    // shown its error; the database stays open and modified.
    if (m_changes->Modified() && origin == TLockOrigin::User &&
        (!m_commands->Database().SaveWorkingFile() || m_changes->Modified()))
        return false;
    if (m_changes->Modified() && origin == TLockOrigin::Automatic) {
        QString reason;
        // A change made while the save runs may be missing from the written file. If the count
        // goes from 12 to 13 meanwhile, the save does not count as complete and a recovery copy is
        // made too.
        const quint64 changesBefore = m_changes->ChangeCount();
        const bool saved =
            SaveDatabaseQuietly(FCurFile, *FWorkingFile, reason) && m_changes->ChangeCount() == changesBefore;
        // A server database's changes are on the server already; its local copy is a convenience.
        if (!saved && !IsServerDatabase(FCurFile)) {
            try {
                const QString copy = SaveRecoveryCopy(FCurFile, *FWorkingFile, DataFolder + QStringLiteral("/Recovery"),
                                                      QDateTime::currentDateTime());
                // The list of notes is not touched by the close below, so the message is still
                // there when the view is unlocked.
                m_unlockNotes << FormatText(kRecoveryCopyNote, {reason, copy});
            } catch (const std::exception&) {
                // The reason given is that of the failed save, not the error of the recovery copy.
                if (failure)
                    *failure = FormatText(kCouldNotLockNote, {FCurFile.DisplayFileName, reason});
                return false;
            }
        }
    }
    // Taken before the close, which empties FCurFile; otherwise the sign-in frame would have no
    // file to unlock.
    FLockedFile = FCurFile;
    ClosePasswordFile();
    FIsLocked = true;
    FLoginFrameLocal->LockFrame(FLockedFile);
    return true;
}

// Tries the two ways in the opposite order to an automatic Lock: first the copy, then the
// database's own file. If both fail, the changes stay marked as unsaved.
void TMainView::KeepUnsavedChanges()
{
    if (!FWorkingFile || !m_changes->Modified() || IsServerDatabase(FCurFile))
        return;
    try {
        SaveRecoveryCopy(FCurFile, *FWorkingFile, DataFolder + QStringLiteral("/Recovery"),
                         QDateTime::currentDateTime());
        // The view and the database each keep a modified flag. Both are cleared, so that a later
        // CanContinueOnSave asks nothing.
        m_changes->ForgetModified();
        FWorkingFile->Modified = false;
    } catch (const std::exception&) {
        QString failure;
        if (SaveDatabaseQuietly(FCurFile, *FWorkingFile, failure)) {
            m_changes->ForgetModified();
            FWorkingFile->Modified = false;
        }
    }
}

void TMainView::NoteDialogsDiscarded()
{
    // Several dialogs closed before the next unlock give one note. Notes about recovery copies are
    // not merged this way, since each names its own file.
    if (!m_unlockNotes.contains(kDialogsDiscardedNote))
        m_unlockNotes << kDialogsDiscardedNote;
}

void TMainView::ShowUnlockNotes()
{
    // The call comes from a timer, so the view may have been locked again by then; the notes then
    // wait for the next unlock.
    if (m_unlockNotes.isEmpty() || !FWorkingFile)
        return;
    const QString text = m_unlockNotes.join(QStringLiteral("\n\n"));
    // Emptied before the warning is shown: a lock that happens while it is open can add new notes,
    // which clearing afterwards would lose.
    m_unlockNotes.clear();
    m_host->ShowWarning(text);
}

// The frame drops the result of its running attempt and asks again in lock mode.
void TMainView::LockWhileSigningIn()
{
    // The frame's record carries what it read from the file's header.
    FLockedFile = FLoginFrameLocal->FileInfo();
    // No database is open yet, so there is nothing to save or close before the frame changes to
    // lock mode.
    FIsLocked = true;
    FLoginFrameLocal->LockFrame(FLockedFile);
}

bool TMainView::TakeOverDatabase(std::unique_ptr<TPassFile> database, const TCurFile& file)
{
    // Read and cleared before loading, so a failed opening uses up the notice and the next
    // database does not inherit it.
    const bool notice = std::exchange(m_identifierKeyNotice, false);
    try {
        const bool loaded = LoadWorkingFile(file, database);
        // Once per opening, after the sign-in has ended.
        if (loaded && notice)
            QTimer::singleShot(0, this, [this] { m_commands->Database().ShowIdentifierKeyNotice(); });
        return loaded;
    } catch (const EAbort&) {
        // An abort ends without a message; the handler below shows other errors together with the
        // file's path.
        return false;
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(),
                                   MessageAboutFile(error.Message(), ResolveProgramPath(file.DisplayFileName)));
        return false;
    }
}

bool TMainView::event(QEvent* event)
{
    // The cast is reached only for events that carry a message number. A message that
    // HandleMessage does not take goes on to QWidget like any other event.
    if (MessageOf(event) != 0 && HandleMessage(*static_cast<TMessageEvent*>(event)))
        return true;
    return QWidget::event(event);
}

void TMainView::UpdateActions()
{
    m_actionStates->UpdateActions();
}

bool TMainView::Modified() const
{
    return m_changes->Modified();
}

// Passes on to the view's own state in m_changes, which is what the questions about saving look
// at.
void TMainView::MarkModified(bool modified)
{
    m_changes->MarkModified(modified);
}

void TMainView::DoCreateNewEntry(TInfo2Items& target, TInfo2Item& item, bool silent)
{
    m_changes->DoCreateNewEntry(target, item, silent);
}

void TMainView::BuildTree()
{
    m_lists->BuildTree();
}

std::vector<TInfo2Item*> TMainView::ListedEntries() const
{
    return m_lists->ListedEntries();
}

void TMainView::LocateInfoItem(TInfo2Item* item)
{
    m_lists->LocateInfoItem(item);
}

void TMainView::UpdateParentCaption()
{
    // A locked or closed view has no local file; its tab keeps the caption it had.
    const QString name = QFileInfo(FCurFile.LocalFileName).fileName();
    if (name.isEmpty())
        return;
    m_host->SetTabCaption(*this, name, FileLocationToImageIndex(FCurFile.Location));
}

void TMainView::UseItem(TInfo2Item* item)
{
    // Counted locally only; no access report goes to a server.
    if (!FWorkingFile || item == nullptr)
        return;
    // Written straight into the entry without MarkModified, so using an entry never causes a
    // question about saving; the count reaches the file when something else has the database
    // saved.
    ++item->UsageCount;
    item->LastAccessed = Host().Now();
}

QAction* TMainView::ViewAction(const char* name) const
{
    return m_actionStates->Action(QString::fromLatin1(name));
}

} // namespace sv
