/*
 * Converts doubles to text and back without the system locale; the caller's format supplies the
 * decimal separator. Writing first reduces the magnitude to decimal digits and a power of ten,
 * then lays these out in fixed or scientific notation. Reading checks the text against one grammar
 * while copying it to ASCII with a dot, and only then parses the copy.
 */
#include "core/common/FormatSettings.h"

#include "core/common/Text.h"

#include <QVarLengthArray>

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace sv {
namespace {

constexpr int kSignificantDigits = 15;

// The digits of a magnitude, without trailing zeros and at least one, and the power of ten of the
// first; built on the stack, as dates are written by the hundred thousand.
struct TDecimal
{
    std::array<char, kSignificantDigits> Digits;
    int Count;
    int Exponent;
};

// Needs a finite magnitude, as the parsing below relies on the 'e' of scientific text. 1234.5 is
// printed as "1.23450000000000e+03" and gives the digits 12345, Count 5 and Exponent 3.
TDecimal ToDecimal(double magnitude)
{
    std::array<char, 64> buffer{};
    // One digit stands before the point, so 14 decimals make 15 significant digits. Rounding
    // happens here and may raise the exponent: 9.999999999999999 becomes 1.00000000000000e+01.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    TDecimal decimal{};
    decimal.Digits[0] = text[0];
    decimal.Count = 1;
    for (std::size_t i = 2; i < e; ++i)
        decimal.Digits[static_cast<std::size_t>(decimal.Count++)] = text[i];
    std::size_t exponent = e + 1;
    // from_chars reads a minus sign but refuses a plus.
    if (text[exponent] == '+')
        ++exponent;
    std::from_chars(text.data() + exponent, text.data() + text.size(), decimal.Exponent);
    while (decimal.Count > 1 && decimal.Digits[static_cast<std::size_t>(decimal.Count - 1)] == '0')
        --decimal.Count;
    return decimal;
}

} // namespace

QString FloatToStr(double value, const TFormatSettings& format)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Also catches negative zero, which compares equal to 0, so "-0" is not written.
    if (value == 0)
        return QStringLiteral("0");

    const TDecimal decimal = ToDecimal(std::fabs(value));
    // Filled without bounds checks: the longest result, such as "-1,23456789012345E-308", takes 22
    // characters.
    std::array<char16_t, 64> text{};
    std::size_t size = 0;
    auto put = [&](char16_t c) { text[size++] = c; };
    auto putDigits = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            put(static_cast<char16_t>(decimal.Digits[static_cast<std::size_t>(i)]));
    };
    auto putZeros = [&](int count) {
        for (int i = 0; i < count; ++i)
            put(u'0');
    };
    if (value < 0)
        put(u'-');
    const int integerDigits = decimal.Exponent + 1;
    // 0.0001 has exponent -4 and stays fixed; 1E15 has exponent 15 and would need a sixteenth
    // integer digit, so it goes scientific.
    if (decimal.Exponent < -4 || decimal.Exponent >= kSignificantDigits) {
        putDigits(0, 1);
        if (decimal.Count > 1) {
            put(format.DecimalSeparator);
            putDigits(1, decimal.Count);
        }
        put(u'E');
        char exponent[8];
        const auto end = std::to_chars(exponent, exponent + sizeof exponent, decimal.Exponent).ptr;
        for (const char* c = exponent; c < end; ++c)
            put(static_cast<char16_t>(*c));
    } else if (decimal.Exponent < 0) {
        put(u'0');
        put(format.DecimalSeparator);
        // 0.05 has exponent -2, hence one zero between the separator and the 5.
        putZeros(-decimal.Exponent - 1);
        putDigits(0, decimal.Count);
    } else if (decimal.Count <= integerDigits) {
        putDigits(0, decimal.Count);
        // 1200 is held as the digits 12 with four integer digits, so two zeros are put back.
        putZeros(integerDigits - decimal.Count);
    } else {
        putDigits(0, integerDigits);
        put(format.DecimalSeparator);
        putDigits(integerDigits, decimal.Count);
    }
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(size));
}

// Leaves value untouched on failure, so a caller may preset it.
bool TryStrToFloat(QStringView untrimmed, double& value, const TFormatSettings& format)
{
    const QStringView text = TrimView(untrimmed);
    const qsizetype last = text.size();

    // Checked against the one accepted shape, then handed to the locale-independent parser; the
    // copy stays on the stack for any text a date or number takes.
    QVarLengthArray<char, 64> ascii;
    qsizetype i = 0;
    auto takeDigits = [&] {
        const qsizetype start = i;
        while (i < last && text[i] >= u'0' && text[i] <= u'9')
            ascii.append(char(text[i++].unicode()));
        return i - start;
    };
    // A leading plus is dropped because from_chars would refuse it; the one in an exponent is
    // allowed there and is copied.
    if (i < last && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            ascii.append('-');
        ++i;
    }
    qsizetype mantissaDigits = takeDigits();
    if (i < last && text[i] == QChar(format.DecimalSeparator)) {
        ascii.append('.');
        ++i;
        mantissaDigits += takeDigits();
    }
    // Digits on either side of the separator suffice: ",5" and "5," pass, a lone "," does not.
    if (mantissaDigits == 0)
        return false;
    if (i < last && (text[i] == u'e' || text[i] == u'E')) {
        ascii.append('e');
        ++i;
        if (i < last && (text[i] == u'+' || text[i] == u'-'))
            ascii.append(char(text[i++].unicode()));
        if (takeDigits() == 0)
            return false;
    }
    if (i != last)
        return false;

    double parsed = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    // A well-formed number can still be out of a double's range, such as "1E999", and fails here.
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
