/*
 * Escapes and unescapes text by plain successive replacements, where the order of the steps
 * decides whether the result is right.
 */
#include "core/common/Escaping.h"

#include "core/common/Text.h"

namespace sv {

QString EscapeXmlText(QStringView text)
{
    return EscapeXmlChars(Trim(text));
}

QString EscapeXmlChars(QStringView text)
{
    QString result = text.toString();
    if (result.isEmpty())
        return result;
    // Done later, this would also hit the ampersands that the other replacements insert: "<" would
    // end as "&amp;lt;".
    result.replace(u'&', QLatin1StringView("&amp;"));
    result.replace(u'<', QLatin1StringView("&lt;"));
    result.replace(u'>', QLatin1StringView("&gt;"));
    result.replace(u'\'', QLatin1StringView("&apos;"));
    result.replace(u'"', QLatin1StringView("&quot;"));
    return result;
}

QString UnescapeXmlValue(QStringView text)
{
    QString result = Trim(text);
    // Each of the five entities starts with an ampersand, so text without one needs only the trim.
    if (!result.contains(u'&'))
        return result;
    result.replace(QLatin1StringView("&quot;"), QLatin1StringView("\""));
    result.replace(QLatin1StringView("&apos;"), QLatin1StringView("'"));
    result.replace(QLatin1StringView("&gt;"), QLatin1StringView(">"));
    result.replace(QLatin1StringView("&lt;"), QLatin1StringView("<"));
    result.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));
    return result;
}

QString EscapeBackslashes(QStringView text)
{
    // The text C:\a becomes C:\\a.
    QString result = Trim(text);
    result.replace(u'\\', QLatin1StringView("\\\\"));
    return result;
}

} // namespace sv
