#include "services/neighbours/ServerItems.h"

#include "core/files/CurFile.h"
#include "core/model/GenTemplates.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(ServerItems, TheStandInGrantsEveryOperationAsOfflineWithoutTouchingTheItems)
{
    TCurFile file;
    file.Location = flDIZServer;
    file.Offline = true;
    TInfo2Items items;
    TInfo2Item* folder = items.AddNewItem(icPassword);
    folder->IsGroup = true;
    TInfo2Item* entry = folder->SubItems().AddNewItem(icPassword);
    const TDateTime entryChanged = entry->CDate();
    const TDateTime folderChanged = folder->CDate();

    IServerItems& server = ServerItems();
    EXPECT_NO_THROW(server.EnsureConnected(file));
    EXPECT_TRUE(server.LockItem(file, *entry));
    EXPECT_TRUE(server.CreateItem(file, folder, *entry));
    EXPECT_TRUE(server.CreateItem(file, nullptr, *folder));
    EXPECT_TRUE(server.UpdateItem(file, *entry));
    EXPECT_TRUE(server.UpdateFolder(file, *folder));
    EXPECT_TRUE(server.DeleteItems(file, {entry->FingerPrint}, QStringLiteral("old")));
    EXPECT_TRUE(server.MoveToTrash(file, {entry->FingerPrint}, QStringLiteral("old")));
    TGenTemplate genTemplate;
    EXPECT_TRUE(server.AddGenTemplate(file, genTemplate));
    EXPECT_TRUE(server.DeleteGenTemplate(file, genTemplate));
    EXPECT_TRUE(server.UnlockItem(file, *entry));
    EXPECT_TRUE(server.LastServerResponse().isEmpty());
    EXPECT_EQ(entry->CDate(), entryChanged);
    EXPECT_EQ(folder->CDate(), folderChanged);
}

} // namespace
} // namespace sv
