#include "core/common/FormatSettings.h"

#include "core/common/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace sv {
namespace {

constexpr int kSignificantDigits = 15;

struct TDecimal
{
    std::string Digits; // without trailing zeros, at least one digit
    int Exponent;       // power of ten of the first digit
};

TDecimal ToDecimal(double magnitude)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string text(buffer.data(), result.ptr);
    const std::size_t e = text.find('e');
    TDecimal decimal{text.substr(0, 1) + (e > 2 ? text.substr(2, e - 2) : std::string()),
                     std::stoi(text.substr(e + 1))};
    while (decimal.Digits.size() > 1 && decimal.Digits.back() == '0')
        decimal.Digits.pop_back();
    return decimal;
}

} // namespace

QString FloatToStr(double value, const TFormatSettings& format)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    const TDecimal decimal = ToDecimal(std::fabs(value));
    const QString digits = QString::fromLatin1(decimal.Digits);
    const QChar separator(format.DecimalSeparator);
    QString text = value < 0 ? QStringLiteral("-") : QString();

    if (decimal.Exponent < -4 || decimal.Exponent >= kSignificantDigits) {
        text += digits[0];
        if (digits.size() > 1)
            text += separator + digits.mid(1);
        return text + u'E' + QString::number(decimal.Exponent);
    }
    if (decimal.Exponent < 0)
        return text + u'0' + separator + QString(-decimal.Exponent - 1, u'0') + digits;
    const qsizetype integerDigits = decimal.Exponent + 1;
    if (digits.size() <= integerDigits)
        return text + digits + QString(integerDigits - digits.size(), u'0');
    return text + digits.left(integerDigits) + separator + digits.mid(integerDigits);
}

bool TryStrToFloat(QStringView untrimmed, double& value, const TFormatSettings& format)
{
    const QStringView text = TrimView(untrimmed);
    const qsizetype last = text.size();

    // Checked against the one accepted shape, then handed to the locale-independent parser.
    std::string ascii;
    qsizetype i = 0;
    auto takeDigits = [&] {
        const qsizetype start = i;
        while (i < last && text[i] >= u'0' && text[i] <= u'9')
            ascii += char(text[i++].unicode());
        return i - start;
    };
    if (i < last && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            ascii += '-';
        ++i;
    }
    qsizetype mantissaDigits = takeDigits();
    if (i < last && text[i] == QChar(format.DecimalSeparator)) {
        ascii += '.';
        ++i;
        mantissaDigits += takeDigits();
    }
    if (mantissaDigits == 0)
        return false;
    if (i < last && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < last && (text[i] == u'+' || text[i] == u'-'))
            ascii += char(text[i++].unicode());
        if (takeDigits() == 0)
            return false;
    }
    if (i != last)
        return false;

    double parsed = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size())
        return false;
    value = parsed;
    return true;
}

double StrToFloatDef(QStringView text, double defaultValue, const TFormatSettings& format)
{
    double value = 0;
    return TryStrToFloat(text, value, format) ? value : defaultValue;
}

} // namespace sv
