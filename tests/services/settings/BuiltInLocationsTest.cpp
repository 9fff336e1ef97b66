/*
 * Checks that EnsureBuiltInLocations adds the missing built-in storage and backup locations to a
 * settings container and can be run again without effect. Items are recognised by their UUID, so
 * the title remains the user's to change.
 */
#include "services/settings/BuiltInLocations.h"

#include "services/settings/FileStorageItems.h"
#include "services/settings/SettingsContainer.h"
#include "services/settings/StorageLocationIds.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(BuiltInLocations, AFreshContainerGetsTheLocalServerAndBackupLocations)
{
    TSettingsContainer settings;
    EnsureBuiltInLocations(settings);

    ASSERT_EQ(settings.StorageLocations.Count(), 2);
    const TFileStorageItem* local = settings.StorageLocations.FindByUuid(kLocalStorageLocationUuid);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->LocationID, slidLocalFolder);
    EXPECT_EQ(local->Title, "Local Files");
    const TFileStorageItem* server = settings.StorageLocations.FindByUuid(kServerLocationUuid);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->LocationID, slidEnterpriseServer);
    EXPECT_EQ(server->Title, "Sentrova Vault Server");

    ASSERT_EQ(settings.BackupLocations.Count(), 1);
    const TFileStorageItem* backups = settings.BackupLocations.FindByUuid(kBackupLocationUuid);
    ASSERT_NE(backups, nullptr);
    EXPECT_EQ(backups->LocationID, slidLocalBackupFolder);
    EXPECT_EQ(backups->Title, "Backups");
}

// Start-up runs it after every load: what the user's settings already hold is neither doubled nor renamed.
TEST(BuiltInLocations, LocationsAlreadyThereAreKeptAsTheyAre)
{
    TSettingsContainer settings;
    TFileStorageItem* renamed = settings.StorageLocations.Add();
    // Lower case here, so the match with the constant must hold whatever the case of either.
    renamed->UUID = kLocalStorageLocationUuid.toLower();
    renamed->LocationID = slidLocalFolder;
    renamed->Title = "My files";
    settings.StorageLocations.Add()->UUID = "an own location";

    EnsureBuiltInLocations(settings);
    EnsureBuiltInLocations(settings);

    // The renamed local folder, the user's own location and the server added by the first call
    // make three; the second call adds nothing.
    EXPECT_EQ(settings.StorageLocations.Count(), 3);
    // Comparing pointers shows that the very same item is still in place, not a replacement with
    // equal content.
    EXPECT_EQ(settings.StorageLocations.FindByUuid(kLocalStorageLocationUuid), renamed);
    EXPECT_EQ(renamed->Title, "My files");
    EXPECT_EQ(settings.BackupLocations.Count(), 1);
}

} // namespace
} // namespace sv
