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

// The candidates that share one value, ascending; spent once the round of its first member has run,
// because that round groups every later member.
struct TDupBucket
{
    std::vector<int> members;
    bool spent = false;
};

class TDupIndex
{
public:
    void Reserve(int count) { m_buckets.reserve(count); }
    void Add(const QString& key, int index)
    {
        if (!key.isEmpty())
            m_buckets[key].members.push_back(index);
    }
    // The later members of the value's bucket, the first time it is asked for.
    void TakePartners(const QString& key, int index, std::vector<int>& out)
    {
        if (key.isEmpty())
            return;
        auto found = m_buckets.find(key);
        if (found == m_buckets.end() || found->spent)
            return;
        found->spent = true;
        for (int member : found->members)
            if (member > index)
                out.push_back(member);
    }

private:
    QHash<QString, TDupBucket> m_buckets;
};

// The values of all ticked criteria in one key, or none when one of them is empty.
QString CombinedKey(const TDupValues& values, const TDuplicateCriteria& criteria)
{
    QString key;
    const auto append = [&key](const QString& value) {
        key += QString::number(value.size()) + QLatin1Char(':') + value;
    };
    if (criteria.userName) {
        if (values.userName.isEmpty())
            return {};
        append(values.userName);
    }
    if (criteria.password) {
        if (values.password.isEmpty())
            return {};
        append(values.password);
    }
    if (criteria.url) {
        if (values.url.isEmpty())
            return {};
        append(values.url);
    }
    return key;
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
    for (const TInfo2Item* entry : candidates)
        values.push_back(StoredValues(*entry));

    // AND: one index of all ticked values together; OR: one per ticked value.
    TDupIndex combined, users, passwords, urls;
    if (criteria.useAnd)
        combined.Reserve(count);
    else
        for (auto [ticked, index] : {std::pair{criteria.userName, &users}, std::pair{criteria.password, &passwords},
                                     std::pair{criteria.url, &urls}})
            if (ticked)
                index->Reserve(count);
    for (int i = 0; i < count; ++i) {
        if (criteria.useAnd) {
            combined.Add(CombinedKey(values[i], criteria), i);
            continue;
        }
        if (criteria.userName)
            users.Add(values[i].userName, i);
        if (criteria.password)
            passwords.Add(values[i].password, i);
        if (criteria.url)
            urls.Add(values[i].url, i);
    }

    std::vector<bool> grouped(candidates.size(), false);
    QHash<QString, int> groupByHeader;
    TKeyTexts keys(criteria);
    std::vector<int> partners;
    for (int i = 0; i < count; ++i) {
        if (progress && !progress(i + 1, count))
            break;
        partners.clear();
        if (criteria.useAnd) {
            combined.TakePartners(CombinedKey(values[i], criteria), i, partners);
        } else {
            if (criteria.userName)
                users.TakePartners(values[i].userName, i, partners);
            if (criteria.password)
                passwords.TakePartners(values[i].password, i, partners);
            if (criteria.url)
                urls.TakePartners(values[i].url, i, partners);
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
