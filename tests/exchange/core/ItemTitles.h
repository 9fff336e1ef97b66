#pragma once

#include "core/model/Info2Items.h"

#include <QStringList>

namespace sv::test {

// The titles of one level, in order.
inline QStringList ItemTitles(const TInfo2Items& items)
{
    QStringList titles;
    for (const TInfo2Item& item : items)
        titles.append(item.ID);
    return titles;
}

} // namespace sv::test
