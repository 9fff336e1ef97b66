/*
 * Checks two kinds of backup on real files in a temporary folder: the timed copy named by date and
 * minute, and the numbered set that shifts by one at each write. The fixture saves a small
 * database with a fixed key, so a test can compare bytes, modes and modification times and load a
 * copy back with the same key. Clocks are passed in and file times are set by hand where an exact
 * value matters.
 */
#include "databases/core/saving/Backups.h"

#include "core/common/DateTimes.h"
#include "core/container/Container.h"
#include "core/files/CurFile.h"
#include "core/files/PassFileIO.h"
#include "core/files/ZipArchive.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/SaveDatabase.h"
#include "services/settings/SettingsContainer.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/Bytes.h"
#include "tests/support/FileModes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace sv {
namespace {

// Gives a repeatable key for a seed: byte i is seed * 17 + i cut to eight bits, so seed 1 runs 17,
// 18, 19 and on.
TKey256 KeyOf(std::uint8_t seed)
{
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(seed * 17 + i);
    return key;
}

// Drops the fraction of a second, so two times within the same second compare equal.
std::int64_t MTimeOf(const QString& path)
{
    struct stat info
    {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mtim.tv_sec;
}

void SetMTime(const QString& path, std::int64_t seconds)
{
    // The pair holds the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

class Backups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        m_module.Module().SetAppSettings(&m_settings);
        // An entry with a known ID lets a test tell a copy that really decrypts from one that
        // merely exists.
        m_database.Passwords().Add()->ID = QStringLiteral("Bank");
        m_database.EncType = etAES_CBC;
        ASSERT_TRUE(QDir().mkpath(m_dir.File(QStringLiteral("copies"))));
    }
    // The module holds the address of m_settings, which is declared after m_module and therefore
    // destroyed before it. The pointer is taken back here, while both still exist.
    void TearDown() override { m_module.Module().SetAppSettings(nullptr); }

    // Writes m_database to the path and returns the record that matches the file, with the key of
    // seed 1. The parent folder is created first, so a path such as a/Private.vltd works.
    TCurFile Database(const QString& path, TFileType type)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        TCurFile file;
        file.DisplayFileName = path;
        file.LocalFileName = path;
        file.FileType = type;
        file.Key = KeyOf(1);
        file.EncType = etAES_CBC;
        EXPECT_TRUE(SaveDatabaseToLocation(path, file, m_database));
        return file;
    }
    QString Folder() const { return m_dir.File(QStringLiteral("copies")); }

    test::ProgramSandbox m_sandbox;
    test::TSandboxedDataModule m_module{m_sandbox};
    test::TempDir m_dir;
    test::TRecordingMessageBoxes m_boxes;
    TSettingsContainer m_settings;
    TPassFile m_database;
};

// All moments fall on one fixed day, so only the time of day differs between calls.
TDateTime At(int hour, int minute, int second = 0)
{
    return FromQDateTime(QDateTime(QDate(2025, 3, 5), QTime(hour, minute, second)));
}

TEST_F(Backups, ATimedCopyIsNamedByTheMinuteAndASecondInTheSameMinuteReplacesIt)
{
    const TCurFile file = Database(m_dir.File(QStringLiteral("Private.vltd")), ftVLTD);
    m_database.BackupPath = Folder();
    // The lambdas capture this variable by reference, so assigning it later moves the clock for
    // the second backup.
    TDateTime now = At(14, 7, 5);
    // Goes in as the path of the database and comes back as the file name of the copy, so it has
    // to be set anew before each call.
    QString name = file.DisplayFileName;
    QString error;
    ASSERT_TRUE(CreateDatabaseBackup(m_database, error, name, true, [&] { return now; }));
    EXPECT_EQ(name, QStringLiteral("2025-03-05_14-07_Private.vltd"));
    const QString copy = Folder() + QStringLiteral("/2025-03-05_14-07_Private.vltd");
    EXPECT_EQ(test::FileBytes(copy), test::FileBytes(file.LocalFileName));
    EXPECT_EQ(test::ModeOf(copy), 0600u);
    EXPECT_DOUBLE_EQ(m_database.LastBackup, now);

    // Cutting the source to 10 bytes makes it differ from the first copy. 14:07:05 and 14:07:50
    // share the minute and so the name; equal bytes and a single file afterwards show that the
    // copy was replaced.
    QFile::resize(file.LocalFileName, 10);
    now = At(14, 7, 50);
    name = file.DisplayFileName;
    ASSERT_TRUE(CreateDatabaseBackup(m_database, error, name, true, [&] { return now; }));
    EXPECT_EQ(test::FileBytes(copy), test::FileBytes(file.LocalFileName));
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files).size(), 1);
}

TEST_F(Backups, AFailingUploadGivesItsTextAloneAndTheLocalCopyRemains)
{
    const TCurFile file = Database(m_dir.File(QStringLiteral("Private.vltd")), ftVLTD);
    TFileStorageItem* remote = m_settings.BackupLocations.Add();
    remote->UUID = QStringLiteral("{6A0C1D8E-0000-4000-8000-000000000001}");
    m_database.BackupPath = Folder();
    // The reference is in lower case while the stored UUID has capitals, so the lookup must ignore
    // case to get as far as the upload.
    m_database.BackupDisplayName = remote->UUID.toLower();
    // A marker value: a failed backup must leave LastBackup alone, so it is still 7 afterwards.
    m_database.LastBackup = 7;
    QString name = file.DisplayFileName;
    QString error;
    EXPECT_FALSE(CreateDatabaseBackup(m_database, error, name, true, [] { return At(9, 30); }));
    EXPECT_EQ(error, QStringLiteral("This feature is not available yet."));
    EXPECT_TRUE(QFileInfo::exists(Folder() + u'/' + name));
    EXPECT_DOUBLE_EQ(m_database.LastBackup, 7);

    m_database.BackupDisplayName = QStringLiteral("gone");
    name = file.DisplayFileName;
    // One minute later than the first attempt, so the copy gets a new name and its existence is
    // not owed to the earlier one.
    EXPECT_FALSE(CreateDatabaseBackup(m_database, error, name, true, [] { return At(9, 31); }));
    EXPECT_EQ(error, QStringLiteral("Could not find the file storage \"gone\""));
    EXPECT_TRUE(QFileInfo::exists(Folder() + u'/' + name));
}

// Follows one shift with a limit of 3: "first" moves from 1 to 2, "second" moves from 2 to 3, and
// copy 1 is written from the database. A moved copy keeps its own time, and copy 1 takes the time
// of the database file.
TEST_F(Backups, TheRotationShiftsEachCopyWithItsDateAndRewritesTheFirst)
{
    const TCurFile file = Database(m_dir.File(QStringLiteral("Private.vltd")), ftVLTD);
    const auto copy = [&](int n) { return NumberedBackupPath(Folder(), file.DisplayFileName, n); };
    {
        // The enclosing block closes both files before their times are set; buffered data written
        // out later would change the times again.
        QFile one(copy(1));
        ASSERT_TRUE(one.open(QIODevice::WriteOnly));
        one.write("first");
        QFile two(copy(2));
        ASSERT_TRUE(two.open(QIODevice::WriteOnly));
        two.write("second");
    }
    SetMTime(copy(1), 1700000100);
    SetMTime(copy(2), 1700000200);
    SetMTime(file.LocalFileName, 1700000300);

    EXPECT_EQ(WriteNumberedBackup(file, m_database, Folder(), 3, false), copy(1));
    EXPECT_EQ(test::FileBytes(copy(3)), QByteArray("second"));
    EXPECT_EQ(MTimeOf(copy(3)), 1700000200);
    EXPECT_EQ(test::FileBytes(copy(2)), QByteArray("first"));
    EXPECT_EQ(MTimeOf(copy(2)), 1700000100);
    // Loading with the database key shows that copy 1 holds the current content and no longer the
    // text "first".
    EXPECT_EQ(LoadPassFileFromFile(copy(1), KeyOf(1))->Passwords()[0]->ID, QStringLiteral("Bank"));
    EXPECT_EQ(MTimeOf(copy(1)), 1700000300);
    // The seeded files were created without a mode being set, yet they too must end up open to
    // their owner alone.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(test::ModeOf(copy(n)), 0600u) << n;
    EXPECT_FALSE(QFileInfo::exists(copy(4)));
}

TEST_F(Backups, AnUnchangedDatabaseGetsNoAutomaticCopyButAChosenOneAlwaysWrites)
{
    const TCurFile file = Database(m_dir.File(QStringLiteral("Private.vltd")), ftVLTD);
    const QString first = WriteNumberedBackup(file, m_database, Folder(), 3, false);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(MTimeOf(first), MTimeOf(file.LocalFileName));

    // The last argument separates the two cases. With false an unchanged database gives an empty
    // path and nothing shifts; with true the copy is written anyway and the former copy 1 becomes
    // copy 2.
    EXPECT_TRUE(WriteNumberedBackup(file, m_database, Folder(), 3, false).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(NumberedBackupPath(Folder(), file.DisplayFileName, 2)));

    EXPECT_EQ(WriteNumberedBackup(file, m_database, Folder(), 3, true), first);
    EXPECT_TRUE(QFileInfo::exists(NumberedBackupPath(Folder(), file.DisplayFileName, 2)));
}

TEST_F(Backups, TwoDatabasesOfTheSameNameKeepSeparateSets)
{
    // Both files have the base name Private and share one backup folder, so the rest of the copy's
    // name has to keep the sets apart.
    const TCurFile plain = Database(m_dir.File(QStringLiteral("a/Private.vltd")), ftVLTD);
    const TCurFile container = Database(m_dir.File(QStringLiteral("b/Private.vlte")), ftVLTE);
    ASSERT_FALSE(WriteNumberedBackup(plain, m_database, Folder(), 3, true).isEmpty());
    ASSERT_FALSE(WriteNumberedBackup(plain, m_database, Folder(), 3, true).isEmpty());
    const QStringList plainSet = QDir(Folder()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(plainSet.size(), 2);
    std::vector<QByteArray> bytes;
    std::vector<std::int64_t> times;
    for (const QString& name : plainSet) {
        // An old time makes a later rewrite visible even if it produced the same bytes.
        SetMTime(Folder() + u'/' + name, 1600000000);
        bytes.push_back(test::FileBytes(Folder() + u'/' + name));
        times.push_back(MTimeOf(Folder() + u'/' + name));
    }

    // Four writes go past the limit of 3, so this set is full and has rotated. Its 3 files and the
    // 2 plain ones give the 5 counted below.
    for (int k = 0; k < 4; ++k)
        ASSERT_FALSE(WriteNumberedBackup(container, m_database, Folder(), 3, true).isEmpty());
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        EXPECT_EQ(test::FileBytes(Folder() + u'/' + plainSet[static_cast<qsizetype>(k)]), bytes[k]);
        EXPECT_EQ(MTimeOf(Folder() + u'/' + plainSet[static_cast<qsizetype>(k)]), times[k]);
    }
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files).size(), 5);
    const QString containerFirst = NumberedBackupPath(Folder(), container.DisplayFileName, 1);
    EXPECT_NE(containerFirst, NumberedBackupPath(Folder(), plain.DisplayFileName, 1));
    EXPECT_TRUE(QFileInfo(containerFirst).fileName().startsWith(QStringLiteral("Private_")));
    EXPECT_TRUE(QFileInfo(containerFirst).fileName().endsWith(QStringLiteral("_1.vlbk")));
    // The backup of a container is a container again and needs the container loader, although both
    // kinds end in vlbk.
    EXPECT_EQ(LoadPassFileFromContainer(containerFirst, KeyOf(1))->Passwords()[0]->ID, QStringLiteral("Bank"));
}

TEST(NumberedBackupNames, TheTagIsTheStartOfTheHashOfTheDisplayPath)
{
    const test::TempDir dir;
    const QString path = dir.File(QStringLiteral("Private.vltd"));
    // The file has to exist, because canonicalFilePath gives an empty string for a missing one.
    QFile(path).open(QIODevice::WriteOnly);
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(QFileInfo(path).canonicalFilePath().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(8));
    EXPECT_EQ(NumberedBackupTag(path), tag);
    EXPECT_EQ(QFileInfo(NumberedBackupPath(dir.Path(), path, 2)).fileName(),
              QStringLiteral("Private_%1_2.vlbk").arg(tag));
    // A remote address has no canonical local path, so its text is hashed as it stands.
    const QString address = QStringLiteral("sftp://host/home/Private.vltd");
    EXPECT_EQ(
        NumberedBackupTag(address),
        QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex().left(8)));
}

} // namespace
} // namespace sv
