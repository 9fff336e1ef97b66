#pragma once

#include <QString>

namespace sv {

class TInfo2Item;
class TInfo2Items;
class TPassFile;

// The second-password hash that guards new items of the collection: its folder's, or the database's.
QString ProtectingHash(const TInfo2Items& target, const TPassFile& database);
// Makes sure the key of that hash is unlocked, asking the user unless silent; false when it stays locked.
bool UnlockCollectionKey(TInfo2Items& target, TPassFile& database, bool silent);

} // namespace sv
