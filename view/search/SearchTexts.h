#pragma once

#include "core/common/SecureBytes.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sv {

class TInfo2Item;
class TPassFile;

// The texts the quick search looks in, deciphered and case-folded once for a search session, so that a
// keystroke neither deciphers nor folds any entry again. They hold plain user names, addresses and
// notes: the storage is wiped when it is dropped or goes. An entry changed within the session has its
// own copy taken again; the others keep theirs.
class TSearchTexts
{
public:
    // Starts a search over this database at this count of changes: another database drops every copy;
    // a changed count keeps them, and each entry's copy is checked against the entry before it serves.
    void Begin(const TPassFile* database, std::uint64_t changeCount);
    // Wipes every copy; the next searches take theirs from this database.
    void Reset(const TPassFile* database = nullptr, std::uint64_t changeCount = 0);
    // Whether one of the item's searched texts holds the needle, folded by FoldSearchText and accepted by
    // IsFoldedNeedle; the item's copy is taken on the first question.
    bool Contains(const TInfo2Item& item, QStringView foldedNeedle);
    // Takes the item's copy of every searched text ahead of the search, in the order it will ask.
    void Prepare(const TInfo2Item& item);
    // Counts the resets: copies prepared under another count are gone.
    std::uint64_t Generation() const noexcept { return m_generation; }
    const TPassFile* Database() const noexcept { return m_database; }

private:
    // The stored texts a copy is taken from.
    static constexpr std::size_t kSources = 8;
    struct TRecord
    {
        const TInfo2Item* Item = nullptr;
        // Held so that the storage of a text set anew can never be the storage of the one copied.
        std::array<QString, kSources> Sources{};
        std::size_t Shape = 0;
        std::size_t FieldNames = 0;
        // The count of changes at which the field names and a link's master were last compared.
        std::uint64_t Checked = 0;
        // Title, category and tags, which need no deciphering.
        const char16_t* Plain = nullptr;
        std::size_t PlainLength = 0;
        // The deciphered texts and the field names, taken when the plain ones do not answer.
        const char16_t* Secret = nullptr;
        std::size_t SecretLength = 0;
    };
    TRecord& RecordOf(const TInfo2Item& item);
    bool IsFresh(TRecord& record) const;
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
    std::uint64_t m_generation = 0;
    // Built only when an item is asked for out of that order.
    std::unordered_map<const TInfo2Item*, std::size_t> m_index;
};

// The text with each character case-folded on its own, as the case-blind comparison of the search does it.
QString FoldSearchText(QStringView text);
// A folded needle the copies can answer for: no zero unit (it closes each text) and no surrogate.
bool IsFoldedNeedle(QStringView folded) noexcept;

} // namespace sv
