#pragma once

namespace sv {

class TSettingsContainer;

// Adds the local-files and the enterprise-server location and the backup location that every settings
// container holds, each only when no location of its identifier is there yet.
void EnsureBuiltInLocations(TSettingsContainer& settings);

} // namespace sv
