#include "tools/core/DuplicateSearch.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "services/export/TreeCsv.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/texts/EntryTexts.h"
#include "tools/core/EqualClasses.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <list>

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

// How many candidates ahead the walk over them asks for their memory: a large database does not fit in the
// cache, and waiting for each entry and string in turn costs more than the work on them.
constexpr std::size_t kPrefetchAhead = 8;

void PrefetchText(QStringView text)
{
    __builtin_prefetch(text.data());
}

// The parts of an entry that reading its values touches: the stored values and the link flag.
void PrefetchEntry(const TInfo2Item& entry)
{
    __builtin_prefetch(&entry.Login);
    __builtin_prefetch(&entry.IsLink);
}

// One stored, protected value of every candidate, read once: the texts as views into the entries (or into the
// copies of the readable passwords), their hashes and whether they are there at all.
struct TDupField
{
    std::vector<QStringView> texts;
    std::vector<std::uint64_t> hashes;
    std::vector<bool> present;
};

// The ticked values of every candidate, in the order user name, password, URL.
struct TDupValues
{
    // The links' passwords, read from their masters; a list, so that the views into them stay valid.
    std::list<QString> passwords;
    std::vector<TDupField> fields;
    int passwordField = -1;
};

// Reads the ticked values in one walk over the entries, asking ahead for the memory of the ones to come.
TDupValues ReadValues(std::span<TInfo2Item* const> candidates, const TDuplicateCriteria& criteria)
{
    const std::size_t count = candidates.size();
    TDupValues values;
    enum TValue { UserName, Password, Url };
    std::vector<TValue> read;
    for (auto [ticked, value] :
         {std::pair{criteria.userName, UserName}, std::pair{criteria.password, Password}, std::pair{criteria.url, Url}})
        if (ticked) {
            if (value == Password)
                values.passwordField = int(read.size());
            read.push_back(value);
            values.fields.push_back(
                {std::vector<QStringView>(count), std::vector<std::uint64_t>(count), std::vector<bool>(count)});
        }
    // First the texts from the entries, then their hashes from the flat views: each walk knows the addresses it
    // will need ahead without waiting for memory.
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count)
            PrefetchEntry(*candidates[i + kPrefetchAhead]);
        const TInfo2Item& entry = *candidates[i];
        for (std::size_t f = 0; f < read.size(); ++f) {
            QStringView& text = values.fields[f].texts[i];
            switch (read[f]) {
            case UserName:
                text = entry.Login;
                break;
            case Password:
                // A candidate's own password may be read; a link's is its master's.
                if (entry.IsLink) {
                    values.passwords.push_back(entry.GetReadablePassword());
                    text = values.passwords.back();
                } else {
                    text = entry.Pass;
                }
                break;
            case Url:
                text = entry.URL;
                break;
            }
        }
    }
    for (TDupField& field : values.fields)
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kPrefetchAhead < count)
                PrefetchText(field.texts[i + kPrefetchAhead]);
            const QStringView text = field.texts[i];
            field.present[i] = !text.isEmpty();
            field.hashes[i] = text.isEmpty() ? 0 : qHash(text);
        }
    return values;
}

// The classes of candidates whose values of all the given fields are equal; a candidate with one of them empty
// is in none.
std::vector<int> ClassesOf(const std::vector<const TDupField*>& fields)
{
    const std::size_t count = fields.front()->hashes.size();
    std::vector<std::uint64_t> combined;
    std::vector<bool> allPresent;
    if (fields.size() > 1) {
        combined.assign(count, 0);
        allPresent.assign(count, true);
        for (std::size_t i = 0; i < count; ++i)
            for (const TDupField* field : fields) {
                allPresent[i] = allPresent[i] && field->present[i];
                combined[i] = (combined[i] ^ field->hashes[i]) * 0x9E3779B97F4A7C15u;
            }
    }
    const std::vector<std::uint64_t>& hashes = fields.size() > 1 ? combined : fields.front()->hashes;
    const std::vector<bool>& present = fields.size() > 1 ? allPresent : fields.front()->present;
    return EqualClasses(
        hashes, present,
        [&fields](int a, int b) {
            return std::all_of(fields.begin(), fields.end(), [a, b](const TDupField* field) {
                return field->texts[std::size_t(a)] == field->texts[std::size_t(b)];
            });
        },
        [&fields](int a, int b) {
            for (const TDupField* field : fields) {
                PrefetchText(field->texts[std::size_t(a)]);
                PrefetchText(field->texts[std::size_t(b)]);
            }
        });
}

// The later members of each class, the classes one after the other in the order of their first members, so
// that the rounds read them in one sweep: first member i's partners are members[begin[i]] up to
// members[begin[i + 1]] - 1, in ascending order. Only the first member's round takes the class's partners,
// because that round groups every later member.
struct TDupPartners
{
    std::vector<int> begin;
    std::vector<int> members;

    std::span<const int> Of(int index) const
    {
        return std::span<const int>(members).subspan(
            std::size_t(begin[std::size_t(index)]),
            std::size_t(begin[std::size_t(index) + 1] - begin[std::size_t(index)]));
    }
};

TDupPartners PartnersOf(const std::vector<int>& classes)
{
    const std::size_t count = classes.size();
    TDupPartners partners{std::vector<int>(count + 1, 0), {}};
    for (std::size_t i = 0; i < count; ++i)
        if (classes[i] != kNoClass && std::size_t(classes[i]) != i)
            ++partners.begin[std::size_t(classes[i]) + 1];
    for (std::size_t i = 0; i < count; ++i)
        partners.begin[i + 1] += partners.begin[i];
    partners.members.resize(std::size_t(partners.begin[count]));
    std::vector<int> filled(partners.begin.begin(), partners.begin.end() - 1);
    for (std::size_t i = 0; i < count; ++i)
        if (classes[i] != kNoClass && std::size_t(classes[i]) != i)
            partners.members[std::size_t(filled[std::size_t(classes[i])]++)] = int(i);
    return partners;
}

class TKeyTexts
{
public:
    // passwordClasses: the classes of the candidates' passwords, when known; else the passwords are told apart
    // by their texts.
    TKeyTexts(const TDuplicateCriteria& criteria, const TDupValues& values, const std::vector<int>* passwordClasses)
        : m_criteria(criteria), m_values(values), m_passwordClasses(passwordClasses),
          m_passwordNumbers(passwordClasses ? passwordClasses->size() : 0, 0),
          m_user(DupText("Username:") + QLatin1Char(' ')), m_password(DupText("Password #")),
          m_url(DupText("URL:") + QLatin1Char(' '))
    {
    }

    QString KeyText(const TInfo2Item& entry, int index)
    {
        QString text;
        if (m_criteria.userName)
            text += m_user + entry.GetLogin() + QLatin1String(" / ");
        if (m_criteria.password)
            text += m_password + QString::number(PasswordNumber(index)) + QLatin1String(" / ");
        if (m_criteria.url)
            text += m_url + entry.GetURL() + QLatin1String(" / ");
        text = text.trimmed();
        if (text.size() > 2)
            text.chop(2);
        return text;
    }

private:
    // The distinct passwords numbered in the order they first appear in a key text.
    int PasswordNumber(int index)
    {
        const QStringView password = m_values.fields[std::size_t(m_values.passwordField)].texts[std::size_t(index)];
        const int first = m_passwordClasses ? (*m_passwordClasses)[std::size_t(index)] : kNoClass;
        int& number = first != kNoClass ? m_passwordNumbers[std::size_t(first)] : m_numberByText[password];
        if (number == 0)
            number = ++m_numbered;
        return number;
    }

    TDuplicateCriteria m_criteria;
    const TDupValues& m_values;
    const std::vector<int>* m_passwordClasses;
    std::vector<int> m_passwordNumbers;
    QHash<QStringView, int> m_numberByText;
    int m_numbered = 0;
    QString m_user;
    QString m_password;
    QString m_url;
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
    const TDupValues values = ReadValues(candidates, criteria);

    // AND: the classes of all ticked values together; OR: those of each ticked value.
    std::vector<TDupPartners> chainings;
    std::vector<int> passwordClasses;
    if (criteria.useAnd) {
        std::vector<const TDupField*> fields;
        for (const TDupField& field : values.fields)
            fields.push_back(&field);
        chainings.push_back(PartnersOf(ClassesOf(fields)));
    } else {
        for (std::size_t f = 0; f < values.fields.size(); ++f) {
            std::vector<int> classes = ClassesOf({&values.fields[f]});
            chainings.push_back(PartnersOf(classes));
            if (int(f) == values.passwordField)
                passwordClasses = std::move(classes);
        }
    }

    // The rounds that may find partners, so that the memory of their entries' key texts is asked for ahead.
    const auto mayGroup = [&chainings](std::size_t i) {
        return std::any_of(chainings.begin(), chainings.end(),
                           [i](const TDupPartners& chains) { return !chains.Of(int(i)).empty(); });
    };
    std::vector<bool> grouped(candidates.size(), false);
    QHash<QString, int> groupByHeader;
    TKeyTexts keys(criteria, values, passwordClasses.empty() ? nullptr : &passwordClasses);
    std::vector<int> partners;
    for (int i = 0; i < count; ++i) {
        if (progress && !progress(i + 1, count))
            break;
        if (const std::size_t ahead = std::size_t(i) + 2 * kPrefetchAhead; ahead < candidates.size() && mayGroup(ahead))
            PrefetchEntry(*candidates[ahead]);
        if (const std::size_t ahead = std::size_t(i) + kPrefetchAhead; ahead < candidates.size() && mayGroup(ahead)) {
            PrefetchText(candidates[ahead]->Login);
            PrefetchText(candidates[ahead]->URL);
        }
        partners.clear();
        for (const TDupPartners& chains : chainings) {
            const std::span<const int> later = chains.Of(i);
            partners.insert(partners.end(), later.begin(), later.end());
        }
        if (chainings.size() > 1) {
            std::sort(partners.begin(), partners.end());
            partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
        }
        TDuplicateGroup* group = nullptr;
        bool shown = false;
        for (int j : partners) {
            if (grouped[std::size_t(j)])
                continue;
            if (!group) {
                const QString header = keys.KeyText(*candidates[std::size_t(i)], i);
                auto found = groupByHeader.find(header);
                if (found == groupByHeader.end()) {
                    found = groupByHeader.insert(header, int(groups.size()));
                    groups.push_back({header, {}});
                }
                group = &groups[std::size_t(*found)];
            }
            if (!shown) {
                group->rows.push_back(candidates[std::size_t(i)]);
                grouped[std::size_t(i)] = true;
                shown = true;
            }
            grouped[std::size_t(j)] = true;
            group->rows.push_back(candidates[std::size_t(j)]);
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
