#pragma once

#include "core/files/CurFile.h"
#include "services/globals/MessageBoxes.h"
#include "services/neighbours/ServerSession.h"
#include "view/searchdialogs/GlobalSearchHost.h"

#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace sv {

class TInfo2Item;
class TMainView;
class TPassFile;
class TMRUItems;
class ITopBar;

// What a database view needs from the main window and from the subsystems around it. The main
// window installs its implementation; tests install fakes. Every default does the least harmless
// thing, so that a view works before the rest of the program is wired.
class IViewHost : public IGlobalSearchHost
{
public:
    // The start-up entry fingerprint and in-database path of the command line or of a hand-over;
    // taking them empties them, so that only the next view created receives them.
    virtual QString TakeStartEntryId() { return {}; }
    virtual QString TakeStartInnerPath() { return {}; }

    // The recently used databases of the settings container; none before it is loaded.
    virtual TMRUItems* RecentItems() { return nullptr; }
    virtual void AddToMRUList(const TCurFile& file) { (void)file; }
    virtual void PageControl1Change() {}
    virtual void StartAutoMinimizeTimer() {}
    virtual bool IsTerminating() { return false; }

    virtual TDateTime Now() { return sv::Now(); }

    // Raises when the access hours forbid the use of the database.
    virtual void CheckDBOpenTime(TPassFile& database, bool online)
    {
        (void)database;
        (void)online;
    }

    // The question before closing the view's modified database: 6 save, 7 do not save, anything else cancel.
    virtual int AskSaveChanges(TMainView& view)
    {
        (void)view;
        return 2;
    }
    // The second-password reminder: 6 set it now, 4 remind me later, anything else closed.
    virtual int AskSetSecondPassword() { return 2; }
    // The Properties commands that the reminder opens.
    virtual void ShowFolderProperties(TMainView& view, TInfo2Item& folder)
    {
        (void)view;
        (void)folder;
    }
    // By default the view's own properties dialog on the Security page.
    virtual void ShowDatabaseProperties(TMainView& view);
    // Save as: the file name chosen in a save dialog that starts in folder with the proposed name and the
    // filters (Qt's form, ";;" between them); selectedFilter is preset and receives the one chosen. Empty
    // when cancelled.
    virtual QString AskSaveAsFileName(TMainView& view, const QString& folder, const QString& proposed,
                                      const QString& filters, QString& selectedFilter);
    // The main window's switch to the top bar.
    virtual void TopBarMode() {}

    // Backups: the numbered copy of the Backup command (by default the view's own, run without a sender),
    // and a timed copy of the local working copy (by default written silently); false when it failed.
    virtual void RunBackupCommand(TMainView& view);
    virtual bool CreateDatabaseBackup(const TCurFile& file, TPassFile& database);

    // The enterprise server: sends a re-keyed item (false when refused), saves the offline copy and
    // tells it that a database was closed.
    virtual bool UpdateServerItem(TMainView& view, TInfo2Item& item)
    {
        (void)view;
        (void)item;
        return false;
    }
    virtual void SaveOfflineCopy(TMainView& view) { (void)view; }
    virtual void CloseServerFile(const TCurFile& file) { (void)file; }

    // The single progress window: shown with a caption and a maximum, advanced with a detail and a
    // position (true when the user cancelled), closed again.
    virtual void ShowProgress(const QString& caption, int maximum)
    {
        (void)caption;
        (void)maximum;
    }
    virtual bool StepProgress(const QString& caption, const QString& detail, int position)
    {
        (void)caption;
        (void)detail;
        (void)position;
        return false;
    }
    virtual void HideProgress() {}

    // One panel of the main window's status bar (0 the application title, 2 to 4 the view's texts).
    virtual void SetStatusText(TMainView& view, int panel, const QString& text)
    {
        (void)view;
        (void)panel;
        (void)text;
    }
    // The caption of the view's tab and its storage image (an index of the storage icons, -1 none).
    virtual void SetTabCaption(TMainView& view, const QString& caption, int imageIndex)
    {
        (void)view;
        (void)caption;
        (void)imageIndex;
    }

    // The main window's menus that follow the view's selection ("miActiveTAN", "miTANs", "miCustomFields",
    // "miAddCustom"); none while the main window has not got them.
    virtual QMenu* MainWindowMenu(const QString& name)
    {
        (void)name;
        return nullptr;
    }
    // The main window's browser actions, one per browser to open an address with.
    virtual std::vector<QAction*> BrowserActions() { return {}; }

    // A message box with the application title as caption.
    virtual void ShowWarning(const QString& text) { MessageBoxes().ShowMessage(mtWarning, QString(), text); }

    // The view's messages: the top bar while the program is in top-bar mode and the bar exists (none
    // otherwise) and the enterprise server's connection.
    virtual ITopBar* TopBar() { return nullptr; }
    virtual const IServerSession& ServerSession()
    {
        static const TUnavailableServerSession none;
        return none;
    }
};

// The installed host; a default one until the main window installs its own.
IViewHost& ViewHost();
// Installs a replacement (nullptr: the default) and returns the one it replaces.
std::unique_ptr<IViewHost> SetViewHost(std::unique_ptr<IViewHost> host);

} // namespace sv
