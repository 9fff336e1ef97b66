/*
 * Stores and finds keys under the lower-cased hash, so a key added as "AB12" is found as "ab12".
 */
#include "core/model/UnlockedKeys.h"

namespace sv {

const TKey128* TUnlockedKeys::Find(const QString& hash) const
{
    const auto found = m_keys.constFind(hash.toLower());
    // The pointer leads into the hash table, so a later Add or Clear can invalidate it.
    return found == m_keys.constEnd() ? nullptr : &*found;
}

void TUnlockedKeys::Add(const QString& hash, const TKey128& key)
{
    const QString normal = hash.toLower();
    if (!m_keys.contains(normal))
        m_keys.insert(normal, key);
}

TUnlockedKeys& UnlockedKeys()
{
    static TUnlockedKeys keys;
    return keys;
}

} // namespace sv
