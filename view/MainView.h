#pragma once

#include "core/files/CurFile.h"
#include "core/model/ModelTypes.h"
#include "databases/LoginFrameOwner.h"
#include "databases/sync/SyncView.h"
#include "entries/EntryEditorView.h"
#include "view/ViewStartUp.h"
#include "view/images/ViewImageLists.h"
#include "view/searchdialogs/SearchDialogView.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QTimer;

namespace sv {

class IViewHost;
class TDetailsPane;
class TViewChangeQueue;
class TToolButtonDrag;
class TViewActionStates;
class TViewAutoSave;
class TViewBrowserLogins;
class TViewChanges;
class TViewLists;
class TViewListContents;
class TViewQuickSearch;
class TViewCommands;
class TViewMenus;
class TViewSaving;
class TViewDragDrop;
class TViewFrame;
class TInfo2Item;
class TInfo2Items;
class TLoginLocalFrame;
class TMessageEvent;
class TPassFile;

// Who asked for a lock: an automatic one (idle time, minimising, suspend, a session change) has nobody
// to answer a failed save.
enum class TLockOrigin { User, Automatic };

// The storage location of the backup copies; closing a database opened from it leaves the recently
// used list alone.
inline constexpr auto kBackupStorageUuid = "81491C30-7EB5-444B-9C83-47B2C0A76F47";

// One database inside one tab of the main window: the sign-in frame while it is not open or is
// locked, the open database with everything about it after.
class TMainView : public QWidget, public ILoginFrameOwner, public ISearchDialogView, public ISyncView
{
    Q_OBJECT

public:
    // The view takes the tab as parent; host nullptr means the installed one.
    TMainView(QWidget* parentTab, const TCurFile& file, IViewHost& host);
    ~TMainView() override;

    // Fields in declaration order.

    // The record of the database shown or about to be opened; it keeps the folder and entry shown last.
    TCurFile& CurFile() { return FCurFile; }
    const TCurFile& CurFile() const override { return FCurFile; }
    // The copy of CurFile taken at the lock, from which the sign-in frame unlocks.
    const TCurFile& LockedFile() const { return FLockedFile; }
    // The open database; none while no database is open.
    TPassFile* WorkingFile() const override { return FWorkingFile.get(); }
    bool Modified() const override;
    // The record of a restored tab and the command line's target.
    TViewStartUp& StartUp() { return m_startUp; }

    // Starts opening CurFile's database (or the given one): shows the sign-in frame. Raises on
    // failure, after asking the main window to close this view's tab (the host's CloseViewTab).
    void PasswordPrompt(const TCurFile& file);
    // Takes an opened database into the view. On failure the object is freed, the reference
    // cleared and the exception goes on.
    bool LoadWorkingFile(const TCurFile& file, std::unique_ptr<TPassFile>& database);
    void MarkModified(bool modified) override;
    // Before the view or the program closes: false stops the close.
    bool CanContinueOnSave();
    void ClosePasswordFile();
    void ClearUI();
    void DeleteLocalFile();
    void EnableFileConnectedFuncs();
    void DisableFileConnectedFuncs();
    void ProcessBackups();
    // The commands that need an open database are disabled.
    bool FileFunctionsDisabled() const { return FFileFunctionsDisabled; }
    // Writes pending changes, keeps the record for the sign-in frame and shows it in lock mode. During
    // a sign-in its result is dropped and the frame asks again in lock mode. A lock the user asked for
    // stops at a failed save with its error; an automatic one writes the recovery copy instead and
    // names it after the next unlock, and stays open (false, failure set) only when that fails too.
    bool Lock(TLockOrigin origin = TLockOrigin::User, QString* failure = nullptr);
    // A dialog was closed by the automatic lock: the next unlock says its changes were discarded.
    void NoteDialogsDiscarded();
    // The program ends with nobody to answer: a modified database is written to a recovery copy, its own
    // file left as it was; only when the copy fails is the database saved where it lives.
    void KeepUnsavedChanges();
    // The sign-in frame, shown while the database is not open or is locked.
    TLoginLocalFrame* LoginFrameLocal() const { return FLoginFrameLocal; }

    // Changes through the view: entries, folders and their commands.
    // The rules of changing the database, the modified state and the favourites.
    TViewChanges& Changes() const { return *m_changes; }
    // The folder tree and the entry list: what they show and select, their order and grouping.
    TViewLists& Lists() const { return *m_lists; }
    // What the entry list is filled with, its order and grouping, and the rows' texts and images.
    TViewListContents& ListContents() const { return *m_listContents; }
    // The search box over the entry list and its delayed search.
    TViewQuickSearch& QuickSearch() const { return *m_quickSearch; }
    // For the sync and the entry dialogs: the part's.
    void DoCreateNewEntry(TInfo2Items& target, TInfo2Item& item, bool silent = false) override;

    TViewMenus& Menus() const { return *m_menus; }

    // The auto-save timer.
    TViewAutoSave& AutoSave() const { return *m_autoSave; }

    // For the sign-in frame: the view's LoadWorkingFile; false when it failed (it freed the object).
    bool TakeOverDatabase(std::unique_ptr<TPassFile> database, const TCurFile& file) override;
    QWidget* OwnerWidget() override { return this; }
    void CloseOwnTab() override;
    // A key that rests on identifiers gets the one-time notice after the next take-over.
    void NoteKeyRestsOnIdentifiers(bool restsOnIdentifiers) override { m_identifierKeyNotice = restsOnIdentifiers; }

    // The body shown while a database is open.
    QWidget* MainPanel() const { return m_mainPanel; }
    IViewHost& Host() const { return *m_host; }

    // The lists' (for the synchronisation).
    void BuildTree() override;
    // A batch of changes, such as a synchronisation's rows: the tree, the list and the status bar wait
    // for the end of the outermost batch and follow its changes once then, however it ended.
    void BeginUpdate() override { ++m_updateDepth; }
    void EndUpdate() noexcept override;
    bool Updating() const noexcept { return m_updateDepth > 0; }
    // The tab's caption and storage image from the local file.
    void UpdateParentCaption();
    // Stamps an entry as used; the database's modified state stays as it is.
    void UseItem(TInfo2Item* item) override;
    // The tree's and the list's pictures: the shared entry icons, then the database's custom icons.
    void LoadImageLists(bool AComplete) override;
    const TViewImageList& imlMainSmall() const override { return m_imageLists.imlMainSmall; }
    const TViewImageList& imlMainLarge() const override { return m_imageLists.imlMainLarge; }
    // The TAN commands' edit of the entry's active TAN.
    void EditActiveTAN(TInfo2Item* item, bool used) override;
    // The lists'.
    std::vector<TInfo2Item*> ListedEntries() const override;
    // For the search dialogs.
    QWidget* ViewWidget() override { return this; }
    bool ViewLocked() const override { return FIsLocked; }
    const ICustomIcons* CustomIcons() const override { return &m_imageLists; }
    // In top-bar mode the top bar shows the item instead.
    void LocateInfoItem(TInfo2Item* item) override;
    // The shared icons the lists start from; by default the data module's, none for no standard icons.
    void SetSharedImages(const TSharedImages* images) { m_sharedImages = images; }
    const TSharedImages* SharedImages() const { return m_sharedImages; }
    // The view's panes and helpers, each with its own job.
    TDetailsPane& DetailsPane() const { return *m_detailsPane; }
    TViewDragDrop& DragDrop() const { return *m_dragDrop; }
    TViewChangeQueue& ChangeQueue() const { return *m_changeQueue; }
    TViewActionStates& ActionStates() const { return *m_actionStates; }
    // The view's command groups, made with it and bound when its actions are made.
    TViewCommands& Commands() const { return *m_commands; }
    // The view's command of that name (its object name); none before the commands are made.
    QAction* ViewAction(const char* name) const;

    // The header band, the tool bars and the panes with their widths.
    TViewFrame& Frame() const { return *m_frame; }
    // The browser add-on's captured logins and sites to ignore, and the hot-key fill.
    TViewBrowserLogins& BrowserLogins() const { return *m_browserLogins; }
    // The drag of a value from the details tool bar's copy buttons onto another window.
    TToolButtonDrag& ToolButtonDrag() const { return *m_toolButtonDrag; }

protected:
    bool event(QEvent* event) override;

private:
    TCurFile FCurFile;
    TCurFile FLockedFile;
    std::unique_ptr<TPassFile> FWorkingFile;
    TViewStartUp m_startUp;
    TLoginLocalFrame* FLoginFrameLocal = nullptr;
    bool FIsLocked = false;
    bool FFileFunctionsDisabled = false;
    bool FMustCheckOffline = false;

    void FormCreate();
    void FormDestroy();
    void HideLoginFrames();

    // The folder tree and the entry list.
    void UpdateActions();
    TViewImageLists m_imageLists;
    const TSharedImages* m_sharedImages = ProgramSharedImages();
    std::unique_ptr<TDetailsPane> m_detailsPane;
    std::unique_ptr<TToolButtonDrag> m_toolButtonDrag;
    std::unique_ptr<TViewDragDrop> m_dragDrop;
    std::unique_ptr<TViewChangeQueue> m_changeQueue;
    std::unique_ptr<TViewActionStates> m_actionStates;
    std::unique_ptr<TViewChanges> m_changes;
    std::unique_ptr<TViewLists> m_lists;
    std::unique_ptr<TViewListContents> m_listContents;
    std::unique_ptr<TViewQuickSearch> m_quickSearch;
    // What the save commands see of the view.
    std::unique_ptr<TViewSaving> m_saving;
    std::unique_ptr<TViewMenus> m_menus;
    std::unique_ptr<TViewCommands> m_commands;

    void LockWhileSigningIn();
    void WatchPendingLock();

    void CheckOfflineChanges();
    // Back online after working offline; nothing is refreshed, as no server can be reached.
    void SwitchToOnlineMode();

    // The view's messages.
    bool HandleMessage(TMessageEvent& message);
    void WMItemActivate();
    void WMAfterLoad();
    void WMShowVirtualKeyboard();
    void WMServerModeChanged(bool offline);
    void WMItemsAdded(const QString& database, const QString& folder, int top);
    void WMItemUpdated(const QString& database, const QString& item);
    void RunDoubleClickAction(int action, TInfo2Item& item);
    // Delayed auto-completion, so that the double click has ended before keys go to another window.
    QTimer* StartAC = nullptr;

    std::unique_ptr<TViewAutoSave> m_autoSave;
    std::unique_ptr<TViewBrowserLogins> m_browserLogins;
    std::unique_ptr<TViewFrame> m_frame;
    bool m_identifierKeyNotice = false;

    // What the changes of the running batch asked for.
    struct TDeferredUpdates
    {
        bool Tree = false;
        bool TopBar = false;
        bool Status = false;
    };
    int m_updateDepth = 0;
    TDeferredUpdates m_deferred;

    IViewHost* m_host;
    QWidget* m_mainPanel = nullptr;
    // A lock that arrived while the sign-in frame was deriving the key.
    bool m_lockPending = false;
    QTimer* m_lockPendingWatch = nullptr;
    QStringList m_unlockNotes;
    void ShowUnlockNotes();
};

} // namespace sv
