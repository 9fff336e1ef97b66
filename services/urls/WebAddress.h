#pragma once

#include <QString>

namespace sv {

// Leaves everything from the first '#' or '?' on as it is.
inline constexpr unsigned kCanonicalizeBrowserMode = 0x02000000;

// The address with its scheme and host in lower case, unsafe characters percent-encoded and "." and ".."
// segments resolved; the address unchanged when it cannot be parsed or its canonical form is longer than
// 2048 characters.
QString CanonicalizeURL(const QString& address, unsigned flags);
bool IsHttpsURL(const QString& text);
bool IsWebOrFileURL(const QString& text);
// The text up to the first of '#', '&', ';', '?'.
QString StripURLQuery(const QString& text);
// Scheme ("https://" when none is given) + registrable domain; the host keeps its case.
QString ExtractBaseDomain(const QString& address);
QString ExtractSiteHost(const QString& address);
QString URLToSiteMask(const QString& address);

} // namespace sv
