#pragma once

#include "core/common/Keys.h"

#include <QHash>
#include <QString>

namespace sv {

// Second-password keys the user has entered while the program runs, by hash text. Hashes are hex
// digits whose case files do not keep, so they are held in lower case. A key stays until the
// program ends; adding a hash that is already there keeps the first key.
class TUnlockedKeys
{
public:
    const TKey128* Find(const QString& hash) const;
    bool Contains(const QString& hash) const { return Find(hash) != nullptr; }
    void Add(const QString& hash, const TKey128& key);
    void Clear() { m_keys.clear(); }

private:
    QHash<QString, TKey128> m_keys;
};

// The one map of the process; the user-interface thread is its only user.
TUnlockedKeys& UnlockedKeys();

} // namespace sv
