#pragma once

#include "core/model/ModelTypes.h"

#include <QString>

#include <functional>

namespace sv {

class IViewDatabase;
class IViewSelection;
class TInfo2Item;
class TInfo2Items;
class TPassFile;

// The second-password hash that guards new items of the collection: its folder's, or the database's.
QString ProtectingHash(const TInfo2Items& target, const TPassFile& database);
// Makes sure the key of that hash is unlocked, asking the user unless silent; false when it stays locked.
bool UnlockCollectionKey(TInfo2Items& target, TPassFile& database, bool silent);
// Adds a new item of the type to the target and lets fill make it (the dialogs, the database's record). When
// fill aborts, or fails, the item goes again, so no half-made entry stays; nullptr after an abort.
TInfo2Item* AddNewItemWith(TInfo2Items& target, TInfoClass type, const std::function<void(TInfo2Item&)>& fill);
// A new entry made by a command: the list shows it selected, its category is known, the database is modified.
void ShowNewEntry(IViewSelection& selection, IViewDatabase& database, TInfo2Item& item);

} // namespace sv
