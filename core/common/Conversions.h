#pragma once

#include "core/common/DateTimes.h"
#include "core/common/Json.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>

namespace sv {

// The ISO 8601 text of the UTC time, with milliseconds and "Z". A local date-time above 1.0 is
// turned into UTC by the offset that applied at that moment; 1.0 and below are taken as they are.
QString DateTimeToISO8601UTC(TDateTime localTime);

// Comma text (commas and blanks separate, double quotes group, "" inside quotes is one quote),
// each item trimmed and empty items left out.
TJson CommaTextToJSONArray(QStringView text);

// The default for a null value (an invalid variant or a JSON null), else the value converted.
// Bool and int raise EVariantTypeCastError for a value that is no Boolean or number.
QString VarToStrDefault(const QVariant& value, const QString& defaultValue);
bool VarToBoolDefault(const QVariant& value, bool defaultValue);
std::int32_t VarToIntDefault(const QVariant& value, std::int32_t defaultValue);
// Numbers as they are; texts read in XmlFormatSettings, the default when they are no number.
double VarToFloatDefault(const QVariant& value, double defaultValue);

} // namespace sv
