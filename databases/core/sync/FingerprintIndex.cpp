/*
 * Maps each fingerprint to the first item that bears it, depth first. The keys only view
 * characters, owned by the items or by m_capitalised. Items that find their fingerprint taken are
 * noted in m_later instead.
 */
#include "databases/core/sync/FingerprintIndex.h"

#include "core/model/Info2Items.h"

#include <algorithm>
#include <utility>

namespace sv {

namespace {

// Fingerprints are made in capitals: most need no capitalised copy, and none is made for a look-up.
bool IsCapitalised(QStringView text)
{
    // Text beyond ASCII counts as not capitalised and goes through toUpper.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && !c.isLower(); });
}

} // namespace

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
        const bool takesPart = parentTakesPart && TakesPart(item);
        // An excluded item is indexed too, so that Find can tell "present but not taking part"
        // from "missing".
        Add(item, takesPart);
        if (item.IsGroup)
            AddTree(item.SubItems(), takesPart);
    }
}

TFingerprintIndex::TEntry TFingerprintIndex::Find(QStringView fingerprint) const
{
    if (IsCapitalised(fingerprint))
        return m_items.value(TKey(fingerprint));
    // The key only views this string, so it must live until the look-up is done.
    const QString capitalised = fingerprint.toString().toUpper();
    return m_items.value(TKey(capitalised));
}

TInfo2Item* TFingerprintIndex::FindTakingPart(QStringView fingerprint) const
{
    const TEntry entry = Find(fingerprint);
    return entry.TakesPart ? entry.Item : nullptr;
}

void TFingerprintIndex::Add(TInfo2Item& item, bool takesPart)
{
    QStringView key(item.FingerPrint);
    if (!IsCapitalised(key)) {
        QString capitalised = item.FingerPrint.toUpper();
        if (m_items.contains(TKey(capitalised))) {
            m_later.insert(&item);
            return;
        }
        // The view stays valid: moving a string keeps its characters where they are.
        m_capitalised.push_back(std::move(capitalised));
        key = m_capitalised.back();
    }
    // A new key gets a default entry, whose null Item shows that the place is free.
    TEntry& entry = m_items[TKey(key)];
    if (entry.Item != nullptr)
        m_later.insert(&item);
    else
        entry = TEntry{&item, takesPart};
}

} // namespace sv
