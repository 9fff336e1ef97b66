#include "view/search/SearchTexts.h"

#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"

#include <openssl/crypto.h>

#include <QChar>
#include <QHash>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

namespace sv {
namespace {

// Writes the folded units of text to out, which has room for text.size() units: simple case folding
// keeps every character in its plane, so the length never changes.
void FoldInto(QStringView text, char16_t* out) noexcept
{
    const char16_t* in = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            out[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(in[i + 1])) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, in[i + 1]));
            out[i] = QChar::highSurrogate(folded);
            out[i + 1] = QChar::lowSurrogate(folded);
            ++i;
        } else {
            out[i] = QChar::toCaseFolded(c);
        }
    }
}

// Whether the needle's m units occur among the n units at hay: candidates are the places where its
// first and last units both match, eight places at a time.
bool Holds(const char16_t* hay, std::size_t n, const char16_t* needle, std::size_t m) noexcept
{
    if (m == 0 || m > n)
        return m == 0;
    const char16_t first = needle[0];
    const char16_t last = needle[m - 1];
    const std::size_t starts = n - m + 1;
    // The units between the first and the last, of which a needle of one or two has none.
    const auto rest = [&](std::size_t at) { return m <= 2 || std::equal(needle + 1, needle + m - 1, hay + at + 1); };
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i firsts = _mm_set1_epi16(static_cast<short>(first));
    const __m128i lasts = _mm_set1_epi16(static_cast<short>(last));
    for (; i + 8 <= starts; i += 8) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + m - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(heads, firsts), _mm_cmpeq_epi16(tails, lasts))));
        while (mask != 0) {
            const int bit = std::countr_zero(mask);
            if (rest(i + std::size_t(bit) / 2))
                return true;
            mask &= ~(3U << bit);
        }
    }
#endif
    for (; i < starts; ++i)
        if (hay[i] == first && hay[i + m - 1] == last && rest(i))
            return true;
    return false;
}

std::size_t Combine(std::size_t seed, std::size_t value) noexcept
{
    return seed ^ (value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
}

// The stored texts of the item's copy: a text set anew is another string, and the copy holds the old one.
std::array<QString, 8> SourcesOf(const TInfo2Item& item)
{
    const TPswFields& fields = item.OwnFields();
    QString value =
        !item.IsGroup && item.InfoClass() == icInformation && fields.Count() > 0 ? fields[0]->Value : QString();
    return {item.ID, item.Category, item.Tags, item.Login, item.URL, item.Comment, item.LinkedItem, std::move(value)};
}

bool SameSources(const std::array<QString, 8>& held, const TInfo2Item& item) noexcept
{
    const TPswFields& fields = item.OwnFields();
    const QString* value =
        !item.IsGroup && item.InfoClass() == icInformation && fields.Count() > 0 ? &fields[0]->Value : nullptr;
    const QString* now[] = {&item.ID,  &item.Category, &item.Tags,       &item.Login,
                            &item.URL, &item.Comment,  &item.LinkedItem, value};
    for (std::size_t k = 0; k < held.size(); ++k) {
        const qsizetype size = now[k] ? now[k]->size() : 0;
        if (held[k].size() != size || (size != 0 && held[k].constData() != now[k]->constData()))
            return false;
    }
    return true;
}

// The type, the folder and link flags and the entry's own list of fields.
std::size_t ShapeOf(const TInfo2Item& item) noexcept
{
    std::size_t seed =
        Combine(std::size_t(item.InfoClass()), std::size_t(item.IsGroup) | std::size_t(item.IsLink) << 1);
    const TPswFields& fields = item.OwnFields();
    seed = Combine(seed, std::hash<const void*>{}(&fields));
    return Combine(seed, std::size_t(fields.Count()));
}

// The fields whose names are searched: a password or custom entry's.
const TPswFields* NamedFields(const TInfo2Item& item)
{
    if (item.IsGroup)
        return nullptr;
    const TInfoClass infoClass = item.InfoClass();
    return infoClass == icPassword || infoClass == icCustom ? &item.GetFields() : nullptr;
}

// The field whose text is searched: an information entry's first.
const TPswField* InformationField(const TInfo2Item& item)
{
    if (item.IsGroup || item.InfoClass() != icInformation)
        return nullptr;
    const TPswFields& fields = item.GetFields();
    return fields.Count() > 0 ? fields[0] : nullptr;
}

std::size_t FieldNamesOf(const TInfo2Item& item)
{
    std::size_t seed = 0;
    if (const TPswFields* names = NamedFields(item))
        for (const TPswField& field : *names)
            seed = Combine(seed, qHash(field.Name));
    return seed;
}

} // namespace

QString FoldSearchText(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    FoldInto(text, reinterpret_cast<char16_t*>(folded.data()));
    return folded;
}

bool IsFoldedNeedle(QStringView folded) noexcept
{
    for (const QChar c : folded)
        if (c.unicode() == 0 || c.isSurrogate())
            return false;
    return !folded.isEmpty();
}

void TSearchTexts::Reset(const TPassFile* database, std::uint64_t changeCount)
{
    m_index.clear();
    m_records.clear();
    m_blocks.clear();
    m_last = 0;
    m_firstWalk = true;
    ++m_generation;
    m_database = database;
    m_changeCount = changeCount;
}

void TSearchTexts::Begin(const TPassFile* database, std::uint64_t changeCount)
{
    if (database != m_database)
        Reset(database, changeCount);
    m_changeCount = changeCount;
}

char16_t* TSearchTexts::Room(std::size_t units)
{
    // Small for a small database; each next block twice the one before up to 16 MiB, so that a large
    // database's copies are a few blocks, large enough to take huge pages.
    constexpr std::size_t kFirstBlockBytes = std::size_t(1) << 20;
    constexpr std::size_t kDoublings = 4;
    const std::size_t bytes = units * sizeof(char16_t);
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < bytes) {
        const std::size_t blockBytes = kFirstBlockBytes << std::min(m_blocks.size(), kDoublings);
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(bytes, blockBytes));
    }
    // Within the capacity: the block does not move.
    return reinterpret_cast<char16_t*>(m_blocks.back().append_space(bytes));
}

void TSearchTexts::Commit(const char16_t* end) noexcept
{
    SecureBytes& block = m_blocks.back();
    block.commit_append(std::size_t(reinterpret_cast<const std::uint8_t*>(end) - (block.data() + block.size())));
}

namespace {

// Writes the folded text and its closing zero unit at out, and moves out past them.
void AppendFolded(QStringView text, char16_t*& out) noexcept
{
    FoldInto(text, out);
    out += text.size();
    *out++ = 0;
}

// The same for a text stored under the string cipher, deciphered straight into place.
void AppendUnprotected(QStringView stored, char16_t*& out)
{
    const std::size_t units = UnprotectStringInto(stored, out);
    AppendFolded(QStringView(out, qsizetype(units)), out);
}

// A text read as a string of its own, wiped once copied.
void AppendAndWipe(QString text, char16_t*& out) noexcept
{
    AppendFolded(text, out);
    if (!text.isEmpty())
        OPENSSL_cleanse(text.data(), std::size_t(text.size()) * sizeof(QChar));
}

} // namespace

void TSearchTexts::TakePlain(TRecord& record)
{
    const TInfo2Item& item = *record.Item;
    record.Sources = SourcesOf(item);
    record.Shape = ShapeOf(item);
    record.FieldNames = FieldNamesOf(item);
    record.Checked = m_changeCount;
    record.Secret = nullptr;
    const QStringView plain[] = {item.ID, item.Category, item.Tags};
    std::size_t units = 0;
    for (const QStringView text : plain)
        units += std::size_t(text.size()) + 1;
    char16_t* out = Room(units);
    record.Plain = out;
    for (const QStringView text : plain)
        AppendFolded(text, out);
    record.PlainLength = std::size_t(out - record.Plain);
    Commit(out);
}

void TSearchTexts::TakeSecret(TRecord& record)
{
    const TInfo2Item& item = *record.Item;
    // A link's user name and fields are its master's: read through the item, as the search does.
    QString linkLogin = item.IsLink ? item.GetLogin() : QString();
    const TPswFields* names = NamedFields(item);
    const TPswField* value = InformationField(item);
    QString linkValue = item.IsLink && value ? value->GetValue() : QString();
    std::size_t units = (item.IsLink ? std::size_t(linkLogin.size()) + 1 : UnprotectedRoom(item.Login) + 1) +
                        UnprotectedRoom(item.URL) + 1 + UnprotectedRoom(item.Comment) + 1;
    if (value)
        units += (item.IsLink ? std::size_t(linkValue.size()) : UnprotectedRoom(value->Value)) + 1;
    if (names)
        for (const TPswField& field : *names)
            units += std::size_t(field.Name.size()) + 1;
    char16_t* const start = Room(units);
    char16_t* out = start;
    // What is written belongs to the block, to be wiped with it, also when a text cannot be read.
    struct TCommit
    {
        TSearchTexts& Texts;
        char16_t*& End;
        ~TCommit() { Texts.Commit(End); }
    } commit{*this, out};
    if (item.IsLink)
        AppendAndWipe(std::move(linkLogin), out);
    else
        AppendUnprotected(item.Login, out);
    AppendUnprotected(item.URL, out);
    AppendUnprotected(item.Comment, out);
    if (value) {
        // An information entry's text is under the string cipher, never an entry's own key.
        if (item.IsLink)
            AppendAndWipe(std::move(linkValue), out);
        else
            AppendUnprotected(value->Value, out);
    }
    if (names)
        for (const TPswField& field : *names)
            AppendFolded(field.Name, out);
    record.Secret = start;
    record.SecretLength = std::size_t(out - start);
}

TSearchTexts::TRecord& TSearchTexts::RecordOf(const TInfo2Item& item)
{
    std::size_t at = m_last;
    if (at < m_records.size() && m_records[at].Item == &item) {
        // Another term asking about the same item.
    } else if (at + 1 < m_records.size() && m_records[at + 1].Item == &item) {
        ++at;
    } else if (!m_records.empty() && m_records[0].Item == &item) {
        // The next keystroke's walk.
        at = 0;
        m_firstWalk = false;
    } else if (m_firstWalk) {
        // The first walk meets each item once.
        at = m_records.size();
        m_records.push_back({&item});
    } else {
        if (m_index.size() != m_records.size())
            for (std::size_t k = 0; k < m_records.size(); ++k)
                m_index.emplace(m_records[k].Item, k);
        const auto [found, added] = m_index.emplace(&item, m_records.size());
        if (added)
            m_records.push_back({&item});
        at = found->second;
    }
    m_last = at;
    TRecord& record = m_records[at];
    if (!IsFresh(record))
        TakePlain(record);
    return record;
}

bool TSearchTexts::IsFresh(TRecord& record) const
{
    const TInfo2Item& item = *record.Item;
    if (!record.Plain || !SameSources(record.Sources, item) || record.Shape != ShapeOf(item))
        return false;
    if (record.Checked != m_changeCount) {
        // A change elsewhere can rename a field in place or change a link's master.
        if (item.IsLink || record.FieldNames != FieldNamesOf(item))
            return false;
        record.Checked = m_changeCount;
    }
    return true;
}

void TSearchTexts::Prepare(const TInfo2Item& item)
{
    TRecord& record = RecordOf(item);
    if (!record.Secret)
        TakeSecret(record);
}

bool TSearchTexts::Contains(const TInfo2Item& item, QStringView foldedNeedle)
{
    TRecord& record = RecordOf(item);
    const auto* needle = reinterpret_cast<const char16_t*>(foldedNeedle.utf16());
    const auto units = std::size_t(foldedNeedle.size());
    if (Holds(record.Plain, record.PlainLength, needle, units))
        return true;
    // Deciphered only when first needed: a title that answers spares it.
    if (!record.Secret)
        TakeSecret(record);
    return Holds(record.Secret, record.SecretLength, needle, units);
}

} // namespace sv
