#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace sv {
class TPassFile;
}

namespace sv::bench {

// The pseudo-random sequence the peer's data generator draws from: a 32-bit Mersenne twister seeded
// from one 32-bit number by the array rule, with its rules for a whole number in a range (fresh bits
// until one falls below the range), a pick from a list and a fraction of 53 bits.
class TReferenceRandom
{
public:
    explicit TReferenceRandom(std::uint32_t seed);

    std::uint32_t Next32();
    // The low bits count first: word k of the result is the k-th draw.
    std::vector<std::uint32_t> Bits(int count);
    // A whole number from low to high, both included.
    std::int64_t Between(std::int64_t low, std::int64_t high);
    std::size_t Below(std::size_t count);
    double Fraction();

    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items)
    {
        return items[Below(N)];
    }

private:
    std::array<std::uint32_t, 624> m_state{};
    std::size_t m_index = 624;
};

struct TBenchField
{
    QString Name;
    QString Value;
    bool Protected = false;
};

struct TBenchEntry
{
    QString Uuid; // base64 of 16 bytes
    int Icon = 0;
    QString Created; // "yyyy-MM-ddThh:mm:ssZ"
    QString Modified;
    int UsageCount = 0;
    QString Title;
    QString UserName;
    QString Password;
    QString URL;
    QString Notes;
    std::vector<TBenchField> Fields;
};

struct TBenchGroup
{
    QString Name;
    QString Uuid;
    std::vector<TBenchEntry> Entries;
    std::vector<TBenchGroup> Groups;
};

// Realistic entries, the same as the peer's generator makes for this count and seed: titles from a
// hundred services, user names, passwords of 16 to 24 characters, addresses, notes of about a hundred
// characters, one entry in five with an account number and a protected answer, in about count/50
// folders of two levels below one root.
TBenchGroup MakeBenchEntries(int count, std::uint32_t seed = 1);

// Finds the titles of about one entry in a hundred.
inline constexpr char16_t kBenchSearchTerm[] = u"Quasar";

// Adds the data set's folders and entries under the database's top level.
void AddBenchEntries(TPassFile& database, const TBenchGroup& root);
void AddBenchEntries(TPassFile& database, int count, std::uint32_t seed = 1);

// Entries whose notes are 20 000 characters of the data set's words with sentence and line breaks:
// the database that compresses least.
void AddLongNoteEntries(TPassFile& database, int count);

} // namespace sv::bench
