#include "MainUnit.h"

#include "RecentList.h"
#include "policy/PolicyContainer.h"
#include "policy/ProgramPolicy.h"
#include "settings/SettingsContainer.h"

namespace sv {

TSettingsContainer& SettingsContainer()
{
    static TSettingsContainer settings;
    return settings;
}

TPolicyContainer& PolicyContainer()
{
    return ProgramPolicy();
}

QStringList& BrowserList()
{
    static QStringList browsers;
    return browsers;
}

namespace {
bool topBarMode = false;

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

bool IsTopBarMode()
{
    return topBarMode;
}

void SetTopBarMode(bool on)
{
    topBarMode = on;
}

void EnsureBuiltInLocations(TSettingsContainer& settings)
{
    EnsureLocation(settings.StorageLocations, kLocalStorageLocationUuid, slidLocalFolder,
                   QStringLiteral("Local Files"));
    EnsureLocation(settings.StorageLocations, kServerLocationUuid, slidEnterpriseServer,
                   QStringLiteral("Sentrova Vault Server"));
    EnsureLocation(settings.BackupLocations, kBackupLocationUuid, slidLocalBackupFolder, QStringLiteral("Backups"));
}

} // namespace sv
