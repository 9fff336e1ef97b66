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
        std::size_t Signature = 0;
        // Title, category and tags, which need no deciphering.
        const char16_t* Plain = nullptr;
        std::size_t PlainLength = 0;
        // The deciphered texts and the field names, taken when the plain ones do not answer.
        const char16_t* Secret = nullptr;
        std::size_t SecretLength = 0;
    };
    TRecord& RecordOf(const TInfo2Item& item);
    void TakePlain(TRecord& record);
    void TakeSecret(TRecord& record);
    // Room for up to units units; Commit keeps the ones written.
    char16_t* Room(std::size_t units);
    void Commit(const char16_t* end) noexcept;

    const TPassFile* m_database = nullptr;
    std::uint64_t m_changeCount = 0;
    // Blocks of UTF-16 units that never move; each text in them is closed by a zero unit.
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
