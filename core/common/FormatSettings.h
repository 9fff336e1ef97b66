#pragma once

#include <QString>
#include <QStringView>

namespace sv {

// How floating-point numbers are written: the general format with 15 significant digits, no
// digit grouping, the same on every machine whatever its regional settings.
struct TFormatSettings
{
    char16_t DecimalSeparator;
};

// Every number and date-time in stored XML (databases, settings containers) uses this format.
inline constexpr TFormatSettings XmlFormatSettings{u','};
inline constexpr TFormatSettings DotFormatSettings{u'.'};

// Fixed notation while the number has at most 15 integer digits and is not below 0.0001 in size,
// otherwise scientific ("1E20", "1,5E-7"). Trailing zeros and a bare separator are left out.
QString FloatToStr(double value, const TFormatSettings& format = XmlFormatSettings);

// Accepts blanks around the number, a sign, digits with the format's separator and an exponent.
bool TryStrToFloat(QStringView text, double& value, const TFormatSettings& format = XmlFormatSettings);
double StrToFloatDef(QStringView text, double defaultValue, const TFormatSettings& format = XmlFormatSettings);

} // namespace sv
