#pragma once

#include "core/common/FileLocation.h"

#include <QString>
#include <QtGlobal>

namespace sv {

// Codes of storage-location kinds and of the Home page's tree nodes.
using TStorageLocationId = quint32;

inline constexpr TStorageLocationId slidHome = 1;
inline constexpr TStorageLocationId slidStorageHeading = 256;
inline constexpr TStorageLocationId slidLocalFolder = 273;
inline constexpr TStorageLocationId slidEnterpriseServer = 274;
inline constexpr TStorageLocationId slidFileServer = 276; // FTP or WebDAV
inline constexpr TStorageLocationId slidDropbox = 277;
inline constexpr TStorageLocationId slidGoogleDrive = 278;
inline constexpr TStorageLocationId slidOneDrive = 279;
inline constexpr TStorageLocationId slidBox = 280;
inline constexpr TStorageLocationId slidHiDrive = 281;
inline constexpr TStorageLocationId slidOneDriveForBusiness = 282;
inline constexpr TStorageLocationId slidAddStorage = 511;
inline constexpr TStorageLocationId slidBackupsHeading = 512;
inline constexpr TStorageLocationId slidLocalBackupFolder = 513;

// The built-in locations, which every settings container holds: the local database files, the
// enterprise server's databases and the program's backups.
inline const QString kLocalStorageLocationUuid = QStringLiteral("ADA64915-FB41-4A5D-BAE9-8BC5A37785FE");
inline const QString kServerLocationUuid = QStringLiteral("967475DC-3074-4221-B149-93080525B8F7");
inline const QString kBackupLocationUuid = QStringLiteral("81491C30-7EB5-444B-9C83-47B2C0A76F47");

bool IsFileLocationAvailable(TFileLocation location);
bool IsStorageLocationIdEnabled(TStorageLocationId id);
// The position in the list of location kinds; -1 for a code that is none.
int StorageLocationIdToIndex(TStorageLocationId id);
// Raises ESVException "Unknown storage location id." for a code without a file location.
TFileLocation StorageLocationIdToFileLocation(TStorageLocationId id);

} // namespace sv
