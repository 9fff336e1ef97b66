/*
 * Checks the answers of the default server object and of the test fake. The default grants the
 * item, folder and template operations on an offline file and leaves the items' dates untouched,
 * but refuses an import. The fake answers by its Mode and logs calls as text.
 */
#include "services/neighbours/ServerItems.h"

#include "core/files/CurFile.h"
#include "core/model/GenTemplates.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "tests/support/FakeServerClient.h"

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
    // Taken before the calls, so that a date changed by any of them shows in the comparison at the
    // end.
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
    // A granted call leaves no response text, which is checked once after the whole series.
    EXPECT_TRUE(server.LastServerResponse().isEmpty());
    EXPECT_EQ(entry->CDate(), entryChanged);
    EXPECT_EQ(folder->CDate(), folderChanged);
}

TEST(ServerItems, AnImportIsRefusedOfflineAndTheFakeAnswersByItsMode)
{
    TCurFile file;
    file.Location = flDIZServer;
    TInfo2Items items;
    TInfo2Item* folder = items.Add();
    folder->IsGroup = true;
    items.Add();
    EXPECT_FALSE(ServerItems().MakeImport(file, items, nullptr));

    test::FakeServerItems fake;
    EXPECT_TRUE(fake.MakeImport(file, items, folder));
    // The logged text holds the folder's fingerprint and a 2; the list was filled with two items
    // above.
    EXPECT_EQ(fake.Calls, QStringList{QStringLiteral("import:%1:2").arg(folder->FingerPrint)});
    fake.Mode = test::FakeServerItems::Refuse;
    fake.Response = QStringLiteral("Import is not allowed.");
    EXPECT_FALSE(fake.MakeImport(file, items, nullptr));
    EXPECT_EQ(fake.LastServerResponse(), QStringLiteral("Import is not allowed."));
    fake.Mode = test::FakeServerItems::Offline;
    EXPECT_FALSE(fake.MakeImport(file, items, nullptr));
    // One call was logged before, and of the two later ones only one adds to the log.
    EXPECT_EQ(fake.Calls.size(), 2);
}

} // namespace
} // namespace sv
