#pragma once

#include "view/ViewDatabase.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class QTimer;

namespace sv {

class ITopBar;
class TMainView;

// Changes through the view: the rules every change of the open database keeps, the modified state
// that follows them, and the favourites. Owned by the view, made in its constructor; the command
// groups see it as the view's database.
class TViewChanges : public IViewDatabase
{
public:
    // autoSaveTimer: the view's auto-save timer, made when first asked for.
    TViewChanges(TMainView& view, std::function<QTimer&()> autoSaveTimer);
    TViewChanges(const TViewChanges&) = delete;
    TViewChanges& operator=(const TViewChanges&) = delete;

    TPassFile* WorkingFile() const override;
    TCurFile& CurFile() override;
    const TCurFile& CurFile() const override;
    IEntryEditorView& EditorView() override;
    void ShowDatabaseProperties() override;
    bool ViewLocked() const override;

    void MarkModified(bool modified) override;
    bool Modified() const { return m_modified; }
    // The database was written as it stands, or its changes are dropped: neither it nor the view is
    // modified any more, and nothing else follows.
    void ForgetModified();
    // Raised by every change, so that a save can tell whether the database changed while it ran.
    quint64 ChangeCount() const { return m_changeCount; }
    // Every command that changes the database calls this before it changes anything: a database opened
    // read-only raises ESVForbidden with the command's own refusal, or "The database is read-only.".
    void CheckChangesAllowed(const QString& refusal = {}) const override;
    // silent: a caller without a user interface. Raises ESVNotFound, ESVForbidden or EPolicyException.
    void CanCreateNewEntry(TInfo2Items* target, TInfoClass infoClass, bool silent) override;
    // The item already lies in target or is taken into it. A second password guarding target is applied
    // to the item; when its key is locked the user is asked, and a silent caller is refused.
    void DoCreateNewEntry(TInfo2Items& target, TInfo2Item& item, bool silent = false) override;
    void DoUpdateEntry(TInfo2Item& item) override;
    // Frees the item (taking it out of its collection), with its documents; also when that fails.
    void DeleteInfoItem(TInfo2Item* item) override;
    void DeleteNodeEntry(TInfo2Item* item);
    void DeleteNodeFolder(TInfo2Items* collection);
    // Empties the entry list and the folder tree, whose rows point at items, before items are freed.
    void ForgetListedItems();
    // Runs the deletions with the lists emptied, then trims the recycle bin, builds the tree again and
    // marks the database modified whatever failed on the way; the first failure is raised after that.
    void RunDeletion(const std::function<void()>& deleteItems) override;
    void CheckCategory(const QString& category) override;
    // Re-keys the items of a folder (or of the whole database): the view's work at the change of protection.
    void ApplySecondPassword(TInfo2Item* folder, const QString& oldHash, const QString& newHash) override;
    // After a click on a folder of a database that must use a second password: the reminder to set one on
    // the database or the folder, until the user answers "later".
    void CheckMustSetSecondPassword(TInfo2Items* items);
    // After the click's own work: the reminder for the folder the tree shows.
    void WMFolderClick();
    // The silent abort when the user does not want to move non-empty folders.
    void ConfirmMoveFolders(const std::vector<TInfo2Item*>& items) override;
    void btnFavoriteClick();
    // The favourites side file of a server database, beside its local copy.
    QString FavoritesFileName() const;
    void SaveFavoritesFile() override;
    void LoadFavoritesFile();
    // In top-bar mode the bar answers for the database it shows: its chosen entry and its listed folder.
    TInfo2Item* ActiveInfoItem() const;
    TInfo2Items* ActiveInfoItems() const;
    // The bar while the program is in top-bar mode and the bar shows this view's database; else none.
    ITopBar* TopBarOfDatabase() const;

private:
    TMainView& m_view;
    std::function<QTimer&()> m_autoSaveTimer;
    quint64 m_changeCount = 0;
    bool m_modified = false;
    bool FMustSetSecondPassShown = false;

    struct TReKeying;
    void ReKeyItems(TInfo2Items& items, TReKeying& work);
};

} // namespace sv
