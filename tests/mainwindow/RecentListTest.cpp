/*
 * Checks the list of recently opened databases: the newest comes first, at most twenty are kept,
 * and a file opened again moves up instead of appearing twice. The plain tests use paths that need
 * not exist, while RecentListPaths lays out real files and a link in a sandbox to see which path
 * is stored. Entries are found again by any path that resolves to the same file.
 */
#include "mainwindow/RecentList.h"

#include "core/files/CurFile.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/settings/MRUItems.h"
#include "tests/services/support/ProgramSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sv {
namespace {

TCurFile LocalFile(const QString& path)
{
    TCurFile file;
    file.DisplayFileName = path;
    file.LocalFileName = path;
    file.FileStorageUUID = QStringLiteral("ADA64915-FB41-4A5D-BAE9-8BC5A37785FE");
    file.CurrentNodeFinger = QStringLiteral("node");
    return file;
}

TEST(RecentList, TheTwentyFirstDatabasePushesTheOldestOut)
{
    TMRUItems items;
    // The counter doubles as the opening time. After 21 rounds db21 stands at index 0, db2 at
    // index 19, and db1 has dropped out.
    for (int i = 1; i <= 21; ++i)
        AddToRecentList(items, LocalFile(QStringLiteral("/data/db%1.vlte").arg(i)), i);
    ASSERT_EQ(items.Count(), 20);
    // The expected path goes through StoredFilePath too, so the comparison holds whatever form the
    // list stores.
    EXPECT_EQ(items.Items(0)->Path, StoredFilePath(QStringLiteral("/data/db21.vlte")));
    EXPECT_EQ(items.Items(19)->Path, StoredFilePath(QStringLiteral("/data/db2.vlte")));
    EXPECT_EQ(items.FindByDisplayName(QStringLiteral("/data/db1.vlte")), nullptr);
}

TEST(RecentList, ReopeningMovesTheEntryFirstAndKeepsItsIdentifier)
{
    TMRUItems items;
    const TMRUItem* first = AddToRecentList(items, LocalFile(QStringLiteral("/data/a.vlte")), 1);
    // Copied before the later additions, because first points into the list and may be the very
    // entry that is updated.
    const QString identifier = first->UUID;
    AddToRecentList(items, LocalFile(QStringLiteral("/data/b.vlte")), 2);
    const TMRUItem* again = AddToRecentList(items, LocalFile(QStringLiteral("/data/a.vlte")), 3);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Items(0), again);
    EXPECT_FALSE(identifier.isEmpty());
    EXPECT_EQ(again->UUID, identifier);
    EXPECT_EQ(again->Opened, 3);
    EXPECT_EQ(again->FileName, QStringLiteral("a.vlte"));
    EXPECT_EQ(again->LastNodeFinger, QStringLiteral("node"));
}

TEST(RecentList, FilesOfTheBackupLocationAreNotAdded)
{
    TMRUItems items;
    TCurFile backup = LocalFile(QStringLiteral("/data/backups/a_1.vlbk"));
    // Another storage identifier than the one LocalFile sets marks the backup location. Such a
    // file yields a null pointer, so callers cannot rely on getting an entry.
    backup.FileStorageUUID = QStringLiteral("81491c30-7eb5-444b-9c83-47b2c0a76f47");
    EXPECT_EQ(AddToRecentList(items, backup, 1), nullptr);
    EXPECT_EQ(items.Count(), 0);
}

TEST(RecentList, DeletingFindsTheEntryByItsDisplayPath)
{
    TMRUItems items;
    AddToRecentList(items, LocalFile(QStringLiteral("/data/a.vlte")), 1);
    // An unknown path answers false and leaves the list alone, which the deletion after it depends
    // on.
    EXPECT_FALSE(DeleteFromRecentList(items, QStringLiteral("/data/b.vlte")));
    EXPECT_TRUE(DeleteFromRecentList(items, QStringLiteral("/data/a.vlte")));
    EXPECT_EQ(items.Count(), 0);
}

// The program lies in <sandbox>/program/; the databases lie beside it, on the same volume.
class RecentListPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(m_sandbox.ProgramFolder());
        // The temporary folder itself may lie behind a link.
        m_database = QFileInfo(m_sandbox.Write(QStringLiteral("data/a.vlte"), "db")).canonicalFilePath();
        // With this link alias/a.vlte and data/a.vlte are two names of one file.
        QFile::link(m_sandbox.Path(QStringLiteral("data")), m_sandbox.Path(QStringLiteral("alias")));
    }

    QString Stored(const QString& path)
    {
        TMRUItems items;
        // The path is returned as a string of its own, since the entry dies with the local list.
        // The file must be one the list accepts, or the pointer would be null.
        return AddToRecentList(items, LocalFile(path), 1)->Path;
    }

    test::ProgramSandbox m_sandbox;
    QString m_database;
};

TEST_F(RecentListPaths, OutsidePortableModeTheEntryKeepsTheAbsoluteRealPath)
{
    EXPECT_EQ(Stored(m_database), m_database);
    EXPECT_EQ(Stored(m_sandbox.Path(QStringLiteral("alias/a.vlte"))), m_database) << "a link is resolved";
    // No folder x exists, so the dots are removed from the text of the path: data/./x/../a.vlte
    // becomes data/a.vlte.
    EXPECT_EQ(Stored(m_sandbox.Path(QStringLiteral("data/./x/../a.vlte"))), m_database);
    EXPECT_EQ(Stored(QStringLiteral("/nowhere/../gone/b.vlte")), QStringLiteral("/gone/b.vlte"))
        << "a missing file keeps its cleaned absolute path";
    EXPECT_EQ(Stored(QStringLiteral("https://host/db.vlte")), QStringLiteral("https://host/db.vlte"));
}

TEST_F(RecentListPaths, InPortableModeTheEntryIsRelativeToTheProgramFolder)
{
    // Set before Stored builds the entry. The program lies in program/ and the database in data/,
    // so the way is one step up and down again: ../data/a.vlte.
    PortableMode = true;
    EXPECT_EQ(Stored(m_database), QStringLiteral("../data/a.vlte"));
}

TEST_F(RecentListPaths, AnEntryIsFoundByAnyPathOfItsFile)
{
    TMRUItems items;
    AddToRecentList(items, LocalFile(m_sandbox.Path(QStringLiteral("alias/a.vlte"))), 1);
    // The entry was added through the link and is deleted by the real path; both resolve to the
    // same stored path.
    EXPECT_TRUE(DeleteFromRecentList(items, m_database));
    EXPECT_EQ(items.Count(), 0);
}

} // namespace
} // namespace sv
