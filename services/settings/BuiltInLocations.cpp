/*
 * Makes sure a settings container holds its three standard locations, adding those that are
 * missing. It can run repeatedly, because a location that is found is left untouched.
 */
#include "services/settings/BuiltInLocations.h"

#include "services/settings/FileStorageItems.h"
#include "services/settings/SettingsContainer.h"
#include "services/settings/StorageLocationIds.h"

namespace sv {
namespace {

// The lookup goes by UUID alone, so a location with another title still counts as present and
// keeps that title and its LocationID.
void EnsureLocation(TFileStorageItems& items, const QString& uuid, TStorageLocationId id, const QString& title)
{
    if (items.FindByUuid(uuid))
        return;
    TFileStorageItem* item = items.Add();
    item->UUID = uuid;
    item->LocationID = id;
    item->Title = title;
}

} // namespace

void EnsureBuiltInLocations(TSettingsContainer& settings)
{
    EnsureLocation(settings.StorageLocations, kLocalStorageLocationUuid, slidLocalFolder,
                   QStringLiteral("Local Files"));
    EnsureLocation(settings.StorageLocations, kServerLocationUuid, slidEnterpriseServer,
                   QStringLiteral("Sentrova Vault Server"));
    EnsureLocation(settings.BackupLocations, kBackupLocationUuid, slidLocalBackupFolder, QStringLiteral("Backups"));
}

} // namespace sv
