#pragma once

#include <QDateTime>

namespace sv {

// Date-times are day numbers since 30 December 1899, local time. Before that day the whole part
// counts days back and the fraction still runs forward from that day's midnight: -1.25 is
// 29 December 1899, 06:00.
using TDateTime = double;

// 0 when a and b lie less than a second apart, -1 when a is earlier, 1 when later.
int CompareTimes(TDateTime a, TDateTime b);

// To and from local Qt date-times, to the millisecond. An invalid QDateTime gives 0.
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDateTime(const QDateTime& value);

// The current local date-time.
TDateTime Now();

} // namespace sv
