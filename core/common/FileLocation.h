#pragma once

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

} // namespace sv
