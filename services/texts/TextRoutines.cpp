/*
 * Compares version texts by their numeric parts, cleans up texts and forwards variant conversions.
 * A comparison splits both texts first, then lets the first differing part decide, from major down
 * to release.
 */
#include "services/texts/TextRoutines.h"

#include "core/common/Conversions.h"

#include <algorithm>
#include <climits>

namespace sv {
namespace {

int NumberOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Empty text, text with letters and numbers too large for an int all count as 0.
    return ok ? value : 0;
}

struct TVersion
{
    int Major = 0;
    int Minor = 0;
    int Release = 0;
};

// Without a second dot the release is read from the whole text, so "1.2" has release 0.
TVersion SplitVersion(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char('.'));
    const qsizetype second = first < 0 ? -1 : text.indexOf(QLatin1Char('.'), first + 1);
    TVersion version;
    if (first >= 0)
        version.Major = NumberOrZero(text.left(first));
    if (second >= 0) {
        // In "1.2.3" the dots are at 1 and 3, so the minor is the one character from 2 and the
        // release starts at 4.
        version.Minor = NumberOrZero(text.mid(first + 1, second - first - 1));
        version.Release = NumberOrZero(text.mid(second + 1));
    } else {
        version.Release = NumberOrZero(text);
    }
    return version;
}

int Difference(int a, int b)
{
    // Subtracting in 64 bits and then clamping keeps the sign right where an int would overflow,
    // as with INT_MAX and -1.
    return int(std::clamp<qint64>(qint64(a) - qint64(b), INT_MIN, INT_MAX));
}

} // namespace

int CompareVersions(const QString& a, const QString& b)
{
    const TVersion x = SplitVersion(a);
    const TVersion y = SplitVersion(b);
    // Parts compare as numbers, so 1.10.0 is above 1.9.5, with 10 - 9 = 1 as the result.
    if (x.Major != y.Major)
        return Difference(x.Major, y.Major);
    if (x.Minor != y.Minor)
        return Difference(x.Minor, y.Minor);
    return Difference(x.Release, y.Release);
}

QString SanitizeFileName(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        // Replaces one character by one, so the length stays: "a/b:c" becomes "a_b_c".
        if (QStringView(u"<>\\/:*?\"|").contains(c))
            c = QLatin1Char('_');
    }
    return result;
}

QString RemoveColons(const QString& text)
{
    // remove changes the string it is called on, so it gets a copy.
    return QString(text).remove(QLatin1Char(':'));
}

int VarToIntegerOrDefault(const QVariant& value, int defaultValue)
{
    return VarToIntDefault(value, defaultValue);
}

bool VarToBooleanOrDefault(const QVariant& value, bool defaultValue)
{
    return VarToBoolDefault(value, defaultValue);
}

QString VarToStringOrEmpty(const QVariant& value)
{
    return VarToStrDefault(value, QString());
}

} // namespace sv
