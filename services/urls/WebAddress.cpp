/*
 * Normalises web addresses and reduces them to the part that identifies a site. ExtractBaseDomain
 * isolates the host and shortens it through RegistrableHost; ExtractSiteHost drops the scheme from
 * that result, and URLToSiteMask wraps it in wildcards. The other functions are independent checks
 * and cuts on the text.
 */
#include "services/urls/WebAddress.h"

#include "core/common/Text.h"
#include "services/texts/TextRoutines.h"

#include <QUrl>

#include <array>

namespace sv {
namespace {

constexpr qsizetype kCanonicalLimit = 2048;
constexpr qsizetype kHostLimit = 256;
constexpr qsizetype kPathLimit = 2084;

constexpr std::array<const char*, 22> kPublicSuffixes = {
    ".co.uk",  ".co.jp",  ".co.kr",  ".co.nz",  ".co.za",  ".co.in",  ".com.au", ".com.br",
    ".com.cn", ".com.mx", ".com.tr", ".com.sg", ".org.uk", ".org.au", ".net.au", ".net.nz",
    ".ac.uk",  ".gov.uk", ".gov.au", ".edu.au", ".ne.jp",  ".or.jp",
};

QString RegistrableHost(const QString& host)
{
    const QString lower = host.toLower();
    for (const char* entry : kPublicSuffixes) {
        const QLatin1String suffix(entry);
        // A host no longer than the suffix has no label in front of it, so it cannot match.
        if (suffix.size() >= host.size() || !lower.endsWith(suffix))
            continue;
        const QString before = host.left(host.size() - suffix.size());
        const qsizetype dot = before.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? host : before.mid(dot + 1) + host.right(suffix.size());
    }
    const qsizetype last = host.lastIndexOf(QLatin1Char('.'));
    // With last at 0 the search would start at -1, which Qt takes as the last character, hence the
    // guard.
    const qsizetype second = last <= 0 ? -1 : host.lastIndexOf(QLatin1Char('.'), last - 1);
    return second < 0 ? host : host.mid(second + 1);
}

} // namespace

QString CanonicalizeURL(const QString& address, unsigned flags)
{
    qsizetype split = address.size();
    if (flags & kCanonicalizeBrowserMode) {
        for (const QChar mark : {QLatin1Char('#'), QLatin1Char('?')}) {
            const qsizetype at = address.indexOf(mark);
            if (at >= 0 && at < split)
                split = at;
        }
    }
    const QUrl url(address.left(split), QUrl::TolerantMode);
    if (!url.isValid())
        return address;
    const QString result = url.toString(QUrl::FullyEncoded | QUrl::NormalizePathSegments) + address.mid(split);
    // The limit counts the untouched tail too.
    return result.size() > kCanonicalLimit ? address : result;
}

bool IsHttpsURL(const QString& text)
{
    return Trim(text).toLower().startsWith(QStringLiteral("https://"));
}

bool IsWebOrFileURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // Limits are in characters, measured on the host and path as QUrl returns them.
    if (!url.isValid() || url.host().size() > kHostLimit || url.path().size() > kPathLimit)
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("file");
}

QString StripURLQuery(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('#') || c == QLatin1Char('&') || c == QLatin1Char(';') || c == QLatin1Char('?'))
            return text.left(i);
    }
    return text;
}

QString ExtractBaseDomain(const QString& address)
{
    QString rest = Trim(address);
    if (rest.isEmpty())
        return {};
    QString scheme = QStringLiteral("https://");
    const qsizetype separator = rest.indexOf(QStringLiteral("://"));
    if (separator >= 0) {
        // The scheme is kept as written, including the "://" that ExtractSiteHost searches for.
        scheme = rest.left(separator + 3);
        rest = rest.mid(separator + 3);
    }
    // The port is cut before the user information, so "user:password@host" leaves the user name.
    QString host = rest.section(QLatin1Char('/'), 0, 0).section(QLatin1Char(':'), 0, 0);
    const qsizetype at = host.indexOf(QLatin1Char('@'));
    if (at >= 0)
        host = host.mid(at + 1);
    return scheme + RegistrableHost(host);
}

QString ExtractSiteHost(const QString& address)
{
    // A non-blank address always comes back with a scheme, so the separator is missing only for a
    // blank one.
    const QString domain = ExtractBaseDomain(address);
    const qsizetype separator = domain.indexOf(QStringLiteral("://"));
    return separator < 0 ? domain : domain.mid(separator + 3);
}

QString URLToSiteMask(const QString& address)
{
    return QLatin1Char('*') + ExtractSiteHost(address) + QLatin1Char('*');
}

} // namespace sv
