#pragma once

#include "core/files/CurFile.h"
#include "core/model/ModelTypes.h"
#include "databases/LoginFrameOwner.h"
#include "databases/sync/SyncView.h"
#include "entries/EntryEditorView.h"
#include "view/ViewListOrder.h"
#include "view/ViewSelection.h"
#include "view/ViewStartUp.h"
#include "view/images/ViewImageLists.h"
#include "view/search/SearchTexts.h"
#include "view/searchdialogs/SearchDialogView.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class QVBoxLayout;

namespace sv {

class IViewHost;
class ITopBar;
class TDetailsPane;
class TViewChangeQueue;
class TToolButtonDrag;
class TEntryListModel;
class TFileStorageItem;
class TFolderTreeNode;
class TSVIniFile;
class TViewActionStates;
class TViewAutoSave;
class TViewBrowserLogins;
class TViewChanges;
class TViewLists;
class TViewCommands;
class TViewMenus;
class TViewSaving;
class TTANItem;
class TViewDragDrop;
class TViewFrame;
class TViewFolderTreeModel;
struct TEntryListContext;
class TInfo2Item;
class TInfo2Items;
class TLoginLocalFrame;
class TMessageEvent;
class TPassFile;
struct TNodeEntry;

// Who asked for a lock: an automatic one (idle time, minimising, suspend, a session change) has nobody
// to answer a failed save.
enum class TLockOrigin { User, Automatic };

// The storage location of the backup copies; closing a database opened from it leaves the recently
// used list alone.
inline constexpr auto kBackupStorageUuid = "81491C30-7EB5-444B-9C83-47B2C0A76F47";

// One database inside one tab of the main window: the sign-in frame while it is not open or is
// locked, the open database with everything about it after.
class TMainView : public QWidget,
                  public ILoginFrameOwner,
                  public ISearchDialogView,
                  public ISyncView,
                  public IViewListOrder,
                  public IViewSelection
{
    Q_OBJECT

public:
    // The view takes the tab as parent; host nullptr means the installed one.
    TMainView(QWidget* parentTab, const TCurFile& file, IViewHost& host);
    ~TMainView() override;

    // Fields in declaration order.
    bool GroupIsEdited = false;
    bool FAbortSearch = false;
    qint32 FTotal = 0;
    qint32 FHidden = 0;
    qint32 FSelectionCount = -1;
    // The first selected row when the selection was last handed over; only compared, never read.
    const TNodeEntry* FCurrentNode = nullptr;
    TViewMode CurrentListMode = vmNormal;

    // The record of the database shown or about to be opened; it keeps the folder and entry shown last.
    TCurFile& CurFile() { return FCurFile; }
    const TCurFile& CurFile() const override { return FCurFile; }
    // The copy of CurFile taken at the lock, from which the sign-in frame unlocks.
    const TCurFile& LockedFile() const { return FLockedFile; }
    // The open database; none while no database is open.
    TPassFile* WorkingFile() const override { return FWorkingFile.get(); }
    bool Modified() const override;
    QWidget* ParentTab() const { return FParentTab; }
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
    void CheckOfflineChanges();
    void EnableFileConnectedFuncs();
    void DisableFileConnectedFuncs();
    void ProcessBackups();
    bool CountExpiredItems();
    // The entries that expire within the warning days, as the last count found.
    qint32 ExpiredItems() const { return FExpiredItems; }
    // The commands that need an open database are disabled.
    bool FileFunctionsDisabled() const { return FFileFunctionsDisabled; }
    // Re-keys the items of a folder (or of the whole database) from one second password to another.
    void ApplySecondPassword(TInfo2Item* folder, const QString& oldHash, const QString& newHash);
    void CheckMustSetSecondPassword(TInfo2Items* items);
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
    // What the next unlock tells the user about the last lock.
    const QStringList& UnlockNotes() const { return m_unlockNotes; }

    // Changes through the view: entries, folders and their commands.
    // The folder whose caption the tree edits (a new or renamed folder); none while no edit runs.
    TInfo2Items* FEditedFolder = nullptr;
    // The rules of changing the database, the modified state and the favourites.
    TViewChanges& Changes() const { return *m_changes; }
    // The keys of the two trees and the folder tree's order.
    TViewLists& Lists() const { return *m_lists; }
    // For the sync and the entry dialogs: the part's.
    void DoCreateNewEntry(TInfo2Items& target, TInfo2Item& item, bool silent = false) override;
    // The part's; empties both lists before items of the database change hands.
    void ForgetListedItems() override;
    // The part's; in top-bar mode the bar answers for the database it shows.
    TInfo2Item* ActiveInfoItem() const override;
    TInfo2Items* ActiveInfoItems() const override;

    // The TAN menus with their commands' captions and states, and the custom-type and custom-field menus
    // of the view and the main window.
    void UpdateMenuItems();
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
    bool LockPending() const { return m_lockPending; }

    // The folder tree and the entry list.
    TInfo2Items* ActiveCollection() const override;
    std::vector<TInfo2Item*> SelectedListItems() const override;
    // The first of them in list order; none when no entry is selected.
    TInfo2Item* FirstSelectedListItem() const override;
    int SelectedEntryCount() const;
    void RefreshCurrentView() override;
    // Nothing during a batch of changes but a note for its end.
    void BuildTree() override;
    // A batch of changes, such as a synchronisation's rows: the tree, the list and the status bar wait
    // for the end of the outermost batch and follow its changes once then, however it ended.
    void BeginUpdate() override { ++m_updateDepth; }
    void EndUpdate() noexcept override;
    bool Updating() const noexcept { return m_updateDepth > 0; }
    void SelectItem(TInfo2Item* item) override;
    void SelectItem(const QString& nodeText, const QString& entryFinger);
    // Selects the item's row alone when the list shows it.
    void SelectEntryRow(const TInfo2Item* item) override;
    // Shows the folder that holds the item and selects its row; nothing when the tree has no normal node
    // for that folder (the recycle bin, the templates).
    void DoLocateInfoItem(TInfo2Item* item) override;
    // The entry and the in-database path of the command line, each used once: the entry is located and
    // opened, the path's folders are walked down and its last item selected.
    void LocateStartEntry();
    void ShowFolder(TFolderTreeNode* node) override;
    void ShowFavoritesNode() override;
    void PopulateEntries(TInfo2Items& items);
    // The favourites; the row of the remembered item (by default the first selected one) is selected again.
    void PopulateFavorites() override;
    void PopulateFavorites(const QString& rememberedFinger) override;
    void PopulateTemplates();
    void PopulateTypes(int infoClass);
    void PopulateCategories(const QString& category);
    void PopulateSearchResults();
    QString GetFolderCellText(const TFolderTreeNode* node) const;
    int GetFolderImageIndex(const TFolderTreeNode* node) const;
    TFolderTreeNode* SelectedFolderNode() const override;
    TFolderTreeNode* FindFolderNode(const TInfo2Items* items) const override;
    TFolderTreeNode* FindFolderNodeByFingerprint(const QString& fingerprint) const;
    TFolderTreeNode* FindNodeByViewMode(TViewMode mode) const;
    TInfo2Item* FindEntryByFingerprint(const QString& fingerprint) const;
    // The in-place rename of a folder node; false cancels the edit.
    bool RenameFolderNode(TFolderTreeNode& node, const QString& text);
    void vtFoldersExpanding(TFolderTreeNode& node);
    void vtEntriesHeaderClick(int column);
    void UpdateLocationColumn();
    // The list's selection handed over to the details, the actions and the status bar; nothing when
    // the first selected row and the number of selected entries are as last time.
    void vtEntriesChange();
    // The main window's status bar: the application title, the list's counts and the database's totals.
    void UpdateStatusBar();
    // The tab's caption and storage image from the local file.
    void UpdateParentCaption();
    // Repaint the one row of the entry, or the one node of the collection; nothing when not shown.
    void UpdateNodeEntry(const TInfo2Item* item);
    void UpdateNodeFolder(const TInfo2Items* items);
    void edtSearchChange(bool typed);
    void edtSearchKeyUp(int key);
    void edtSearchRightButtonClick();
    void TimerSearchTimer();
    // Takes an item out of the list before it is freed, so that no row outlives its item.
    void RemoveEntryRow(const TInfo2Item* item);
    // Stamps an entry as used; the database's modified state stays as it is.
    void UseItem(TInfo2Item* item) override;
    // The tree's and the list's pictures: the shared entry icons, then the database's custom icons.
    void LoadImageLists(bool AComplete) override;
    const TViewImageList& imlMainSmall() const override { return m_imageLists.imlMainSmall; }
    const TViewImageList& imlMainLarge() const override { return m_imageLists.imlMainLarge; }
    // The TAN commands' edit of the entry's active TAN.
    void EditActiveTAN(TInfo2Item* item, bool used) override;
    // The listed entries in list order, the grouping rows left out.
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
    QTreeView* FoldersTree() const override { return vtFolders; }
    QTreeView* EntriesList() const override { return vtEntries; }
    TViewFolderTreeModel& FolderTreeModel() const override { return *m_folderTree; }
    TEntryListModel& EntryListModel() const { return *m_entryList; }
    QLineEdit* SearchBox() const { return edtSearch; }
    QTimer* SearchTimer() const { return TimerSearch; }
    // Reports a burst of selection changes once, after 100 ms.
    QTimer* SelectionTimer() const { return TimerSelection; }
    QWidget* DetailsPanel() const;
    // The view's panes and helpers, each with its own job.
    TDetailsPane& DetailsPane() const { return *m_detailsPane; }
    TViewDragDrop& DragDrop() const { return *m_dragDrop; }
    TViewChangeQueue& ChangeQueue() const { return *m_changeQueue; }
    TViewActionStates& ActionStates() const { return *m_actionStates; }
    // The view's command groups, made with it and bound when its actions are made.
    TViewCommands& Commands() const { return *m_commands; }
    // For the command groups.
    void SortEntries() override;
    void SetSortColumn(TViewMode mode, int column) override;
    int GroupMode() const override;
    void SetGroupMode(int groupMode) override;
    bool FolderSortDescending() const override;
    void SetFolderSortDescending(bool descending) override;
    void ShowDetails() override;
    TViewMode ListMode() const override { return CurrentListMode; }
    bool FolderCaptionEdited() const override { return GroupIsEdited; }
    void SetEditedFolder(TInfo2Items* folder) override { FEditedFolder = folder; }
    // The view's command of that name (its object name); none before the commands are made.
    QAction* ViewAction(const char* name) const;

    // The view's messages and what they run.
    // Runs the named view command the way its menu item does, only when it exists and is enabled; true
    // when it ran.
    bool RunEnabledAction(const char* name);
    // The frame's path box.
    void SetViewCaption(const QString& caption, int imageIndex);
    void SetViewCaption(const TFolderTreeNode* node);
    // The header band, the tool bars and the panes with their widths.
    TViewFrame& Frame() const { return *m_frame; }
    // Back online after working offline; nothing is refreshed, as no server can be reached.
    void SwitchToOnlineMode();
    // The browser add-on's captured logins and sites to ignore, and the hot-key fill.
    TViewBrowserLogins& BrowserLogins() const { return *m_browserLogins; }
    // Delayed auto-completion, so that the double click has ended before keys go to another window.
    QTimer* StartAC = nullptr;
    void StartACTimer();
    // The drag of a value from the details tool bar's copy buttons onto another window.
    TToolButtonDrag& ToolButtonDrag() const { return *m_toolButtonDrag; }

    // The other commands on entries and folders.
    void SelectAndShowNode(TFolderTreeNode* node) override;
    // The direction of the folder tree's order; it reverses real folders only.

protected:
    bool event(QEvent* event) override;

private:
    TCurFile FCurFile;
    TCurFile FLockedFile;
    std::unique_ptr<TPassFile> FWorkingFile;
    QPointer<QWidget> FParentTab;
    TViewStartUp m_startUp;
    TLoginLocalFrame* FLoginFrameLocal = nullptr;
    bool FIsLocked = false;
    bool FMustSetSecondPassShown = false;
    qint32 FExpiredItems = 0;
    bool FFileFunctionsDisabled = false;
    bool FMustCheckOffline = false;

    void FormCreate();
    void FormDestroy();
    void HideLoginFrames();
    struct TReKeying;
    void ReKeyItems(TInfo2Items& items, TReKeying& work);

    // The folder tree and the entry list.
    void ClearLists();
    TEntryListContext ListContext() const;
    QVariant FolderDisplay(const TFolderTreeNode& node, int column, int role) const;
    QVariant EntryDisplay(const TNodeEntry& node, int column, int role) const;
    void AddListedItem(TInfo2Item& item, int groupMode, bool hideExpired);
    // Fills the list with every entry of the database that listed accepts, in the given group mode.
    void PopulateMatching(int groupMode, const std::function<bool(const TInfo2Item&)>& listed);
    QString FirstSelectedFinger() const;
    void ShowFolderContents(TFolderTreeNode* node);
    // The path box, the details pane and the top bar's folder box after a folder's rename.
    void ShowRenamedFolder();
    void UpdateActions();
    void SearchItems(const TInfo2Items& items, const class TSearchEntryEngine& engine);
    // The searched texts of the current search session, wiped when it ends, the lists go or the view locks.
    TSearchTexts m_searchTexts;
    QTreeView* vtFolders = nullptr;
    QTreeView* vtEntries = nullptr;
    QLineEdit* edtSearch = nullptr;
    QTimer* TimerSearch = nullptr;
    QTimer* TimerSelection = nullptr;
    TViewFolderTreeModel* m_folderTree = nullptr;
    TEntryListModel* m_entryList = nullptr;
    TViewImageLists m_imageLists;
    const TSharedImages* m_sharedImages = ProgramSharedImages();
    QVariant ListImage(int index) const;
    bool m_selectingNode = false;
    std::unique_ptr<TDetailsPane> m_detailsPane;
    std::unique_ptr<TToolButtonDrag> m_toolButtonDrag;
    std::unique_ptr<TViewDragDrop> m_dragDrop;
    std::unique_ptr<TViewChangeQueue> m_changeQueue;
    std::unique_ptr<TViewActionStates> m_actionStates;
    std::unique_ptr<TViewChanges> m_changes;
    std::unique_ptr<TViewLists> m_lists;
    // What the save commands see of the view.
    std::unique_ptr<TViewSaving> m_saving;
    std::unique_ptr<TViewMenus> m_menus;
    std::unique_ptr<TViewCommands> m_commands;

    void LockWhileSigningIn();
    void WatchPendingLock();

    // The view's messages.
    bool HandleMessage(TMessageEvent& message);
    void WMItemActivate();
    void WMAfterLoad();
    void WMFolderClick();
    void WMShowVirtualKeyboard();
    void WMServerModeChanged(bool offline);
    void WMItemsAdded(const QString& database, const QString& folder, int top);
    void WMItemUpdated(const QString& database, const QString& item);
    void RunDoubleClickAction(int action, TInfo2Item& item);
    void RebuildFolderNode(TFolderTreeNode& node);

    std::unique_ptr<TViewAutoSave> m_autoSave;
    std::unique_ptr<TViewBrowserLogins> m_browserLogins;
    std::unique_ptr<TViewFrame> m_frame;
    // The frame makes the lists' widgets and the details pane into the view's fields.
    friend class TViewFrame;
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
