/*
 * Maps a storage kind to a new connector object and, separately, to the name shown to the user.
 * The two switches don't depend on each other, so a new kind needs a case in both: without one,
 * creation raises while the name merely falls back to a placeholder. The caller owns the connector
 * it receives.
 */
#include "storage/cloud/CloudStorageFactory.h"

#include "storage/cloud/BoxStorage.h"
#include "storage/cloud/DropboxStorage.h"
#include "storage/cloud/GoogleDriveStorage.h"
#include "storage/cloud/HiDriveStorage.h"
#include "storage/cloud/OneDriveStorage.h"

namespace sv {

std::unique_ptr<TSvCloudStorage> TCloudStorageFactory::CreateStorage(TCloudStorageType storageType)
{
    switch (storageType) {
    case cstDropbox:
        return std::make_unique<TSvDropboxStorage>();
    case cstGoogleDrive:
        return std::make_unique<TSvGoogleDriveStorage>();
    case cstOneDrive:
        return std::make_unique<TSvOneDriveStorage>();
    // Both OneDrive kinds share one class and differ only in this flag, which is set before the
    // caller gets the object, so no request can run in the wrong mode.
    case cstOneDriveForBusiness: {
        auto storage = std::make_unique<TSvOneDriveStorage>();
        storage->SetForBusiness(true);
        return storage;
    }
    case cstBox:
        return std::make_unique<TSvBoxStorage>();
    case cstHiDrive:
        return std::make_unique<TSvHiDriveStorage>();
    default:
        throw Exception(QStringLiteral("Unsupported cloud storage type"));
    }
}

QString TCloudStorageFactory::GetDisplayName(TCloudStorageType storageType)
{
    switch (storageType) {
    case cstDropbox:
        return QStringLiteral("Dropbox");
    case cstGoogleDrive:
        return QStringLiteral("Google Drive");
    case cstOneDrive:
        return QStringLiteral("Microsoft OneDrive");
    case cstOneDriveForBusiness:
        return QStringLiteral("Microsoft OneDrive for Business");
    case cstBox:
        return QStringLiteral("Box");
    case cstHiDrive:
        return QStringLiteral("HiDrive");
    }
    return QStringLiteral("Unknown");
}

} // namespace sv
