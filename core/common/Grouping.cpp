/*
 * Strips blanks and regroups by four, so text that is already grouped keeps its form.
 */
#include "core/common/Grouping.h"

namespace sv {
namespace {

constexpr qsizetype kGroupSize = 4;

QString GroupByFour(QStringView text, qsizetype maxLength)
{
    QString compact = text.toString();
    compact.remove(u' ');
    if (compact.size() > maxLength)
        return compact;
    QString grouped;
    grouped.reserve(compact.size() + compact.size() / kGroupSize);
    for (qsizetype i = 0; i < compact.size(); ++i) {
        // The blank goes in front of positions 4, 8 and so on, hence none at the end: "12345678"
        // becomes "1234 5678".
        if (i > 0 && i % kGroupSize == 0)
            grouped += u' ';
        grouped += compact[i];
    }
    return grouped;
}

} // namespace

QString FormatCardNumber(QStringView text)
{
    return GroupByFour(text, 19);
}

QString FormatIBAN(QStringView text)
{
    return GroupByFour(text, 34);
}

} // namespace sv
