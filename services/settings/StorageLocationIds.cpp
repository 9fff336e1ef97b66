/*
 * Translates storage-location codes into list positions and into file locations. The two
 * translations cover different sets of codes and treat the rest differently: the position lookup
 * answers -1, while the file-location lookup raises ESVException.
 */
#include "services/settings/StorageLocationIds.h"

#include "core/common/Exceptions.h"

namespace sv {

bool IsFileLocationAvailable(TFileLocation)
{
    return true;
}

bool IsStorageLocationIdEnabled(TStorageLocationId id)
{
    // Refuses a single code; a code unknown to this program passes as enabled.
    return id != slidOneDriveForBusiness;
}

int StorageLocationIdToIndex(TStorageLocationId id)
{
    switch (id) {
    case slidHome:
        return 0;
    case slidLocalFolder:
        return 1;
    case slidEnterpriseServer:
        return 2;
    case slidFileServer:
        return 3;
    case slidDropbox:
        return 4;
    case slidGoogleDrive:
        return 5;
    // Both OneDrive codes share position 6, so a position alone does not tell which of them it
    // came from.
    case slidOneDrive:
    case slidOneDriveForBusiness:
        return 6;
    case slidBox:
        return 7;
    case slidHiDrive:
        return 8;
    case slidAddStorage:
        return 9;
    case slidLocalBackupFolder:
        return 10;
    default:
        return -1;
    }
}

TFileLocation StorageLocationIdToFileLocation(TStorageLocationId id)
{
    switch (id) {
    case slidLocalFolder:
        return flLocal;
    case slidEnterpriseServer:
        return flDIZServer;
    case slidFileServer:
        return flInternet;
    case slidDropbox:
        return flDropbox;
    case slidGoogleDrive:
        return flGoogleDrive;
    case slidOneDrive:
    case slidOneDriveForBusiness:
        return flOneDrive;
    case slidBox:
        return flBoxNet;
    case slidHiDrive:
        return flHiDrive;
    // slidHome, slidAddStorage and slidLocalBackupFolder end here although they have a list
    // position.
    default:
        throw ESVException(QStringLiteral("Unknown storage location id."));
    }
}

} // namespace sv
