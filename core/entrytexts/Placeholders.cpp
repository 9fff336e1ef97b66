/*
 * Expands tags in a text with values from an entry. The tags are collected into an ordered list,
 * and a single left-to-right scan of the source copies plain stretches and replaces each match.
 * Values are fetched only on a match, and optionally encoded.
 */
#include "core/entrytexts/Placeholders.h"

#include "core/crypto/Wipe.h"
#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"

#include <functional>
#include <vector>

namespace sv {
namespace {

struct TPlaceholder
{
    QString Tag;
    std::function<QString()> Value; // read only when the tag is met, so untouched secrets stay protected
};

// The closures refer to the entry and its fields, so the list is usable only while the entry lives
// unchanged.
std::vector<TPlaceholder> PlaceholdersOf(const TInfo2Item& entry)
{
    std::vector<TPlaceholder> placeholders{
        {QStringLiteral("<USER>"), [&entry] { return entry.GetLogin(); }},
        {QStringLiteral("<PASS>"), [&entry] { return entry.GetPass(); }},
    };
    for (const TPswField& field : entry.GetFields())
        placeholders.push_back({u'<' + field.Name + u'>', [&field] { return field.GetValue(); }});
    return placeholders;
}

const TPlaceholder* MatchAt(const std::vector<TPlaceholder>& placeholders, QStringView text)
{
    // The first match wins, so a field named "pass" is never reached: the built-in tag stands
    // before it.
    for (const TPlaceholder& placeholder : placeholders)
        if (text.startsWith(placeholder.Tag, Qt::CaseInsensitive))
            return &placeholder;
    return nullptr;
}

} // namespace

QString ExpandPlaceholders(const QString& text, const TInfo2Item& entry)
{
    return ExpandPlaceholders(text, entry, {});
}

bool ContainsPasswordPlaceholder(const QString& text)
{
    return text.contains(QStringLiteral("<PASS>"), Qt::CaseInsensitive);
}

QString ExpandPlaceholders(const QString& text, const TInfo2Item& entry,
                           const std::function<QString(const QString&)>& encode)
{
    if (!text.contains(u'<'))
        return text;
    const std::vector<TPlaceholder> placeholders = PlaceholdersOf(entry);
    const QStringView source = text;
    QString result;
    qsizetype copied = 0;
    for (qsizetype at = source.indexOf(u'<'); at >= 0; at = source.indexOf(u'<', at)) {
        const TPlaceholder* match = MatchAt(placeholders, source.sliced(at));
        if (!match) {
            // This bracket starts no known tag. Since copied stays put, it goes out later as
            // ordinary text.
            ++at;
            continue;
        }
        result += source.sliced(copied, at - copied);
        QString value = match->Value();
        if (encode) {
            QString encoded = encode(value);
            result += encoded;
            WipeString(encoded);
        } else {
            result += value;
        }
        WipeString(value);
        // For "a<USER>b" the match is at 1: "a" has been copied, at and copied become 7, and "b"
        // follows as the tail. The scan continues in the source, not in the inserted value.
        at += match->Tag.size();
        copied = at;
    }
    result += source.sliced(copied);
    return result;
}

QString ExpandURLPlaceholders(const TInfo2Item& entry, const QString& text)
{
    if (!text.isEmpty())
        return ExpandPlaceholders(text, entry);
    // Tags inside the entry's own address are expanded too, without encoding.
    return ExpandPlaceholders(entry.GetURL(), entry);
}

} // namespace sv
