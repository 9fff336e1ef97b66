#include "storage/cloud/CloudStorageFactory.h"

#include "storage/cloud/DropboxStorage.h"
#include "storage/cloud/GoogleDriveStorage.h"

namespace sv {

std::unique_ptr<TSvCloudStorage> TCloudStorageFactory::CreateStorage(TCloudStorageType storageType)
{
    switch (storageType) {
    case cstDropbox:
        return std::make_unique<TSvDropboxStorage>();
    case cstGoogleDrive:
        return std::make_unique<TSvGoogleDriveStorage>();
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
