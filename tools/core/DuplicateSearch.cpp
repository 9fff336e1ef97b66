#include "tools/core/DuplicateSearch.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "services/export/TreeCsv.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/texts/EntryTexts.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace sv {
namespace {

QString DupText(const char* text)
{
    return QCoreApplication::translate("TfrmSearhDuplicates", text);
}

bool CollectCandidates(const TInfo2Items& items, bool hideExpired, const TDuplicateProgress& progress,
                       std::vector<TInfo2Item*>& out)
{
    for (TInfo2Item& item : items) {
        if (progress && !progress(0, 0))
            return false;
        if (item.IsGroup) {
            if (!CollectCandidates(item.SubItems(), hideExpired, progress, out))
                return false;
            continue;
        }
        if (!item.CanReadPass() || (hideExpired && item.IsExpired()))
            continue;
        out.push_back(&item);
    }
    return true;
}

// The stored, protected values the criteria compare.
struct TDupValues
{
    QString userName;
    QString password;
    QString url;
};

TDupValues StoredValues(const TInfo2Item& entry)
{
    return {entry.Login, entry.GetReadablePassword(), entry.URL};
}

// How many candidates ahead the walks over all of them ask for their memory: a large database does not
// fit in the cache, and waiting for each entry and string in turn costs more than the work on them.
constexpr std::size_t kPrefetchAhead = 8;

void PrefetchText(const QString& text)
{
    __builtin_prefetch(text.constData());
}

// The candidates that share a value, as chains in ascending order: next[i] is the next later candidate
// with i's value (-1 at the end), and head[i] tells whether i is the first one. Only the first member's
// round takes the chain's partners, because that round groups every later member.
struct TDupChains
{
    std::vector<int> next;
    std::vector<bool> head;
};

// Chains the candidates whose hash is set; same(a, b) decides the equality of two with equal hashes. An
// open-addressing table of the chains' first members, with the candidates' hashes beside it, keeps the
// index small and flat, so that large databases stay in the cache instead of a node and a string per value.
template <typename Same>
TDupChains ChainEqualValues(const std::vector<std::size_t>& hashes, const std::vector<bool>& present, Same same)
{
    const int count = int(hashes.size());
    TDupChains chains{std::vector<int>(hashes.size(), -1), std::vector<bool>(hashes.size(), false)};
    std::size_t size = 16;
    while (size < hashes.size() * 2)
        size *= 2;
    const std::size_t mask = size - 1;
    std::vector<int> table(size, -1);
    std::vector<int> tail(hashes.size(), -1);
    for (int i = 0; i < count; ++i) {
        if (!present[i])
            continue;
        for (std::size_t slot = hashes[i] & mask;; slot = (slot + 1) & mask) {
            const int first = table[slot];
            if (first < 0) {
                table[slot] = i;
                chains.head[i] = true;
                tail[i] = i;
                break;
            }
            if (hashes[first] == hashes[i] && same(first, i)) {
                chains.next[tail[first]] = i;
                tail[first] = i;
                break;
            }
        }
    }
    return chains;
}

void AppendPartners(const TDupChains& chains, int index, std::vector<int>& out)
{
    if (!chains.head[index])
        return;
    for (int j = chains.next[index]; j >= 0; j = chains.next[j])
        out.push_back(j);
}

// The chains of one stored value of every candidate; an empty value is in none.
TDupChains ChainValue(const std::vector<TDupValues>& values, QString TDupValues::*field)
{
    std::vector<std::size_t> hashes(values.size());
    std::vector<bool> present(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i + kPrefetchAhead < values.size())
            PrefetchText(values[i + kPrefetchAhead].*field);
        present[i] = !(values[i].*field).isEmpty();
        hashes[i] = present[i] ? qHash(values[i].*field) : 0;
    }
    return ChainEqualValues(hashes, present, [&](int a, int b) { return values[a].*field == values[b].*field; });
}

// The chains of all ticked values together; a candidate with one of them empty is in none.
TDupChains ChainAllValues(const std::vector<TDupValues>& values, const TDuplicateCriteria& criteria)
{
    std::vector<QString TDupValues::*> fields;
    if (criteria.userName)
        fields.push_back(&TDupValues::userName);
    if (criteria.password)
        fields.push_back(&TDupValues::password);
    if (criteria.url)
        fields.push_back(&TDupValues::url);
    std::vector<std::size_t> hashes(values.size());
    std::vector<bool> present(values.size(), true);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i + kPrefetchAhead < values.size())
            for (QString TDupValues::*field : fields)
                PrefetchText(values[i + kPrefetchAhead].*field);
        std::size_t hash = 0;
        for (QString TDupValues::*field : fields) {
            if ((values[i].*field).isEmpty()) {
                present[i] = false;
                break;
            }
            hash = hash * 1000003u ^ qHash(values[i].*field);
        }
        hashes[i] = hash;
    }
    return ChainEqualValues(hashes, present, [&](int a, int b) {
        return std::all_of(fields.begin(), fields.end(),
                           [&](QString TDupValues::*field) { return values[a].*field == values[b].*field; });
    });
}

class TKeyTexts
{
public:
    explicit TKeyTexts(const TDuplicateCriteria& criteria) : m_criteria(criteria) {}

    QString KeyText(const TInfo2Item& entry, const TDupValues& values)
    {
        QString text;
        if (m_criteria.userName)
            text += DupText("Username:") + QLatin1Char(' ') + entry.GetLogin() + QLatin1String(" / ");
        if (m_criteria.password) {
            auto number = m_passwords.find(values.password);
            if (number == m_passwords.end())
                number = m_passwords.insert(values.password, int(m_passwords.size()) + 1);
            text += DupText("Password #") + QString::number(*number) + QLatin1String(" / ");
        }
        if (m_criteria.url)
            text += DupText("URL:") + QLatin1Char(' ') + entry.GetURL() + QLatin1String(" / ");
        text = text.trimmed();
        if (text.size() > 2)
            text.chop(2);
        return text;
    }

private:
    TDuplicateCriteria m_criteria;
    QHash<QString, int> m_passwords;
};

} // namespace

std::vector<TInfo2Item*> DuplicateCandidates(const TInfo2Items& root, bool hideExpired,
                                             const TDuplicateProgress& progress)
{
    std::vector<TInfo2Item*> candidates;
    CollectCandidates(root, hideExpired, progress, candidates);
    return candidates;
}

std::vector<TDuplicateGroup> FindDuplicates(std::span<TInfo2Item* const> candidates, const TDuplicateCriteria& criteria,
                                            const TDuplicateProgress& progress)
{
    std::vector<TDuplicateGroup> groups;
    if (!criteria.Any())
        return groups;
    const int count = int(candidates.size());
    std::vector<TDupValues> values;
    values.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i + 2 * kPrefetchAhead < candidates.size())
            __builtin_prefetch(&candidates[i + 2 * kPrefetchAhead]->Login);
        if (i + kPrefetchAhead < candidates.size()) {
            const TInfo2Item& ahead = *candidates[i + kPrefetchAhead];
            PrefetchText(ahead.Login);
            PrefetchText(ahead.Pass);
            PrefetchText(ahead.URL);
        }
        values.push_back(StoredValues(*candidates[i]));
    }

    // AND: one chaining of all ticked values together; OR: one per ticked value.
    std::vector<TDupChains> chainings;
    if (criteria.useAnd) {
        chainings.push_back(ChainAllValues(values, criteria));
    } else {
        for (auto [ticked, field] :
             {std::pair{criteria.userName, &TDupValues::userName}, std::pair{criteria.password, &TDupValues::password},
              std::pair{criteria.url, &TDupValues::url}})
            if (ticked)
                chainings.push_back(ChainValue(values, field));
    }

    std::vector<bool> grouped(candidates.size(), false);
    QHash<QString, int> groupByHeader;
    TKeyTexts keys(criteria);
    std::vector<int> partners;
    for (int i = 0; i < count; ++i) {
        if (progress && !progress(i + 1, count))
            break;
        partners.clear();
        for (const TDupChains& chains : chainings)
            AppendPartners(chains, i, partners);
        if (chainings.size() > 1) {
            std::sort(partners.begin(), partners.end());
            partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
        }
        TDuplicateGroup* group = nullptr;
        bool shown = false;
        for (int j : partners) {
            if (grouped[j])
                continue;
            if (!group) {
                const QString header = keys.KeyText(*candidates[i], values[i]);
                auto found = groupByHeader.find(header);
                if (found == groupByHeader.end()) {
                    found = groupByHeader.insert(header, int(groups.size()));
                    groups.push_back({header, {}});
                }
                group = &groups[*found];
            }
            if (!shown) {
                group->rows.push_back(candidates[i]);
                grouped[i] = true;
                shown = true;
            }
            grouped[j] = true;
            group->rows.push_back(candidates[j]);
        }
    }
    return groups;
}

QStringList DuplicateColumnCaptions()
{
    return {DupText("Description"), DupText("Type"),    DupText("User name"),     DupText("URL"),
            DupText("Created"),     DupText("Expires"), DupText("Last Accessed"), DupText("Frequency of Use"),
            DupText("Attachments")};
}

QStringList DuplicateRowTexts(const TInfo2Item& entry)
{
    const qint64 attached = entry.Attachments().TotalSize();
    return {entry.ID,
            ItemTypeToStr(entry),
            entry.GetLogin(),
            entry.GetURL(),
            DateTimeToDisplayStr(entry.CDate()),
            ExpiryDateToStr(entry),
            DateTimeToDisplayStr(entry.LastAccessed),
            UsageFrequencyToStr(entry.UsageFrequency()),
            attached > 0 ? BytesToString(attached) : QString()};
}

QByteArray DuplicateListCsv(const std::vector<QStringList>& rows)
{
    QString text = DelimitedText(DuplicateColumnCaptions()) + QLatin1String("\r\n");
    for (const QStringList& row : rows)
        text += DelimitedText(row) + QLatin1String("\r\n");
    return text.toUtf8();
}

} // namespace sv
