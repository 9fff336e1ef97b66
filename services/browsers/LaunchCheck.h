#pragma once

#include <QString>
#include <QStringList>

namespace sv {

// The location a launch target is trusted by: the text up to and including its last "/" or ":"; empty
// for a bare name. TdmStorage::CheckURLonLaunch asks before a target outside the trusted locations starts.
QString LaunchLocation(const QString& target);
// True when the list holds the target's location or the whole target.
bool IsTrustedLaunchTarget(const QString& target, const QStringList& trustedLocations);

} // namespace sv
