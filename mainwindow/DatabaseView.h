#pragma once

#include "core/files/CurFile.h"
#include "services/desktop/DesktopWindows.h"

#include <QString>
#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace sv {

class ISearchDialogView;
class TFileStorageItem;
class TInfo2Item;
class TMainView;
class TPassFile;

// What the main window asks of the database view in one of its tabs.
class IDatabaseView
{
public:
    virtual ~IDatabaseView() = default;
    virtual QWidget* Widget() = 0;
    virtual const TCurFile& CurFile() const = 0;
    virtual const TCurFile& LockedFile() const = 0;
    virtual bool IsLocked() const = 0;
    virtual bool HasWorkingFile() const = 0;
    // The open database, or none.
    virtual TPassFile* WorkingFile() const = 0;
    virtual bool InitializationRequired() const = 0;
    virtual void SetInitializationRequired(bool required) = 0;
    virtual void SetFileStorageItem(TFileStorageItem* location) = 0;
    // Shows the sign-in for the record.
    virtual void PasswordPrompt(const TCurFile& file) = 0;
    // Takes a database opened elsewhere (a new one) into the view; raises on failure, after freeing it.
    virtual void LoadWorkingFile(const TCurFile& file, std::unique_ptr<TPassFile>& database) = 0;
    // Offers to save unsaved changes; false keeps the view open.
    virtual bool CanContinueOnSave() = 0;
    // Unsaved changes, saving them through the save command and its rules (true when nothing is left
    // unsaved), and dropping them with the pending automatic save.
    virtual bool Modified() const { return false; }
    virtual bool SaveChanges() { return !Modified(); }
    virtual void DiscardModified() {}
    virtual void DeleteLocalFile() = 0;
    virtual void ClosePasswordFile() = 0;
    virtual void LockView() = 0;
    // A lock nobody asked for (idle time, minimising, suspend, a session change): a failed save leaves a
    // recovery copy instead of the error. False, with the reason, when the view stays open.
    virtual bool AutoLockView(QString& failure)
    {
        Q_UNUSED(failure);
        LockView();
        return IsLocked();
    }
    // The program ends with nobody to answer: unsaved changes go to a recovery copy instead of a question.
    virtual void KeepUnsavedChanges() {}
    // A dialog over the view was closed by the automatic lock; the next unlock says so.
    virtual void NoteDialogsDiscarded() {}
    // Selects the folder and entry of the record and shows the sign-in's keyboard when so configured.
    virtual void SelectCurrentItem() {}
    virtual void SetShellEntry(const QString& entry) = 0;
    virtual void SetShellPath(const QString& path) = 0;
    // The view's command of that name (e.g. "acSaveList"), or none.
    virtual QAction* Action(const QString& name) const = 0;
    // A login captured on the page at url, offered as a new entry or as the update of a stored one: true
    // when the view took the entry as a new one (and emptied the pointer).
    virtual bool AddNewBrowserPassword(const QString& url, std::unique_ptr<TInfo2Item>& entry) = 0;
    // The focused entry, or none.
    virtual TInfo2Item* ActiveInfoItem() const = 0;
    // Stamps the entry as used.
    virtual void UseItem(TInfo2Item* entry) = 0;
    // Finds the entry for the window (by its title) and fills it, as the hot key asks.
    virtual void ProcessFindAndFill(TWindowHandle window, int hotKey) = 0;
    // Shows or hides its tool bars and panes as the options say.
    virtual void RefreshToolbars() {}
    // Refreshes the view as if its first selected entry had just been selected.
    virtual void RefreshSelection() {}
    // Fills the main window's menus that follow the view's selection (custom fields, TANs).
    virtual void UpdateMenuItems() {}
    // Sets the caption and image of the view's tab through the main window.
    virtual void UpdateParentCaption() {}
    // What the search dialogs may use of the view; none for a view they cannot search.
    virtual ISearchDialogView* SearchView() { return nullptr; }
    // The view itself, for the automation requests; none for a view without one.
    virtual TMainView* MainView() const { return nullptr; }
};

using TDatabaseViewFactory = std::function<std::unique_ptr<IDatabaseView>(const TCurFile& file, QWidget* parent)>;

} // namespace sv
