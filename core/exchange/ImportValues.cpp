/*
 * Converts the text of imported dates and amounts into numbers. A date becomes days since 30
 * December 1899, with the time of day as a fraction; DateOf and TimeOf read the two halves at
 * fixed positions, and ParseImportDateTime needs both to be valid. An amount becomes an integer
 * count of ten-thousandths: ExactAmount handles the plain form without floating point, and only
 * what it refuses goes through a double.
 */
#include "core/exchange/ImportValues.h"

#include "core/common/FormatSettings.h"
#include "core/common/Integers.h"
#include "core/common/Text.h"

#include <QDate>

#include <cmath>
#include <limits>
#include <optional>

namespace sv {
namespace {

constexpr std::int64_t kAmountScale = 10000;

// The number at a 1-based position, or the part's value for a non-number.
int PartAt(QStringView text, qsizetype position, qsizetype length, int nonNumber)
{
    // A position beyond the end yields an empty view and so the substitute value. "24.12.2023"
    // therefore has hour, minute and second 0 and means midnight.
    return StrToIntDef(text.mid(position - 1, length), nonNumber);
}

std::optional<double> DateOf(QStringView text)
{
    const int day = PartAt(text, 1, 2, 1);
    const int month = PartAt(text, 4, 2, 1);
    const int year = PartAt(text, 7, 4, 1899);
    // The calendar check catches what the ranges let through, such as 31.02.2020.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1899 || year > 2899 ||
        !QDate::isValid(year, month, day))
        return std::nullopt;
    // 30 December 1899 is day 0, so 01.01.1900 gives 2 and 01.01.1899 gives -363.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

std::optional<double> TimeOf(QStringView text)
{
    const int hour = PartAt(text, 12, 2, 0);
    const int minute = PartAt(text, 15, 2, 0);
    const int second = PartAt(text, 18, 2, 0);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // A fraction of a day: 18:00:00 is 64800 / 86400 = 0.75.
    return (hour * 3600 + minute * 60 + second) / 86400.0;
}

// Digits with an optional sign and comma, read exactly; none for any other form.
std::optional<std::int64_t> ExactAmount(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // Only the first comma separates; a second one lands in the fraction and fails the digit
    // check.
    const qsizetype comma = text.indexOf(u',');
    const QStringView whole = comma < 0 ? text : text.first(comma);
    const QStringView fraction = comma < 0 ? QStringView() : text.sliced(comma + 1);
    auto allDigits = [](QStringView part) {
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        return true;
    };
    // One side of the comma may be empty, so "5," and ",5" are read, but a lone comma or sign is
    // not.
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;

    constexpr std::int64_t maxWhole = std::numeric_limits<std::int64_t>::max() / kAmountScale;
    std::int64_t value = 0;
    for (const QChar c : whole) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > maxWhole)
            return std::nullopt;
    }
    // Takes up to four decimals and pads the rest through the remaining scale: "12,5" gives 125
    // with scale 1000, hence 125000.
    std::int64_t scale = kAmountScale;
    qsizetype i = 0;
    for (; i < fraction.size() && scale > 1; ++i) {
        scale /= 10;
        value = value * 10 + (fraction[i].unicode() - u'0');
    }
    value *= scale;
    // Reached only with a fifth decimal. An exact half goes to the even neighbour: "0,00005" gives
    // 0 and "0,00015" gives 2, but "0,000051" lies above the half and gives 1.
    if (i < fraction.size()) {
        const int next = fraction[i].unicode() - u'0';
        bool beyond = false;
        for (qsizetype j = i + 1; j < fraction.size(); ++j)
            beyond = beyond || fraction[j] != u'0';
        if (next > 5 || (next == 5 && (beyond || value % 2 != 0)))
            ++value;
    }
    // Applied after rounding, so negative amounts mirror positive ones: "-0,00015" gives -2.
    return negative ? -value : value;
}

} // namespace

TDateTime ParseImportDateTime(QStringView text, TDateTime fallback)
{
    // Converters of other formats write empty dates; they mean "not known", not 1 January 1899.
    if (TrimView(text).isEmpty())
        return fallback;
    const std::optional<double> date = DateOf(text);
    const std::optional<double> time = TimeOf(text);
    // One invalid half discards the other too. In the sum below, 29.12.1899 18:00:00 is day -1
    // with time 0.75 and gives -1.75.
    if (!date || !time)
        return fallback;
    // Before 30 December 1899 the day counts back while the time of day still runs forward.
    return *date < 0 ? *date - *time : *date + *time;
}

TDateTime ParseImportDate(QStringView text, TDateTime fallback)
{
    if (TrimView(text).isEmpty())
        return fallback;
    // Text after the tenth character is ignored, so an invalid time does not matter here.
    return DateOf(text).value_or(fallback);
}

std::int64_t ParseImportAmount(QStringView text)
{
    text = TrimView(text);
    if (const std::optional<std::int64_t> exact = ExactAmount(text))
        return *exact;
    double value = 0;
    if (!TryStrToFloat(text, value, XmlFormatSettings))
        return 0;
    const double scaled = std::nearbyint(value * kAmountScale);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0)
        return 0;
    // Converted only after the range check, because casting a double that does not fit the integer
    // type is undefined.
    return static_cast<std::int64_t>(scaled);
}

} // namespace sv
