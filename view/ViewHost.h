#pragma once

#include "core/common/DateTimes.h"
#include "core/files/CurFile.h"
#include "services/neighbours/ServerSession.h"
#include "view/searchdialogs/GlobalSearchHost.h"

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace sv {

// The answers of the question before closing a modified database.
enum class TSaveChangesAnswer { Save, Discard, Cancel };
// The answers of the second-password reminder: set it now, remind me later, or the box closed.
enum class TSecondPasswordAnswer { SetNow, Later, Closed };

class TInfo2Item;
class TMainView;
class TPassFile;
class TMRUItems;
class ITopBar;

// What a database view needs from the main window and from the subsystems around it. Every hook is
// pure: a host answers each one, so that a hook nobody answers does not compile. The program's host is
// TMainWindowViewHost, the tests' FakeViewHost and the benchmark's TQuietViewHost.
// When a view's tab closes: at once, while the view waits, or once the events waiting now are handled.
enum class TTabClosing { Now, Later };

class IViewHost : public IGlobalSearchHost
{
public:
    // The start-up entry fingerprint and in-database path of the command line or of a hand-over;
    // taking them empties them, so that only the next view created receives them.
    virtual QString TakeStartEntryId() = 0;
    virtual QString TakeStartInnerPath() = 0;

    // The recently used databases of the settings container; none before it is loaded.
    virtual TMRUItems* RecentItems() = 0;
    virtual void AddToMRUList(const TCurFile& file) = 0;
    virtual void PageControl1Change() = 0;
    virtual void StartAutoMinimizeTimer() = 0;
    virtual bool IsTerminating() = 0;

    virtual TDateTime Now() = 0;

    // Raises when the access hours forbid the use of the database.
    virtual void CheckDBOpenTime(TPassFile& database, bool online) = 0;

    // The question before closing the view's modified database.
    virtual TSaveChangesAnswer AskSaveChanges(TMainView& view) = 0;
    // The second-password reminder.
    virtual TSecondPasswordAnswer AskSetSecondPassword() = 0;
    // The Properties commands that the reminder opens.
    virtual void ShowFolderProperties(TMainView& view, TInfo2Item& folder) = 0;
    virtual void ShowDatabaseProperties(TMainView& view) = 0;
    // Save as: the file name chosen in a save dialog that starts in folder with the proposed name and the
    // filters (Qt's form, ";;" between them); selectedFilter is preset and receives the one chosen. Empty
    // when cancelled.
    virtual QString AskSaveAsFileName(TMainView& view, const QString& folder, const QString& proposed,
                                      const QString& filters, QString& selectedFilter) = 0;
    // The main window's switch to the top bar.
    virtual void TopBarMode() = 0;
    // Closes the view's tab, after the view's Close question; a later closing finds the tab when it
    // runs (another may be the current one by then) and closes nothing when the view has gone.
    virtual void CloseViewTab(TMainView& view, TTabClosing when) = 0;

    // Backups: the numbered copy of the Backup command and a timed copy of the local working copy;
    // false when it failed.
    virtual void RunBackupCommand(TMainView& view) = 0;
    virtual bool CreateDatabaseBackup(const TCurFile& file, TPassFile& database) = 0;

    // The enterprise server: sends a re-keyed item (false when refused), saves the offline copy and
    // tells it that a database was closed.
    virtual bool UpdateServerItem(TMainView& view, TInfo2Item& item) = 0;
    virtual void SaveOfflineCopy(TMainView& view) = 0;
    virtual void CloseServerFile(const TCurFile& file) = 0;

    // The single progress window: shown with a caption and a maximum, advanced with a detail and a
    // position (true when the user cancelled), closed again.
    virtual void ShowProgress(const QString& caption, int maximum) = 0;
    virtual bool StepProgress(const QString& caption, const QString& detail, int position) = 0;
    virtual void HideProgress() = 0;

    // One panel of the main window's status bar (0 the application title, 2 to 4 the view's texts).
    virtual void SetStatusText(TMainView& view, int panel, const QString& text) = 0;
    // The caption of the view's tab and its storage image (an index of the storage icons, -1 none).
    virtual void SetTabCaption(TMainView& view, const QString& caption, int imageIndex) = 0;

    // The main window's menus that follow the view's selection ("miActiveTAN", "miTANs", "miCustomFields",
    // "miAddCustom"); none while the main window has not got them.
    virtual QMenu* MainWindowMenu(const QString& name) = 0;
    // The main window's browser actions, one per browser to open an address with.
    virtual std::vector<QAction*> BrowserActions() = 0;

    // A message box with the application title as caption.
    virtual void ShowWarning(const QString& text) = 0;

    // The view's messages: the top bar while the program is in top-bar mode and the bar exists (none
    // otherwise) and the enterprise server's connection.
    virtual ITopBar* TopBar() = 0;
    virtual const IServerSession& ServerSession() = 0;
};

// The standard answers that hosts give by calling these.
// The view's own properties dialog on the Security page.
void ShowViewDatabaseProperties(TMainView& view);
// The save dialog of Save as, titled "Save Database as".
QString AskViewSaveAsFileName(TMainView& view, const QString& folder, const QString& proposed, const QString& filters,
                              QString& selectedFilter);
// The view's own Backup command, run without a sender.
void RunViewBackupCommand(TMainView& view);
// The timed copy of the local working copy, written silently and named after the clock's time.
bool CreateSilentDatabaseBackup(const TCurFile& file, TPassFile& database, const std::function<TDateTime()>& now);

} // namespace sv
