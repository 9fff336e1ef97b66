/*
 * Parses whole numbers and booleans from stored text. Both integer widths go through TryParse,
 * which works in 64 bits and then applies the caller's range; the Def variants replace a failure
 * with the default.
 */
#include "core/common/Integers.h"

#include "core/common/Text.h"

#include <limits>

namespace sv {
namespace {

int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9')
        digit = u - u'0';
    else if (u >= u'a' && u <= u'f')
        digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        digit = u - u'A' + 10;
    // A digit too large for the base is refused too: 'f' is 15, which gives -1 in base 10.
    return digit < base ? digit : -1;
}

bool TryParse(QStringView text, std::int64_t minimum, std::int64_t maximum, std::int64_t& value)
{
    qsizetype i = 0;
    // Skips control characters as well as blanks; at the end of the text neither is skipped, so
    // they make the number fail.
    while (i < text.size() && text[i].unicode() <= u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return false;
    // Accumulated as a negative number, whose range is the larger one.
    std::int64_t result = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return false;
        // Tests before multiplying, since signed overflow is undefined. Division truncates toward
        // zero: for the digit 8 in base 10 the bound is -922337203685477580, for 9 it is
        // -922337203685477579.
        if (result < (std::numeric_limits<std::int64_t>::min() + digit) / base)
            return false;
        result = result * base - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "9223372036854775808" without a minus is
        // refused rather than negated.
        if (result == std::numeric_limits<std::int64_t>::min())
            return false;
        result = -result;
    }
    if (result < minimum || result > maximum)
        return false;
    value = result;
    return true;
}

} // namespace

bool TryStrToInt(QStringView text, std::int32_t& value)
{
    std::int64_t wide = 0;
    // Hexadecimal is not wrapped: "$FFFFFFFF" is 4294967295 and fails here instead of becoming -1.
    if (!TryParse(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), wide))
        return false;
    value = static_cast<std::int32_t>(wide);
    return true;
}

bool TryStrToInt64(QStringView text, std::int64_t& value)
{
    return TryParse(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), value);
}

std::int32_t StrToIntDef(QStringView text, std::int32_t defaultValue)
{
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

bool StrToBoolDef(QStringView text, bool defaultValue)
{
    if (std::int64_t number = 0; TryStrToInt64(text, number))
        return number != 0;
    const QStringView trimmed = TrimView(text);
    if (SameText(trimmed, u"true"))
        return true;
    if (SameText(trimmed, u"false"))
        return false;
    return defaultValue;
}

} // namespace sv
