#pragma once

#include "core/common/DateTimes.h"

#include <QStringView>

#include <cstdint>

namespace sv {

// "dd.mm.yyyy hh:mm:ss" read at fixed positions; the separators are not checked. A part that is
// not a number takes its smallest value (day and month 1, year 1899, time 0); a part out of range,
// an impossible date or an empty text gives the fallback. Years run from 1899 to 2899.
TDateTime ParseImportDateTime(QStringView text, TDateTime fallback);
// The date part alone.
TDateTime ParseImportDate(QStringView text, TDateTime fallback);

// A decimal number with a comma as separator, in ten-thousandths rounded half to even; anything
// unreadable or out of range is 0.
std::int64_t ParseImportAmount(QStringView text);

} // namespace sv
