#include "view/search/SearchTexts.h"

#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"

#include <openssl/crypto.h>

#include <QChar>

#include <algorithm>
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

std::size_t Combine(std::size_t seed, std::size_t value) noexcept
{
    return seed ^ (value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
}

std::size_t Identity(std::size_t seed, const QString& text) noexcept
{
    return Combine(Combine(seed, reinterpret_cast<std::uintptr_t>(text.constData())), std::size_t(text.size()));
}

// Which stored texts the copy was taken from: a text set anew is another string.
std::size_t SourceSignature(const TInfo2Item& item) noexcept
{
    std::size_t seed =
        Combine(std::size_t(item.InfoClass()), std::size_t(item.IsGroup) | std::size_t(item.IsLink) << 1);
    for (const QString* text :
         {&item.ID, &item.Category, &item.Tags, &item.Login, &item.URL, &item.Comment, &item.LinkedItem})
        seed = Identity(seed, *text);
    const TPswFields& fields = item.OwnFields();
    seed = Combine(seed, reinterpret_cast<std::uintptr_t>(&fields));
    return Combine(seed, std::size_t(fields.Count()));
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
    m_database = database;
    m_changeCount = changeCount;
}

char16_t* TSearchTexts::Room(std::size_t units)
{
    constexpr std::size_t kBlockBytes = std::size_t(1) << 20;
    const std::size_t bytes = units * sizeof(char16_t);
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < bytes) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(bytes, kBlockBytes));
    }
    SecureBytes& block = m_blocks.back();
    auto* room = reinterpret_cast<char16_t*>(block.append_space(bytes));
    block.commit_append(bytes);
    return room;
}

void TSearchTexts::Take(TRecord& record)
{
    const TInfo2Item& item = *record.Item;
    // The texts the search looks in, in its order; the deciphered ones are wiped once copied.
    QString secrets[] = {item.GetLogin(), item.GetURL(), item.GetComment(), {}};
    const TPswFields* names = nullptr;
    if (!item.IsGroup) {
        const TInfoClass infoClass = item.InfoClass();
        if (infoClass == icPassword || infoClass == icCustom) {
            names = &item.GetFields();
        } else if (infoClass == icInformation) {
            const TPswFields& fields = item.GetFields();
            if (fields.Count() > 0)
                secrets[3] = fields[0]->GetValue();
        }
    }
    const QStringView plain[] = {item.ID, item.Category, item.Tags};
    std::size_t units = 0;
    for (const QStringView text : plain)
        units += std::size_t(text.size()) + 1;
    for (const QString& text : secrets)
        units += std::size_t(text.size()) + 1;
    if (names)
        for (const TPswField& field : *names)
            units += std::size_t(field.Name.size()) + 1;
    char16_t* out = Room(units);
    record.Texts = out;
    record.Length = units;
    const auto append = [&out](QStringView text) {
        FoldInto(text, out);
        out += text.size();
        *out++ = 0;
    };
    for (const QStringView text : plain)
        append(text);
    for (QString& text : secrets) {
        append(text);
        if (!text.isEmpty())
            OPENSSL_cleanse(text.data(), std::size_t(text.size()) * sizeof(QChar));
    }
    if (names)
        for (const TPswField& field : *names)
            append(field.Name);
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
    const std::size_t signature = SourceSignature(item);
    if (!record.Texts || record.Signature != signature) {
        Take(record);
        record.Signature = signature;
    }
    return record;
}

bool TSearchTexts::Contains(const TInfo2Item& item, QStringView foldedNeedle)
{
    const TRecord& record = RecordOf(item);
    return QStringView(record.Texts, qsizetype(record.Length)).contains(foldedNeedle, Qt::CaseSensitive);
}

} // namespace sv
