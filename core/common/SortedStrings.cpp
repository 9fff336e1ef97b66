/*
 * Keeps a string list in order by finding each string's place with a binary search. Adding and
 * looking up share Find, so both depend on the list staying sorted under the same comparison;
 * replacing the content adds the strings one at a time for that reason.
 */
#include "core/common/SortedStrings.h"

#include "core/common/Text.h"

namespace sv {
namespace {

int CompareIgnoringCase(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a.toLower(), b.toLower());
}

} // namespace

qsizetype TSortedStrings::Find(const QString& text, bool& found) const
{
    qsizetype low = 0;
    qsizetype high = m_items.size();
    found = false;
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        const int order = CompareIgnoringCase(m_items[middle], text);
        if (order < 0) {
            low = middle + 1;
        } else {
            // An equal item also moves high, so the search ends at the first item not below text:
            // in alpha, Beta, gamma, looking for BETA gives 1, and for delta 2, where it can be
            // inserted.
            high = middle;
        }
    }
    found = low < m_items.size() && CompareIgnoringCase(m_items[low], text) == 0;
    return low;
}

qsizetype TSortedStrings::Add(const QString& text)
{
    bool found = false;
    const qsizetype at = Find(text, found);
    if (!found)
        m_items.insert(at, text);
    return at;
}

qsizetype TSortedStrings::IndexOf(const QString& text) const
{
    bool found = false;
    const qsizetype at = Find(text, found);
    return found ? at : -1;
}

void TSortedStrings::Assign(const QStringList& items)
{
    m_items.clear();
    for (const QString& item : items)
        Add(item);
}

QString TSortedStrings::Text() const
{
    return JoinLines(m_items);
}

void TSortedStrings::SetText(QStringView text)
{
    Assign(SplitLines(text));
}

} // namespace sv
