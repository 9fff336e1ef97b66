/*
 * Checks what the program reads from files on disk: the packed date, the size, the time stamp, and
 * from two packed dates whether a backup copy is out of date. The tests create small files in a
 * temporary folder and set their modification times through SetModified, so nothing depends on the
 * clock. Each function has its own answer for a missing file: no value for the packed date, 0 for
 * the size and the time stamp.
 */
#include "services/folders/FileInfo.h"

#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Changing the time needs an open file. ReadWrite keeps the content but would create a missing
// file, so callers write it first. An ASSERT in here ends only this function, not the test.
void SetModified(const QString& fileName, const QDateTime& when)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

TEST(FileDate, PacksTheLocalLastWriteTimeInTheDosForm)
{
    test::TempDir dir;
    const QString name = dir.Write(QStringLiteral("db.vltd"), "x");
    // The odd second is chosen because the form counts in pairs: 31 is stored as 15, which stands
    // for 30.
    SetModified(name, QDateTime(QDate(2024, 3, 15), QTime(13, 45, 31)));
    // 2024-1980 = 44 years, month 3, day 15; 13:45, seconds in pairs (31 -> 15).
    EXPECT_EQ(GetFileDateByName(name), (44 << 25) | (3 << 21) | (15 << 16) | (13 << 11) | (45 << 5) | 15);
}

TEST(FileDate, AMissingFileReportsFailureAndNoDate)
{
    test::TempDir dir;
    EXPECT_EQ(GetFileDateByName(dir.File(QStringLiteral("missing.vltd"))), std::nullopt);
    EXPECT_EQ(GetFileDateByName(dir.Path()), std::nullopt) << "a folder has no file date";
}

TEST(FileDate, ATimeBeforeTheDosEraCannotBePacked)
{
    test::TempDir dir;
    const QString name = dir.Write(QStringLiteral("old.vltd"), "x");
    // The year is kept as the distance from 1980, and 1975 would make that -5.
    SetModified(name, QDateTime(QDate(1975, 1, 1), QTime(0, 0)));
    EXPECT_EQ(GetFileDateByName(name), std::nullopt);
}

// CopyOffsetSeconds moves the copy's time away from the database's, so a positive number makes the
// copy the newer one.
struct StaleCase
{
    const char* Name;
    bool DatabaseExists;
    bool CopyExists;
    int CopyOffsetSeconds;
    bool Stale;
};

class BackupDue : public ::testing::TestWithParam<StaleCase>
{};

TEST_P(BackupDue, ComparesThePackedDatesOfDatabaseAndNewestCopy)
{
    const StaleCase& c = GetParam();
    test::TempDir dir;
    // A full minute makes the packed numbers easy to follow: 20 seconds later adds 10, and 60
    // seconds later adds one minute, which is 32.
    const QDateTime base(QDate(2024, 5, 1), QTime(10, 0, 0));
    const QString database = dir.File(QStringLiteral("db.vltd"));
    const QString copy = dir.File(QStringLiteral("copy.vltd"));
    if (c.DatabaseExists) {
        dir.Write(QStringLiteral("db.vltd"), "x");
        SetModified(database, base);
    }
    if (c.CopyExists) {
        dir.Write(QStringLiteral("copy.vltd"), "x");
        SetModified(copy, base.addSecs(c.CopyOffsetSeconds));
    }
    EXPECT_EQ(BackupCopyIsStale(database, copy), c.Stale);
}

// A copy 20 seconds apart still counts as current, one 60 seconds apart does not, even though it
// is the newer file. If just one of the files is missing the copy is stale; with neither there is
// nothing to back up. The names become test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Cases, BackupDue,
                         ::testing::Values(StaleCase{"SameTime", true, true, 0, false},
                                           StaleCase{"TwentySecondsApart", true, true, 20, false},
                                           StaleCase{"OneMinuteApart", true, true, 60, true},
                                           StaleCase{"MissingCopy", true, false, 0, true},
                                           StaleCase{"MissingDatabase", false, true, 0, true},
                                           StaleCase{"NeitherExists", false, false, 0, false}),
                         [](const auto& info) { return info.param.Name; });

TEST(FileSize, TakesTheFirstFileThatMatchesAndIgnoresFolders)
{
    test::TempDir dir;
    dir.Write(QStringLiteral("a.vltd"), "12345");
    dir.Write(QStringLiteral("b.vltd"), "1");
    EXPECT_EQ(GetFileSizeByName(dir.File(QStringLiteral("a.vltd"))), 5);
    // The pattern fits both files; 5 and not 1 shows that a.vltd is taken, and not 6 that the
    // sizes are not added up.
    EXPECT_EQ(GetFileSizeByName(dir.File(QStringLiteral("*.vltd"))), 5);
    EXPECT_EQ(GetFileSizeByName(dir.File(QStringLiteral("none.vltd"))), 0);
    EXPECT_EQ(GetFileSizeByName(dir.Path()), 0);
}

TEST(FileTimeStamp, CoversFilesAndFoldersAndIsZeroForNothing)
{
    test::TempDir dir;
    const QString name = dir.Write(QStringLiteral("a.vltd"), "x");
    // Whole seconds, so a file system that stores no fractions still gives back the same time.
    const QDateTime when(QDate(2023, 7, 1), QTime(8, 30, 0));
    SetModified(name, when);
    EXPECT_DOUBLE_EQ(GetFileTimeStamp(name), FromQDateTime(when));
    EXPECT_GT(GetFileTimeStamp(dir.Path()), 0);
    EXPECT_EQ(GetFileTimeStamp(dir.File(QStringLiteral("none"))), 0);
}

} // namespace
} // namespace sv
