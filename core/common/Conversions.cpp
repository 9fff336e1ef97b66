/*
 * Converts loosely typed values, namely variants, comma text and date-times, into the forms that
 * stored documents and JSON need. The VarTo functions share one pattern: null gives the default,
 * then the variant's type decides how it is read. Text goes through TryTextToNumber for Booleans
 * and integers, while floats use a single format. Comma text is split first and then trimmed and
 * filtered item by item.
 */
#include "core/common/Conversions.h"

#include "core/common/Exceptions.h"
#include "core/common/FormatSettings.h"
#include "core/common/Text.h"

#include <cmath>
#include <limits>

namespace sv {
namespace {

bool IsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Bool is not counted as a number here, so a caller that accepts it has to test for it separately.
bool IsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool IsText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

[[noreturn]] void RaiseCast(const QVariant& value, const char* toType)
{
    throw EVariantTypeCastError(QString::fromLatin1(value.typeName()), QString::fromLatin1(toType));
}

// Whole numbers in decimal, or any number in the stored format, as a text variant may hold them.
bool TryTextToNumber(const QVariant& value, double& number)
{
    const QString text = Trim(value.toString());
    bool ok = false;
    // The integer reading comes first; text that is no whole number, or one too large for 64 bits,
    // goes on to the two float formats.
    const qlonglong whole = text.toLongLong(&ok);
    if (ok) {
        number = static_cast<double>(whole);
        return true;
    }
    return TryStrToFloat(text, number, XmlFormatSettings) || TryStrToFloat(text, number, DotFormatSettings);
}

// Splits like a comma-text list: a quoted item ends at its closing quote; an unquoted one at a
// blank, a control character or a comma; a comma at the very end adds an empty last item.
QStringList SplitCommaText(QStringView text)
{
    QStringList items;
    const qsizetype n = text.size();
    auto isSpace = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= u' '; };
    qsizetype p = 0;
    while (p < n && isSpace(text[p]))
        ++p;
    while (p < n) {
        QString item;
        if (text[p] == u'"') {
            ++p;
            // Blanks and commas are kept as they are inside quotes, and a missing closing quote
            // lets the item run to the end of the text.
            while (p < n) {
                if (text[p] == u'"') {
                    if (p + 1 < n && text[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p].unicode() > u' ' && text[p] != u',')
                ++p;
            item = text.sliced(start, p - start).toString();
        }
        items.append(item);
        while (p < n && isSpace(text[p]))
            ++p;
        // The text a b,"c,d", gives four items: a, then b, then c,d and an empty one for the comma
        // at the end. Since a blank alone also separates, the comma after an item is optional.
        if (p < n && text[p] == u',') {
            if (p + 1 == n)
                items.append(QString());
            do
                ++p;
            while (p < n && isSpace(text[p]));
        }
    }
    return items;
}

} // namespace

QString DateTimeToISO8601UTC(TDateTime localTime)
{
    QDateTime time = ToQDateTime(localTime);
    // A bare time of day or a zero date has no real calendar day to take an offset from. Zero
    // therefore gives 1899-12-30T00:00:00.000Z in whatever time zone the program runs.
    if (localTime > 1.0)
        time = time.toUTC();
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

TJson CommaTextToJSONArray(QStringView text)
{
    TJson array = TJson::array();
    // Trimming comes after splitting, so a quoted item holding only blanks is dropped as well.
    // Empty text gives an empty array, not null.
    for (const QString& item : SplitCommaText(text))
        if (const QString trimmed = Trim(item); !trimmed.isEmpty())
            array.push_back(ToJsonText(trimmed));
    return array;
}

QString VarToStrDefault(const QVariant& value, const QString& defaultValue)
{
    // Only null selects the default; a value that Qt cannot turn into text gives an empty string.
    return IsNull(value) ? defaultValue : value.toString();
}

bool VarToBoolDefault(const QVariant& value, bool defaultValue)
{
    if (IsNull(value))
        return defaultValue;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (IsNumber(value))
        return value.toDouble() != 0;
    // The words are matched before any number is tried, so "false" gives false, "0" false and "2"
    // true. Text that is neither, such as "maybe", falls through to the raise at the end.
    if (IsText(value)) {
        const QString text = Trim(value.toString());
        if (SameText(text, u"true"))
            return true;
        if (SameText(text, u"false"))
            return false;
        if (double number = 0; TryTextToNumber(value, number))
            return number != 0;
    }
    RaiseCast(value, "Boolean");
}

std::int32_t VarToIntDefault(const QVariant& value, std::int32_t defaultValue)
{
    if (IsNull(value))
        return defaultValue;
    double number = 0;
    if (value.typeId() == QMetaType::Bool)
        number = value.toBool() ? 1 : 0;
    else if (IsNumber(value))
        number = value.toDouble();
    else if (!IsText(value) || !TryTextToNumber(value, number))
        RaiseCast(value, "Integer");
    // Halves go to the even neighbour, as the stored formats have always rounded.
    const double rounded = std::nearbyint(number);
    // The range is tested after rounding: 2147483647.4 becomes 2147483647 and passes, while
    // 2147483647.5 rounds up out of range and raises. Written as a negated condition, the test
    // also rejects NaN, for which both comparisons are false. Casting either to an integer would
    // be undefined.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        RaiseCast(value, "Integer");
    return static_cast<std::int32_t>(rounded);
}

// Unlike the Boolean and integer versions this one does not raise for an unsuitable type: a Bool,
// for instance, gives the default.
double VarToFloatDefault(const QVariant& value, double defaultValue)
{
    if (IsNull(value))
        return defaultValue;
    if (IsNumber(value))
        return value.toDouble();
    if (IsText(value))
        return StrToFloatDef(value.toString(), defaultValue, XmlFormatSettings);
    return defaultValue;
}

} // namespace sv
