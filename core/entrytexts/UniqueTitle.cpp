#include "core/entrytexts/UniqueTitle.h"

#include "core/common/SortedStrings.h"
#include "core/model/Info2Items.h"

namespace sv {

QString MakeUniqueTitle(const TInfo2Items& items, const QString& title)
{
    TSortedStrings titles;
    for (const TInfo2Item& item : items)
        titles.Add(item.ID);
    if (titles.IndexOf(title) < 0)
        return title;
    // At most one number per item is taken, so the loop ends by the item count.
    for (qint64 n = 2;; ++n) {
        QString candidate = QStringLiteral("%1 (%2)").arg(title, QString::number(n));
        if (titles.IndexOf(candidate) < 0)
            return candidate;
    }
}

} // namespace sv
