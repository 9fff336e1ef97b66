/*
 * Picks the entries whose passwords are to be checked, turns each into a scored row and orders and
 * draws those rows. CollectQualifyingEntries walks the item tree and gathers plain pointers, which
 * the rows keep, so the items must outlive both.
 */
#include "tools/core/SecurityCheckRows.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"

#include <algorithm>
#include <cmath>

namespace sv {

bool QualifiesForSecurityCheck(const TInfo2Item& item, bool excludeExpired)
{
    if (item.IsGroup || !item.CanReadPass())
        return false;
    if (item.InfoClass() != icPassword && item.InfoClass() != icCustom)
        return false;
    if (!item.HasPass())
        return false;
    return !(excludeExpired && item.IsExpired());
}

void CollectQualifyingEntries(const TInfo2Items& items, bool excludeExpired, std::vector<TInfo2Item*>& entries)
{
    for (qsizetype i = 0; i < items.Count(); ++i) {
        TInfo2Item* item = items[i];
        if (item->IsGroup)
            CollectQualifyingEntries(item->SubItems(), excludeExpired, entries);
        else if (QualifiesForSecurityCheck(*item, excludeExpired))
            entries.push_back(item);
    }
}

TSecurityCheckRow ScoreSecurityCheckRow(TInfo2Item& entry, IPasswordTools& tools, std::optional<int> breaches)
{
    // The local text is overwritten with zeros once its estimate and length have been taken.
    QString password = entry.GetPass();
    const TPasswordQuality quality = tools.EstimatePasswordQuality(password);
    TSecurityCheckRow row;
    row.Entry = &entry;
    row.Bits = int(std::nearbyint(quality.EntropyBits));
    row.Quality = quality.Score;
    row.Share = quality.DictionaryShare;
    row.Strength = quality.Strength;
    row.Length = int(password.size());
    password.fill(QChar(0));
    // A failed lookup stays at -1 and leaves the quality alone; only a positive count lowers it to
    // 1, which IsVulnerableQuality accepts.
    row.Breaches = breaches.value_or(0);
    if (row.Breaches > 0)
        row.Quality = 1;
    return row;
}

int SecurityCheckBarFill(int quality, int width)
{
    if (width <= 0)
        return 0;
    // The product is taken in 64 bits so it cannot overflow; quality 50 in a width of 7 fills 350
    // / 100 = 3.
    return std::clamp(int(qint64(quality) * width / 100), 0, width);
}

namespace {

int Sign(qint64 difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

int StrengthNumber(const TSecurityCheckRow& row)
{
    return row.Strength ? int(*row.Strength) : -1;
}

} // namespace

int CompareSecurityCheckRows(const TSecurityCheckRow& a, const TSecurityCheckRow& b, int column)
{
    switch (column) {
    case 0:
        // Widening before the subtraction keeps far-apart values from overflowing.
        return Sign(qint64(a.Entry->Importance) - b.Entry->Importance);
    case 1:
        return Sign(a.Entry->ID.compare(b.Entry->ID, Qt::CaseSensitive));
    case 2:
        return Sign(qint64(a.Bits) - b.Bits);
    case 3:
        // Shares less than half a point apart compare as equal.
        return Sign(std::llround(a.Share - b.Share));
    case 4:
        return Sign(qint64(a.Breaches) - b.Breaches);
    case 5:
        return Sign(qint64(a.Quality) - b.Quality);
    case 6:
        // The operands are swapped, so higher strength numbers come first and rows without a
        // strength, numbered -1, last.
        return Sign(qint64(StrengthNumber(b)) - StrengthNumber(a));
    case 7:
        return Sign(qint64(b.Length) - a.Length);
    default:
        return 0;
    }
}

} // namespace sv
