#pragma once

#include "core/common/SecureBytes.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sv {

class TInfo2Item;
class TPassFile;

// The texts the quick search looks in, deciphered and case-folded once for a search session, so that a
// keystroke neither deciphers nor folds any entry again. They hold plain user names, addresses and
// notes: the storage is wiped when it is dropped or goes.
class TSearchTexts
{
public:
    // Whether the copies were taken from this database at this count of changes.
    bool IsFor(const TPassFile* database, std::uint64_t changeCount) const noexcept
    {
        return database == m_database && changeCount == m_changeCount;
    }
    // Wipes every copy; the next searches take theirs from this database.
    void Reset(const TPassFile* database = nullptr, std::uint64_t changeCount = 0);

    // Whether one of the item's searched texts holds the needle, folded by FoldSearchText and accepted by
    // IsFoldedNeedle; the item's copy is taken on the first question.
    bool Contains(const TInfo2Item& item, QStringView foldedNeedle);

private:
    struct TRecord
    {
        const TInfo2Item* Item = nullptr;
        const char16_t* Texts = nullptr;
        std::size_t Length = 0;
        std::size_t Signature = 0;
    };
    TRecord& RecordOf(const TInfo2Item& item);
    void Take(TRecord& record);
    char16_t* Room(std::size_t units);

    const TPassFile* m_database = nullptr;
    std::uint64_t m_changeCount = 0;
    // Blocks of UTF-16 units that never move; an item's texts lie one after the other, each closed by a
    // zero unit.
    std::vector<SecureBytes> m_blocks;
    // In the order the searches ask: each keystroke walks the entries as the one before did.
    std::vector<TRecord> m_records;
    std::size_t m_last = 0;
    bool m_firstWalk = true;
    // Built only when an item is asked for out of that order.
    std::unordered_map<const TInfo2Item*, std::size_t> m_index;
};

// The text with each character case-folded on its own, as the case-blind comparison of the search does it.
QString FoldSearchText(QStringView text);
// A folded needle the copies can answer for: no zero unit (it closes each text) and no surrogate.
bool IsFoldedNeedle(QStringView folded) noexcept;

} // namespace sv
