/*
 * Lets a TMainView run with no main window around it. Hooks that concern tabs, frames, progress,
 * menus or captions do nothing or give back an empty list, null or false. The database properties,
 * the save-as question and the backups still do their work, by handing their arguments to shared
 * functions. The only state is the server session object, so one host's answers don't depend on
 * the order of the calls.
 */
#pragma once

#include "view/ViewHost.h"

#include "services/globals/MessageBoxes.h"

namespace sv::bench {

// The benchmark's view host: no main window around the view, and each hook answers what costs least and
// shows nothing, so that a benchmark measures the view alone.
class TQuietViewHost : public IViewHost
{
public:
    std::vector<ISearchDialogView*> SearchViews() override { return {}; }
    void SelectFrame(ISearchDialogView&) override {}

    QString TakeStartEntryId() override { return {}; }
    QString TakeStartInnerPath() override { return {}; }
    TMRUItems* RecentItems() override { return nullptr; }
    void AddToMRUList(const TCurFile&) override {}
    void PageControl1Change() override {}
    void StartAutoMinimizeTimer() override {}
    bool IsTerminating() override { return false; }
    // The sv:: is needed: a plain Now() in here would name this method and call itself without
    // end.
    TDateTime Now() override { return sv::Now(); }
    void CheckDBOpenTime(TPassFile&, bool) override {}
    // Cancel: a benchmark's view is never closed with a question.
    TSaveChangesAnswer AskSaveChanges(TMainView&) override { return TSaveChangesAnswer::Cancel; }
    // Closed: the reminder neither sets the password nor puts itself off.
    TSecondPasswordAnswer AskSetSecondPassword() override { return TSecondPasswordAnswer::Closed; }
    void ShowFolderProperties(TMainView&, TInfo2Item&) override {}
    void ShowDatabaseProperties(TMainView& view) override { ShowViewDatabaseProperties(view); }
    QString AskSaveAsFileName(TMainView& view, const QString& folder, const QString& proposed, const QString& filters,
                              QString& selectedFilter) override
    {
        return AskViewSaveAsFileName(view, folder, proposed, filters, selectedFilter);
    }
    void TopBarMode() override {}
    void CloseViewTab(TMainView&, TTabClosing) override {}
    void RunBackupCommand(TMainView& view) override { RunViewBackupCommand(view); }
    bool CreateDatabaseBackup(const TCurFile& file, TPassFile& database) override
    {
        // The lambda calls this host's Now(), so a backup takes its time from the same clock as
        // the view. It holds this, so it must not be called after the host is gone.
        return CreateSilentDatabaseBackup(file, database, [this] { return Now(); });
    }
    bool UpdateServerItem(TMainView&, TInfo2Item&) override { return false; }
    void SaveOfflineCopy(TMainView&) override {}
    void CloseServerFile(const TCurFile&) override {}
    void ShowProgress(const QString&, int) override {}
    bool StepProgress(const QString&, const QString&, int) override { return false; }
    void HideProgress() override {}
    void SetStatusText(TMainView&, int, const QString&) override {}
    void SetTabCaption(TMainView&, const QString&, int) override {}
    QMenu* MainWindowMenu(const QString&) override { return nullptr; }
    std::vector<QAction*> BrowserActions() override { return {}; }
    // What happens here depends on the installed message boxes; with boxes whose ShowMessage is
    // empty the warning is dropped.
    void ShowWarning(const QString& text) override { MessageBoxes().ShowMessage(mtWarning, QString(), text); }
    ITopBar* TopBar() override { return nullptr; }
    const IServerSession& ServerSession() override { return m_server; }

private:
    // A member because ServerSession() returns a reference to it, which stays valid as long as the
    // host.
    TUnavailableServerSession m_server;
};

} // namespace sv::bench
