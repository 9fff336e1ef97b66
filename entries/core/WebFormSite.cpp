/*
 * Decides whether a page lies on an entry's site by one of two comparisons. HasRegistrableDomain
 * and the entry's scheme choose between them: an exact match of scheme, host and port, or a looser
 * one of the hosts' sites, which asks for https and ignores the port.
 */
#include "entries/core/WebFormSite.h"

#include "services/urls/WebAddress.h"

#include <algorithm>

namespace sv {

namespace {

// Neither a local name nor an IP address (IPv6 hosts hold colons, IPv4 ones only digits and dots).
bool HasRegistrableDomain(const QString& host)
{
    if (!host.contains(QLatin1Char('.')) || host.contains(QLatin1Char(':')))
        return false;
    return !std::all_of(host.begin(), host.end(), [](QChar c) { return c.isDigit() || c == QLatin1Char('.'); });
}

int PortOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1StringView("https") ? 443 : scheme == QLatin1StringView("http") ? 80 : -1);
}

} // namespace

bool IsEntrySite(const QString& entryAddress, const QUrl& page)
{
    // An address typed without a scheme, such as "example.com", counts as https and so never
    // matches an http page.
    QString address = entryAddress.trimmed();
    if (!address.contains(QStringLiteral("://")))
        address.prepend(QStringLiteral("https://"));
    const QUrl entry(address);
    if (!entry.isValid() || !page.isValid())
        return false;
    const QString scheme = entry.scheme().toLower();
    // The scheme must match as well, so an http entry does not accept the https page of its own
    // host.
    if (scheme == QLatin1StringView("http") || !HasRegistrableDomain(entry.host()))
        return page.scheme().compare(scheme, Qt::CaseInsensitive) == 0 &&
               page.host().compare(entry.host(), Qt::CaseInsensitive) == 0 && PortOf(page) == PortOf(entry);
    if (page.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) != 0 || page.host().isEmpty())
        return false;
    return ExtractSiteHost(page.host()).compare(ExtractSiteHost(entry.host()), Qt::CaseInsensitive) == 0;
}

} // namespace sv
