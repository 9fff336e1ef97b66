/*
 * Cuts web addresses down to the parts that entries are matched by. Two private steps do the work,
 * dropping the scheme prefix and then stopping at a set of characters; both return views into the
 * caller's text, so a QString is built just for the result.
 */
#include "core/common/Urls.h"

#include "core/common/Text.h"

namespace sv {
namespace {

constexpr QStringView kParameterStops = u"#&;?";
constexpr QStringView kHostStops = u"#&/:;?\\";
constexpr QStringView kFolderSeparators = u"/\\";

QStringView WithoutScheme(QStringView url)
{
    for (const QStringView prefix : {QStringView(u"://www."), QStringView(u"://")})
        if (const qsizetype at = url.indexOf(prefix); at >= 0)
            return url.sliced(at + prefix.size());
    return url;
}

QStringView UpToFirstOf(QStringView text, QStringView stops)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (stops.contains(text[i]))
            return text.first(i);
    return text;
}

} // namespace

QString StripURLParameters(QStringView url)
{
    return UpToFirstOf(url, kParameterStops).toString();
}

QString NormalizeURL(QStringView url)
{
    QStringView result = UpToFirstOf(WithoutScheme(url), kParameterStops);
    if (result.endsWith(u'/'))
        result.chop(1);
    return result.toString();
}

QString ExtractURLHost(QStringView url)
{
    return UpToFirstOf(WithoutScheme(url), kHostStops).toString();
}

QString ExtractURLFolder(QStringView url)
{
    QStringView result = UpToFirstOf(WithoutScheme(url), kParameterStops);
    // Searches backwards, so "a.org/x/y.htm" gives "a.org/x"; without a separator the whole rest
    // is returned.
    for (qsizetype i = result.size() - 1; i >= 0; --i)
        if (kFolderSeparators.contains(result[i]))
            return result.first(i).toString();
    return result.toString();
}

bool SameURL(QStringView a, QStringView b)
{
    return SameText(NormalizeURL(a), NormalizeURL(b));
}

} // namespace sv
