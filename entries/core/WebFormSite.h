#pragma once

#include <QString>
#include <QUrl>

namespace sv {

// Whether the page lies on the entry's own site, where the editor fills the form without asking: an https
// page of the site of the entry's address, or, for an http address or a host without a registrable domain
// (an IP address, a local name), a page of exactly that address's scheme, host and port.
bool IsEntrySite(const QString& entryAddress, const QUrl& page);

} // namespace sv
