/*
 * Numbers the places a database can live and gives each number a text name.
 */
#pragma once

#include <QLatin1StringView>

#include <array>

namespace sv {

// Where a database lives; stored as its number.
enum TFileLocation {
    flLocal,
    flUSB,
    flInternet,
    flDIZServer,
    flDropbox,
    flGoogleDrive,
    flOneDrive,
    flBoxNet,
    flHiDrive
};

// Indexed by the enumerator's number, so both lists must keep the same order: entry 4 is flDropbox
// in each.
inline constexpr std::array<QLatin1StringView, 9> kFileLocationNames{
    QLatin1StringView("flLocal"),     QLatin1StringView("flUSB"),     QLatin1StringView("flInternet"),
    QLatin1StringView("flDIZServer"), QLatin1StringView("flDropbox"), QLatin1StringView("flGoogleDrive"),
    QLatin1StringView("flOneDrive"),  QLatin1StringView("flBoxNet"),  QLatin1StringView("flHiDrive"),
};

} // namespace sv
