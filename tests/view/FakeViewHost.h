#pragma once

#include "view/TopBar.h"
#include "view/ViewHost.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "services/globals/ModalState.h"
#include "services/settings/MRUItems.h"

#include <QAction>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace sv::test {

// Records what the view asks of its surroundings and answers as the test sets it up.
class FakeViewHost : public IViewHost
{
public:
    QString StartEntry;
    QString StartPath;
    TMRUItems Recent;
    TDateTime Clock = 46000.5;
    TSaveChangesAnswer SaveAnswer = TSaveChangesAnswer::Cancel;
    TSecondPasswordAnswer ReminderAnswer = TSecondPasswordAnswer::Closed;
    bool ServerAccepts = true;
    bool BackupSucceeds = true;
    std::function<void()> OnAddToMRU;
    QStringList Calls;
    int ModalDepthWhenAsked = -1;
    int ProgressMaximum = -1;

    QString TakeStartEntryId() override { return std::exchange(StartEntry, QString()); }
    QString TakeStartInnerPath() override { return std::exchange(StartPath, QString()); }
    TMRUItems* RecentItems() override { return &Recent; }
    void AddToMRUList(const TCurFile&) override
    {
        Calls << QStringLiteral("AddToMRUList");
        if (OnAddToMRU)
            OnAddToMRU();
    }
    void PageControl1Change() override { Calls << QStringLiteral("PageControl1Change"); }
    void StartAutoMinimizeTimer() override { Calls << QStringLiteral("StartAutoMinimizeTimer"); }
    bool Terminating = false;
    bool IsTerminating() override { return Terminating; }
    TDateTime Now() override { return Clock; }
    TSaveChangesAnswer AskSaveChanges(TMainView&) override
    {
        Calls << QStringLiteral("AskSave");
        ModalDepthWhenAsked = ModalStateCount();
        return SaveAnswer;
    }
    TSecondPasswordAnswer AskSetSecondPassword() override
    {
        Calls << QStringLiteral("AskReminder");
        return ReminderAnswer;
    }
    void ShowFolderProperties(TMainView&, TInfo2Item& folder) override
    {
        Calls << QStringLiteral("FolderProperties:") + folder.ID;
    }
    void ShowDatabaseProperties(TMainView&) override { Calls << QStringLiteral("DatabaseProperties"); }
    void RunBackupCommand(TMainView&) override { Calls << QStringLiteral("BackupCommand"); }
    // Save as: the name and filter the user picks, and what the dialog was offered.
    QString SaveAsName;
    QString SaveAsFilter;
    QString OfferedSaveAs;
    QString AskSaveAsFileName(TMainView&, const QString& folder, const QString& proposed, const QString&,
                              QString& selectedFilter) override
    {
        OfferedSaveAs = folder + u'|' + proposed + u'|' + selectedFilter;
        if (!SaveAsFilter.isEmpty())
            selectedFilter = SaveAsFilter;
        return SaveAsName;
    }
    void TopBarMode() override { Calls << QStringLiteral("TopBarMode"); }
    void CloseViewTab(TMainView&, TTabClosing when) override
    {
        Calls << (when == TTabClosing::Now ? QStringLiteral("CloseTab:now") : QStringLiteral("CloseTab:later"));
    }
    bool CreateDatabaseBackup(const TCurFile&, TPassFile&) override
    {
        Calls << QStringLiteral("TimedBackup");
        return BackupSucceeds;
    }
    bool UpdateServerItem(TMainView&, TInfo2Item& item) override
    {
        Calls << QStringLiteral("ServerUpdate:") + item.ID;
        return ServerAccepts;
    }
    void ShowProgress(const QString&, int maximum) override { ProgressMaximum = maximum; }
    bool StepProgress(const QString&, const QString&, int) override { return false; }
    void HideProgress() override {}
    int OpenTimeChecks = 0;
    void CheckDBOpenTime(TPassFile&, bool) override { ++OpenTimeChecks; }
    void SaveOfflineCopy(TMainView&) override { Calls << QStringLiteral("SaveOfflineCopy"); }
    void CloseServerFile(const TCurFile&) override { Calls << QStringLiteral("CloseServerFile"); }
    // The main window's menus by name, as the test makes them.
    std::map<QString, QMenu*> Menus;
    QMenu* MainWindowMenu(const QString& name) override
    {
        const auto found = Menus.find(name);
        return found == Menus.end() ? nullptr : found->second;
    }
    // The other tabs' views of the global search, and the one made current last.
    std::vector<ISearchDialogView*> Views;
    ISearchDialogView* SelectedView = nullptr;
    std::vector<ISearchDialogView*> SearchViews() override { return Views; }
    void SelectFrame(ISearchDialogView& view) override { SelectedView = &view; }
    void ShowWarning(const QString& text) override { Calls << QStringLiteral("Warning:") + text; }
    // The main window's browser actions, as the test makes them.
    std::vector<QAction*> Browsers;
    std::vector<QAction*> BrowserActions() override { return Browsers; }

    // The status bar's panels as last written; every write of panel 0 starts one refresh.
    std::map<int, QString> Status;
    int StatusRefreshes = 0;
    void SetStatusText(TMainView&, int panel, const QString& text) override
    {
        if (panel == 0)
            ++StatusRefreshes;
        Status[panel] = text;
    }
    QString TabCaption;
    int TabImage = -1;
    void SetTabCaption(TMainView&, const QString& caption, int imageIndex) override
    {
        TabCaption = caption;
        TabImage = imageIndex;
    }

    // The server connection as the test sets it up, the top bar while a test is in top-bar mode, and the
    // database named active last.
    struct TServer : TUnavailableServerSession
    {
        bool IsConnected = false;
        bool IsOffline = false;
        QString User;
        QString Status;
        bool Connected() const override { return IsConnected; }
        bool Offline() const override { return IsOffline; }
        QString UserName() const override { return User; }
        QString StatusText() const override { return Status; }
    } Server;
    ITopBar* Bar = nullptr;
    ITopBar* TopBar() override { return Bar; }
    const IServerSession& ServerSession() override { return Server; }
};

} // namespace sv::test
