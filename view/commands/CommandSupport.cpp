/*
 * Helps the commands that create entries: it unlocks the second-password key that guards a
 * collection, adds an item that goes again when filling it fails, and shows the finished entry.
 */
#include "view/commands/CommandSupport.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "services/neighbours/SignInPrompts.h"
#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"

namespace sv {

QString ProtectingHash(const TInfo2Items& target, const TPassFile& database)
{
    return target.Owner() != nullptr ? target.Owner()->Hash : database.Hash;
}

bool UnlockCollectionKey(TInfo2Items& target, TPassFile& database, bool silent)
{
    const QString hash = ProtectingHash(target, database);
    // An empty hash means that no second password guards the collection.
    if (hash.isEmpty() || UnlockedKeys().Contains(hash))
        return true;
    if (silent)
        return false;
    const bool unlocked =
        target.Owner() != nullptr ? AskSecondPasswordForItem(*target.Owner()) : AskSecondPasswordForFile(database);
    // An accepted prompt is not enough: the key of this very hash must be among the unlocked ones.
    return unlocked && UnlockedKeys().Contains(hash);
}

TInfo2Item* AddNewItemWith(TInfo2Items& target, TInfoClass type, const std::function<void(TInfo2Item&)>& fill)
{
    TInfo2Item* item = target.AddNewItem(type);
    try {
        fill(*item);
    } catch (const EAbort&) {
        target.Delete(target.IndexOf(item));
        return nullptr;
    } catch (...) {
        // fill may have moved the item, so it is removed from the collection that holds it now, if
        // any.
        if (TInfo2Items* collection = item->Collection())
            collection->Delete(collection->IndexOf(item));
        throw;
    }
    return item;
}

void ShowNewEntry(IViewSelection& selection, IViewDatabase& database, TInfo2Item& item)
{
    // The list is refreshed first, so the new item has a row to select.
    selection.RefreshCurrentView();
    selection.SelectItem(&item);
    database.CheckCategory(item.Category);
    database.MarkModified(true);
}

} // namespace sv
