#pragma once

#include "mainwindow/DatabaseView.h"
#include "view/ViewHost.h"

#include <QPointer>

namespace sv {

class TMainView;
class TfrmMain;

// The database view of a tab as the main window sees it.
class TMainViewTab : public IDatabaseView
{
public:
    TMainViewTab(const TCurFile& file, QWidget* parent, IViewHost* host);

    QWidget* Widget() override;
    const TCurFile& CurFile() const override;
    const TCurFile& LockedFile() const override;
    bool IsLocked() const override;
    bool HasWorkingFile() const override;
    TPassFile* WorkingFile() const override;
    bool InitializationRequired() const override;
    void SetInitializationRequired(bool required) override;
    void SetFileStorageItem(TFileStorageItem* location) override;
    void PasswordPrompt(const TCurFile& file) override;
    void LoadWorkingFile(const TCurFile& file, std::unique_ptr<TPassFile>& database) override;
    bool CanContinueOnSave() override;
    bool Modified() const override;
    bool SaveChanges() override;
    void DiscardModified() override;
    void DeleteLocalFile() override;
    void ClosePasswordFile() override;
    void LockView() override;
    bool AutoLockView(QString& failure) override;
    void NoteDialogsDiscarded() override;
    void KeepUnsavedChanges() override;
    void SelectCurrentItem() override;
    void SetShellEntry(const QString& entry) override;
    void SetShellPath(const QString& path) override;
    QAction* Action(const QString& name) const override;
    bool AddNewBrowserPassword(const QString& url, std::unique_ptr<TInfo2Item>& entry) override;
    TInfo2Item* ActiveInfoItem() const override;
    void UseItem(TInfo2Item* entry) override;
    void ProcessFindAndFill(TWindowHandle window, int hotKey) override;
    void UpdateParentCaption() override;
    void RefreshToolbars() override;
    void UpdateMenuItems() override;
    ISearchDialogView* SearchView() override;
    TMainView* MainView() const override;

private:
    QPointer<TMainView> m_view;
    TCurFile m_gone;
};

// Closes the tab that shows view in the window, now; nothing when no tab shows it (or it is gone).
void CloseTabOfView(TfrmMain& window, const QWidget* view);

// What the views ask of the main window: the start entry, the recent list, tab changes, warnings.
class TMainWindowViewHost : public IViewHost
{
public:
    QString TakeStartEntryId() override;
    QString TakeStartInnerPath() override;
    TMRUItems* RecentItems() override;
    void AddToMRUList(const TCurFile& file) override;
    void PageControl1Change() override;
    bool IsTerminating() override;
    // Shows the view's tab first, so that the user sees which database is meant.
    TSaveChangesAnswer AskSaveChanges(TMainView& view) override;
    TSecondPasswordAnswer AskSetSecondPassword() override;
    void ShowWarning(const QString& text) override;
    // Only the current tab's view writes the status bar; a tab change asks the new one again.
    void SetStatusText(TMainView& view, int panel, const QString& text) override;
    void SetTabCaption(TMainView& view, const QString& caption, int imageIndex) override;
    std::vector<ISearchDialogView*> SearchViews() override;
    void SelectFrame(ISearchDialogView& view) override;
    void TopBarMode() override;
    void CloseViewTab(TMainView& view, TTabClosing when) override;
    // The bar's navigation while the program is in top-bar mode and the bar exists.
    ITopBar* TopBar() override;

    // The folder Properties command, the program's one progress window, the access-hours check and the
    // idle timer.
    void ShowFolderProperties(TMainView& view, TInfo2Item& folder) override;
    void ShowProgress(const QString& caption, int maximum) override;
    bool StepProgress(const QString& caption, const QString& detail, int position) override;
    void HideProgress() override;
    void CheckDBOpenTime(TPassFile& database, bool online) override;
    void StartAutoMinimizeTimer() override;
    // The Entry menu's sub-menus that follow the selection, and the browsers to open an address with.
    QMenu* MainWindowMenu(const QString& name) override;
    std::vector<QAction*> BrowserActions() override;

    // The program's clock.
    TDateTime Now() override;
    // The view's own properties dialog, the save dialog, the view's Backup command and the silent timed
    // copy.
    void ShowDatabaseProperties(TMainView& view) override;
    QString AskSaveAsFileName(TMainView& view, const QString& folder, const QString& proposed, const QString& filters,
                              QString& selectedFilter) override;
    void RunBackupCommand(TMainView& view) override;
    bool CreateDatabaseBackup(const TCurFile& file, TPassFile& database) override;
    // The main window's connection to the server (an unavailable one before the window exists).
    const IServerSession& ServerSession() override;
    // The program has no server connection yet, so each database of the server is one opened offline:
    // an item cannot be sent (the change is refused), and there is no offline copy to save and no server
    // to tell of the closing.
    bool UpdateServerItem(TMainView& view, TInfo2Item& item) override;
    void SaveOfflineCopy(TMainView& view) override;
    void CloseServerFile(const TCurFile& file) override;

private:
    TfrmMain* Window() const;

    int m_progressMaximum = 0;
};

} // namespace sv
