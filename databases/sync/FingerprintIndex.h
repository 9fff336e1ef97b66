#pragma once

#include <QHash>
#include <QString>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// The items of one tree by fingerprint (letter case ignored; kept in capitals, as new ones are made), with whether each
// takes part in a synchronisation: readable, modifiable and deletable, and inside folders that take part. Built once
// per comparison, so that matching costs no walk of the other tree per item.
class TFingerprintIndex
{
public:
    struct TEntry
    {
        TInfo2Item* Item = nullptr;
        bool TakesPart = false;
    };

    TFingerprintIndex() = default;
    explicit TFingerprintIndex(const TInfo2Items& tree);

    // The first item of the tree in depth-first order with the fingerprint; none when there is none.
    TEntry Find(const QString& fingerprint) const;
    // The taking-part item with the fingerprint, else none.
    TInfo2Item* FindTakingPart(const QString& fingerprint) const;
    bool Contains(const QString& fingerprint) const { return Find(fingerprint).Item != nullptr; }
    // Adds an item made after the index (a copied folder), unless the fingerprint is known already.
    void Add(TInfo2Item& item, bool takesPart);

    static bool TakesPart(const TInfo2Item& item);

private:
    void AddTree(const TInfo2Items& tree, bool parentTakesPart);
    QHash<QString, TEntry> m_items;
};

} // namespace sv
