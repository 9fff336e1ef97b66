#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// The items of one tree by fingerprint (letter case ignored; kept in capitals, as new ones are made), with whether each
// takes part in a synchronisation: readable, modifiable and deletable, and inside folders that take part. Built once
// per comparison, so that matching costs no walk of the other tree per item. The keys are the items' own fingerprints
// where they are in capitals already, so neither may change while the index lives.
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
    TFingerprintIndex(const TFingerprintIndex&) = delete;
    TFingerprintIndex& operator=(const TFingerprintIndex&) = delete;

    // The first item of the tree in depth-first order with the fingerprint; none when there is none.
    TEntry Find(QStringView fingerprint) const;
    // The taking-part item with the fingerprint, else none.
    TInfo2Item* FindTakingPart(QStringView fingerprint) const;
    bool Contains(QStringView fingerprint) const { return Find(fingerprint).Item != nullptr; }
    // For an item of the indexed tree: whether Find of its fingerprint gives the item itself.
    bool IsFirstWithItsFingerprint(const TInfo2Item& item) const { return !m_later.contains(&item); }
    // Adds an item made after the index (a copied folder), unless the fingerprint is known already.
    void Add(TInfo2Item& item, bool takesPart);
    // Adds the tree's items depth first, each taking part when its folders do and it does itself.
    void AddTree(const TInfo2Items& tree, bool parentTakesPart);
    void Reserve(qsizetype items) { m_items.reserve(items); }

    static bool TakesPart(const TInfo2Item& item);

private:
    // The hash travels with the key, so that probing the table compares numbers and reads the characters
    // only of the key that matches: they lie with the items, far apart in a large database.
    struct TKey
    {
        explicit TKey(QStringView text) : Hash(qHash(text)), Text(text) {}
        std::size_t Hash;
        QStringView Text;
        friend bool operator==(const TKey& a, const TKey& b) noexcept { return a.Hash == b.Hash && a.Text == b.Text; }
        friend std::size_t qHash(const TKey& key, std::size_t seed) noexcept { return key.Hash ^ seed; }
    };

    QHash<TKey, TEntry> m_items;
    // The capitalised fingerprints of the items that have small letters, which the keys view.
    std::vector<QString> m_capitalised;
    // The items whose fingerprint an earlier item holds already.
    QSet<const TInfo2Item*> m_later;
};

} // namespace sv
