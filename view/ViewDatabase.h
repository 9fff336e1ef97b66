#pragma once

#include "core/model/ModelTypes.h"

#include <QString>

#include <functional>
#include <vector>

namespace sv {

class IEntryEditorView;
class TInfo2Item;
class TInfo2Items;
class TPassFile;
struct TCurFile;

// The open database of a view as its command groups see it: the database and its record, and the rules
// every change through the view keeps. The view answers it; a group never sees the view itself.
class IViewDatabase
{
public:
    virtual ~IViewDatabase() = default;

    // The open database; none while no database is open.
    virtual TPassFile* WorkingFile() const = 0;
    // Its record: where it lies, whether it is read-only, the folder and entry shown last.
    virtual TCurFile& CurFile() = 0;
    virtual const TCurFile& CurFile() const = 0;
    // What the entry dialogs opened by a command edit the database through.
    virtual IEntryEditorView& EditorView() = 0;
    // The properties of the database as a whole.
    virtual void ShowDatabaseProperties() = 0;

    // The view shows the sign-in frame in lock mode: its database stays loaded but is not to be touched.
    virtual bool ViewLocked() const = 0;
    // Raises ESVForbidden with the refusal (or "The database is read-only.") when it may not be changed.
    virtual void CheckChangesAllowed(const QString& refusal = {}) const = 0;
    virtual void CanCreateNewEntry(TInfo2Items* target, TInfoClass infoClass, bool silent) = 0;
    virtual void DoCreateNewEntry(TInfo2Items& target, TInfo2Item& item, bool silent = false) = 0;
    virtual void DoUpdateEntry(TInfo2Item& item) = 0;
    virtual void DeleteInfoItem(TInfo2Item* item) = 0;
    virtual void RunDeletion(const std::function<void()>& deleteItems) = 0;
    virtual void CheckCategory(const QString& category) = 0;
    // The silent abort when the user does not want to move non-empty folders.
    virtual void ConfirmMoveFolders(const std::vector<TInfo2Item*>& items) = 0;
    virtual void ApplySecondPassword(TInfo2Item* folder, const QString& oldHash, const QString& newHash) = 0;
    virtual void MarkModified(bool modified) = 0;
    // The favourites side file of a server database, beside its local copy.
    virtual void SaveFavoritesFile() = 0;
};

} // namespace sv
