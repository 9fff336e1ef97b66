/*
 * Compares whole texts by Qt's Unicode case folding, not the system locale.
 */
#include "core/common/LocaleText.h"

namespace sv {

bool SameTextLocale(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace sv
