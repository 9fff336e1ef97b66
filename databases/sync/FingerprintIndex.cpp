/*
 * Maps upper-case fingerprints to the items of one tree, filled by a single recursive walk. The
 * index holds plain pointers, so the items must outlive it.
 */
#include "databases/sync/FingerprintIndex.h"

#include "core/model/Info2Items.h"

namespace sv {

TFingerprintIndex::TFingerprintIndex(const TInfo2Items& tree)
{
    AddTree(tree, true);
}

bool TFingerprintIndex::TakesPart(const TInfo2Item& item)
{
    return item.CanRead(true) && item.CanModify() && item.CanDelete();
}

void TFingerprintIndex::AddTree(const TInfo2Items& tree, bool parentTakesPart)
{
    for (TInfo2Item& item : tree) {
        // A folder that takes no part excludes its whole content: an entry inside is still
        // returned by Find, but not by FindTakingPart.
        const bool takesPart = parentTakesPart && TakesPart(item);
        Add(item, takesPart);
        if (item.IsGroup)
            AddTree(item.SubItems(), takesPart);
    }
}

TFingerprintIndex::TEntry TFingerprintIndex::Find(const QString& fingerprint) const
{
    return m_items.value(fingerprint.toUpper());
}

TInfo2Item* TFingerprintIndex::FindTakingPart(const QString& fingerprint) const
{
    const TEntry entry = Find(fingerprint);
    return entry.TakesPart ? entry.Item : nullptr;
}

void TFingerprintIndex::Add(TInfo2Item& item, bool takesPart)
{
    const QString key = item.FingerPrint.toUpper();
    // The first item met keeps the key; a later duplicate is ignored.
    if (!m_items.contains(key))
        m_items.insert(key, TEntry{&item, takesPart});
}

} // namespace sv
