#pragma once

#include "core/common/DateTimes.h"

#include <QString>

#include <optional>

namespace sv {

// The program's date and time texts: the user's short date format (with four-digit years, so that a
// text read back gives the same day) and the time as hours, minutes and seconds.
QString ProgramDateFormat();
QString ProgramDateTimeFormat();

QString DateToStr(TDateTime value);
QString DateTimeToStr(TDateTime value);
// None when the text is no date-time of ProgramDateTimeFormat (a date alone is midnight).
std::optional<TDateTime> TryStrToDateTime(const QString& text);

} // namespace sv
