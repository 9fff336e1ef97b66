/*
 * Maps a second-password hash to its unlocked key, telling an absent hash from a locked one.
 */
#include "core/model/SecondKey.h"

#include "core/model/UnlockedKeys.h"

namespace sv {

const TKey128* SecondKeyOf(const QString& hash, bool& locked)
{
    locked = false;
    if (hash.isEmpty())
        return nullptr;
    const TKey128* key = UnlockedKeys().Find(hash);
    locked = key == nullptr;
    return key;
}

} // namespace sv
