#include "model/UnlockedKeys.h"

namespace sv {

const TKey128* TUnlockedKeys::Find(const QString& hash) const
{
    const auto found = m_keys.constFind(hash);
    return found == m_keys.constEnd() ? nullptr : &*found;
}

void TUnlockedKeys::Add(const QString& hash, const TKey128& key)
{
    if (!m_keys.contains(hash))
        m_keys.insert(hash, key);
}

TUnlockedKeys& UnlockedKeys()
{
    static TUnlockedKeys keys;
    return keys;
}

} // namespace sv
