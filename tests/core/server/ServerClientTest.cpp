/*
 * Checks where the journal of offline changes is kept and how the server manager is reached. For a
 * container the journal travels inside the database file and must outlive later saves; for a plain
 * database it goes to a file beside it. The manager tests run against a registered fake.
 */
#include "core/server/ServerClient.h"

#include "core/container/Container.h"
#include "core/files/FileTypes.h"
#include "core/files/PassFileIO.h"
#include "core/model/Info2Item.h"
#include "tests/support/FakeServerClient.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

TKey256 AKey()
{
    TKey256 key;
    key[0] = 1;
    return key;
}

TEST(OfflineJournal, LivesInsideAContainerAndSurvivesSavesAndTheSweep)
{
    test::TempDir dir;
    const QString path = dir.File("copy.vlte");
    TPassFile database;
    database.FingerPrint = "6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6";
    SavePassFileToContainer(path, AKey(), database);

    test::FakeOfflineRecorder recorder;
    recorder.Journal = "changes made offline";
    recorder.Modified = true;
    recorder.SaveToFile(path);
    EXPECT_FALSE(recorder.Modified);
    EXPECT_FALSE(QFile::exists(dir.File("copy.offline")));

    // Saving the database over the existing container must carry the journal along, though the
    // database object knows nothing of it.
    SavePassFileToContainer(path, AKey(), database);
    database.ValidateDatabase(path);

    // A new recorder starts without the text, so what it holds after InitDB can only have come
    // from the file.
    test::FakeOfflineRecorder reader;
    reader.InitDB(path);
    EXPECT_EQ(reader.Journal, "changes made offline");
    EXPECT_EQ(DetectFileType(path), ftVLTE);
}

TEST(OfflineJournal, APlainDatabaseKeepsItInASideFile)
{
    test::TempDir dir;
    const QString path = dir.File("copy.vltd");
    TPassFile database;
    SavePassFileToFile(path, AKey(), database);

    test::FakeOfflineRecorder recorder;
    recorder.Journal = "journal";
    recorder.SaveToFile(path);
    EXPECT_EQ(OfflineSideFileName(path), dir.File("copy.offline"));
    EXPECT_TRUE(QFile::exists(dir.File("copy.offline")));
    EXPECT_EQ(DetectFileType(path), ftVLTD);

    QByteArray journal;
    EXPECT_TRUE(LoadOfflineJournal(path, journal));
    EXPECT_EQ(journal, "journal");
}

TEST(OfflineJournal, NoJournalLeavesItEmpty)
{
    test::TempDir dir;
    // The old content must be cleared even when nothing is found, or a caller could apply the
    // changes of another database.
    QByteArray journal = "stale";
    EXPECT_FALSE(LoadOfflineJournal(dir.File("none.vltd"), journal));
    EXPECT_TRUE(journal.isEmpty());

    const QString path = dir.File("copy.vlte");
    TPassFile database;
    SavePassFileToContainer(path, AKey(), database);
    EXPECT_FALSE(LoadOfflineJournal(path, journal));
}

TEST(ServerManager, RegisteredManagerAnswersAndOfflineDatabasesAreRefused)
{
    // Without a registration the result is null, so callers have to test it before use.
    EXPECT_EQ(ServerManager(), nullptr);
    test::FakeServerManager fake;
    test::TScopedInstall registration(RegisterServerManager, &fake);
    TPassFile database;
    TInfo2Item* item = database.Passwords().AddNewItem(icPassword);
    TCurFile file;
    EXPECT_TRUE(ServerManager()->BreakSeal(file, *item));
    file.Offline = true;
    EXPECT_FALSE(ServerManager()->RequestApproval(file, *item, "why"));
    // Two calls were made but one request is recorded.
    EXPECT_EQ(fake.Requests.size(), 1);
}

} // namespace
} // namespace sv
