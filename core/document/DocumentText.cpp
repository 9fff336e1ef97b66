#include "core/document/DocumentText.h"

#include "core/common/Escaping.h"
#include "core/common/FormatSettings.h"
#include "core/common/Text.h"

#include <cmath>
#include <limits>

namespace sv {

void WriteElement(TUtf8Builder& out, QLatin1StringView name, QStringView text)
{
    out << '<' << name << '>' << text << "</" << name << '>';
}

void WriteElement(TUtf8Builder& out, QLatin1StringView name, qint64 number)
{
    out << '<' << name << '>' << number << "</" << name << '>';
}

void WriteTextElement(TUtf8Builder& out, QLatin1StringView name, QStringView text)
{
    out << '<' << name << '>';
    out.AppendEscaped(text) << "</" << name << '>';
}

void WriteAttribute(TUtf8Builder& out, QLatin1StringView name, QStringView value)
{
    out << ' ' << name << "=\"";
    out.AppendEscaped(value) << '"';
}

void WriteAttribute(TUtf8Builder& out, QLatin1StringView name, qint64 value)
{
    out << ' ' << name << "=\"" << value << '"';
}

QString DateTimeText(TDateTime value)
{
    return FloatToStr(value, XmlFormatSettings);
}

TDateTime ReadDateTime(QStringView text, TDateTime fallback)
{
    return StrToFloatDef(text, fallback, XmlFormatSettings);
}

QString ListText(const QStringList& lines)
{
    // Escaping trims the text, and with it the line break after the last line.
    QString text = EscapeXmlText(JoinLines(lines));
    if (!text.isEmpty())
        text += QLatin1StringView("\r\n");
    return text;
}

QString AmountText(std::int64_t amount)
{
    const bool negative = amount < 0;
    // Half a cent rounds away from zero; the magnitude is taken unsigned so the lowest value fits.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    const std::uint64_t cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    QString text = QString::number(cents / 100) + QChar(XmlFormatSettings.DecimalSeparator) +
                   QString::number(cents % 100).rightJustified(2, u'0');
    if (negative)
        text.prepend(u'-');
    return text.rightJustified(8, u' ');
}

std::int64_t ReadAmount(QStringView text)
{
    double value = 0;
    if (!TryStrToFloat(text, value, XmlFormatSettings))
        return 0;
    const double scaled = std::round(value * 10000.0);
    // A text beyond the currency's range is as unreadable as one that is no number.
    constexpr double limit = 9.2e18;
    if (!std::isfinite(scaled) || std::fabs(scaled) > limit)
        return 0;
    return static_cast<std::int64_t>(scaled);
}

} // namespace sv
