/*
 * Saves a small in-memory database through the real save code and checks what ends up on disk, in
 * the file record and in the message boxes. Each test starts from the fixture's one-entry database
 * and a record that points into a temporary folder, saves, and then reads the file back or
 * compares it byte for byte with the state before. Failures are forced by a replaced document
 * writer, a throwing export event, a full disk, a read-only file or a file-size limit; the old
 * file must then survive with no temporary file beside it. The writer and several options are
 * globals, so the fixture puts them back after each test.
 */
#include "databases/core/saving/SaveDatabase.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/document/BuiltDocument.h"
#include "core/files/CurFile.h"
#include "core/files/PassFileIO.h"
#include "core/files/ZipArchive.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/options/ProgramOptions.h"
#include "services/settings/StorageLocationIds.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/Bytes.h"
#include "tests/support/FakeVolumes.h"
#include "tests/support/FileModes.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sv {
namespace {

// A fixed key whose bytes differ from one another (1, 8, 15, ...), so a mixed-up byte order would
// not go unnoticed as it would with a uniform key.
TKey256 TestKey()
{
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(7 * i + 1);
    return key;
}

// Reads a saved file back with the loader that fits the record's type: a ftVLTE record is opened
// as a container, and other types are read as a plain file. It relies on the record's
// LocalFileName and Key still being those of the last save.
std::unique_ptr<TPassFile> LoadAny(const TCurFile& file)
{
    if (file.FileType == ftVLTE)
        return LoadPassFileFromContainer(file.LocalFileName, file.Key);
    return LoadPassFileFromFile(file.LocalFileName, file.Key);
}

// Shared setup for the save tests. The database begins with one entry, "Bank", at index 0; many
// tests rename or read Passwords()[0] and count on that position, so further entries must be added
// behind it.
class SaveDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        m_database.EncType = etAES_GCM;
        m_database.Passwords().Add()->ID = QStringLiteral("Bank");
    }
    // These three are process-wide settings, not members, so a test that changed one would affect
    // the tests after it. Restoring them here also covers a test that an ASSERT ended early,
    // before its own reset.
    void TearDown() override
    {
        SetDocumentWriter({});
        SaveAsLocalFile = false;
        ProgramOptions.StoreServerFile = true;
    }

    // Makes a record for a file in the temporary folder without creating anything on disk. Display
    // name and local name are the same path, so the file the user is told about is also the one
    // that the tests read back.
    TCurFile Record(const QString& name, TFileType type) const
    {
        TCurFile file;
        file.DisplayFileName = m_dir.File(name);
        file.LocalFileName = file.DisplayFileName;
        file.FileType = type;
        file.Key = TestKey();
        file.EncType = etAES_GCM;
        return file;
    }

    // Saves under the name the record already has, which is a plain save rather than a change of
    // target; a save to another name calls SaveDatabaseToLocation directly.
    bool Save(TCurFile& file) { return SaveDatabaseToLocation(file.DisplayFileName, file, m_database); }

    // Matches by suffix alone, so a database that is itself called x.temp is listed too, and
    // hidden files are not. Tests where either matters filter the result or list the folder
    // themselves.
    QStringList TemporaryFiles() const { return QDir(m_dir.Path()).entryList({QStringLiteral("*.temp")}, QDir::Files); }

    // Saves a change through writer, which fails: the file stays as it was, no temporary file is left,
    // and one message names the file. Returns that message.
    test::TShownMessage SaveFailingThrough(TCurFile& file, TDocumentWriter writer)
    {
        m_boxes.Clear();
        const QByteArray before = test::FileBytes(file.LocalFileName);
        SetDocumentWriter(std::move(writer));
        // The changed title gives the failing save something new to write; the old one is kept so
        // that the database can be put back and the caller can run further saves on it.
        const QString title = std::exchange(m_database.Passwords()[0]->ID, QStringLiteral("changed"));
        EXPECT_FALSE(Save(file));
        // The writer is global, so it has to be reset before the helper returns; otherwise the
        // caller's next save would fail as well.
        SetDocumentWriter({});
        m_database.Passwords()[0]->ID = title;

        EXPECT_EQ(test::FileBytes(file.LocalFileName), before);
        EXPECT_TRUE(TemporaryFiles().isEmpty());
        EXPECT_EQ(m_boxes.Shown().size(), 1u);
        // EXPECT_EQ does not end the function, so without this check a missing message would lead
        // to an index into an empty list instead of a plain test failure.
        if (m_boxes.Shown().empty())
            return {};
        EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Cannot save file \"%1\".").arg(file.DisplayFileName));
        return m_boxes.Shown()[0];
    }

    // The module is built on the sandbox, so the sandbox has to be declared first; members are
    // constructed in this order and destroyed in reverse.
    test::ProgramSandbox m_sandbox;
    test::TSandboxedDataModule m_module{m_sandbox};
    test::TempDir m_dir;
    test::TRecordingMessageBoxes m_boxes;
    TPassFile m_database;
};

TEST_F(SaveDatabase, WritesAPlainFileThatLoadsBackAsPrivateFile)
{
    TCurFile file = Record(QStringLiteral("x.vltd"), ftVLTD);
    ASSERT_TRUE(Save(file));
    EXPECT_EQ(test::ModeOf(file.LocalFileName), 0600u);
    EXPECT_EQ(LoadAny(file)->Passwords()[0]->ID, QStringLiteral("Bank"));
    EXPECT_TRUE(TemporaryFiles().isEmpty());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// A new file gets 0600, so 0640 can be seen after the second save only if the bits were taken over
// from the file that was there.
TEST_F(SaveDatabase, AnExistingFileKeepsItsPermissionBits)
{
    TCurFile file = Record(QStringLiteral("x.vlte"), ftVLTE);
    ASSERT_TRUE(Save(file));
    ::chmod(QFile::encodeName(file.LocalFileName).constData(), 0640);
    ASSERT_TRUE(Save(file));
    EXPECT_EQ(test::ModeOf(file.LocalFileName), 0640u);
}

class SaveDatabaseOfType : public SaveDatabase, public ::testing::WithParamInterface<TFileType>
{};

// With a umask of 0 the system takes no permission bits away, so 0600 and 0700 must come from the
// save itself. Neither "new" nor "new/sub" exists beforehand, which makes the save create two
// levels of folders and lets both be checked.
TEST_P(SaveDatabaseOfType, UnderAnOpenUmaskANewFileAndItsNewFoldersArePrivate)
{
    const test::UmaskGuard umask(0);
    TCurFile file =
        Record(GetParam() == ftVLTD ? QStringLiteral("new/sub/x.vltd") : QStringLiteral("new/sub/x.vlte"), GetParam());
    ASSERT_TRUE(Save(file));
    EXPECT_EQ(test::ModeOf(file.LocalFileName), 0600u);
    EXPECT_EQ(test::ModeOf(m_dir.File(QStringLiteral("new"))), 0700u);
    EXPECT_EQ(test::ModeOf(m_dir.File(QStringLiteral("new/sub"))), 0700u);
    EXPECT_EQ(LoadAny(file)->Passwords()[0]->ID, QStringLiteral("Bank"));
}

INSTANTIATE_TEST_SUITE_P(Types, SaveDatabaseOfType, ::testing::Values(ftVLTD, ftVLTE));

// The document saved is the one built whole, though its text is written from this thread while the
// worker seals it: many pieces of it, more than the pipe between them holds.
TEST_P(SaveDatabaseOfType, WritesTheDocumentOfTheDatabaseBuiltWhole)
{
    // The amount is what matters: with compression off, 20000 entries must yield more than 5 MiB
    // (5,242,880 bytes) of text, about 262 bytes each, which the assertion below confirms.
    for (int n = 0; n < 20000; ++n) {
        TInfo2Item* item = m_database.Passwords().Add();
        // Ampersand, angle brackets and non-ASCII letters make the writer escape and encode, so a
        // piece cut at an awkward place would show up as a difference.
        item->ID = QStringLiteral("Entry %1 & <\u00FC\u6F22>").arg(n);
        // The largest product, 19999 * 7919 = 158,372,081, still fits in an int.
        item->SetPass(QStringLiteral("secret %1").arg(n * 7919));
        item->SetComment(QStringLiteral("line one\r\nline two %1").arg(n));
    }
    // ECB uses no nonce, so equal text under an equal key encrypts to equal bytes. The comparison
    // at the end needs that, because the document is produced twice: once by the save and once
    // here.
    m_database.EncType = etAES_ECB;
    m_database.Compressed = false;
    TCurFile file = Record(GetParam() == ftVLTD ? QStringLiteral("x.vltd") : QStringLiteral("x.vlte"), GetParam());
    ASSERT_TRUE(Save(file));

    TMemoryStream whole;
    const TBuiltDocument built = m_database.BuildDocument(true);
    // Guards the test's own premise. If the text became small enough to fit in the pipe, the
    // comparison could pass without the writing thread ever having to wait for the worker.
    ASSERT_GT(built.Inner.size(), std::size_t{5} << 20) << "no more than the pipe holds";
    built.WriteTo(whole, file.Key);
    QByteArray saved = test::FileBytes(file.LocalFileName);
    // A container wraps the document in an archive, whose own bytes are not part of the
    // comparison, so the database member is taken out first.
    if (GetParam() == ftVLTE) {
        TMemoryStream member;
        TZipArchive::OpenForReading(file.LocalFileName).ReadMember(kDatabaseMember, member);
        saved = QByteArray(reinterpret_cast<const char*>(member.Bytes().data()), member.size());
    }
    // The two documents are made at different moments, so the recorded time is removed from both.
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of bytes.
    EXPECT_TRUE(test::WithoutTimeOfWriting(saved) == test::WithoutTimeOfWriting(test::StreamByteArray(whole)));
}

// Text that cannot be written part way through is the save's failure, and the file saved before stays.
TEST_P(SaveDatabaseOfType, ATextThatFailsPartWayKeepsTheOldFile)
{
    for (int n = 0; n < 12000; ++n)
        m_database.Passwords().Add()->ID = QStringLiteral("Entry %1 with a longer title than most").arg(n);
    TCurFile file = Record(GetParam() == ftVLTD ? QStringLiteral("x.vltd") : QStringLiteral("x.vlte"), GetParam());
    ASSERT_TRUE(Save(file));
    const QByteArray before = test::FileBytes(file.LocalFileName);
    int exported = 0;
    // The event is called while the text is being produced, so throwing at the 9000th call stops
    // the save after a good part of 12001 entries has already gone to the worker. The handler is
    // set after the first save, which has to succeed.
    m_database.OnExportItemEvent = [&exported](const void*, const TInfo2Item&, bool&) {
        if (++exported == 9000)
            throw ESVException(QStringLiteral("stopped on purpose"));
    };
    QString failure;
    // The quiet variant hands the reason back through the string, so the exception's own text can
    // be checked here without a message box.
    EXPECT_FALSE(SaveDatabaseQuietly(file, m_database, failure));
    // The handler refers to a local counter, while the database belongs to the fixture and
    // outlives this function, so it must not be left in place.
    m_database.OnExportItemEvent = {};
    EXPECT_EQ(failure, QStringLiteral("stopped on purpose"));
    EXPECT_TRUE(test::FileBytes(file.LocalFileName) == before);
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

// The text is made once per save, also for a container, whose member's size libzip must know first.
TEST_P(SaveDatabaseOfType, ASaveReadsEachEntryOnce)
{
    for (int n = 0; n < 300; ++n)
        m_database.Passwords().Add()->ID = QStringLiteral("Entry %1").arg(n);
    TCurFile file = Record(GetParam() == ftVLTD ? QStringLiteral("x.vltd") : QStringLiteral("x.vlte"), GetParam());
    int exported = 0;
    m_database.OnExportItemEvent = [&exported](const void*, const TInfo2Item&, bool&) { ++exported; };
    // Building one document by itself measures how many event calls a single pass makes. The save
    // is then held to that number instead of a fixed one; a save that produced its text twice, for
    // instance to learn its size, would count double.
    m_database.BuildDocument(true);
    // Reads the count of the measuring pass and sets the counter to zero in one step, so that the
    // save is counted from the start.
    const int perDocument = std::exchange(exported, 0);
    ASSERT_TRUE(Save(file));
    m_database.OnExportItemEvent = {};
    EXPECT_GE(perDocument, 300);
    EXPECT_EQ(exported, perDocument);
}

TEST_F(SaveDatabase, DatabasesOfOneFolderNeverShareATemporaryFile)
{
    std::vector<QStringList> seen;
    // Lists the temporary files at the moment of writing, when the save's own one must exist, and
    // then writes the document as usual so that the save succeeds.
    SetDocumentWriter([&](QIODevice& target, const TBuiltDocument& document, const TKey256& key) {
        seen.push_back(TemporaryFiles());
        document.WriteTo(target, key);
    });
    TCurFile plain = Record(QStringLiteral("x.vltd"), ftVLTD);
    TCurFile container = Record(QStringLiteral("x.vlte"), ftVLTE);
    // Named like a temporary file: it must never be written through itself.
    TCurFile oddName = Record(QStringLiteral("x.temp"), ftVLTD);
    ASSERT_TRUE(Save(plain));
    ASSERT_TRUE(Save(container));
    ASSERT_TRUE(Save(oddName));

    ASSERT_EQ(seen.size(), 3u);
    const QStringList owners{QStringLiteral("x.vltd"), QStringLiteral("x.vlte"), QStringLiteral("x.temp")};
    for (std::size_t k = 0; k < seen.size(); ++k) {
        QStringList temporaries = seen[k];
        // x.temp is a database here, though the suffix pattern lists it. Taking it out also proves
        // the point of the odd name: had that save written straight into x.temp, nothing would be
        // left and the count of 1 would fail.
        temporaries.removeAll(QStringLiteral("x.temp"));
        ASSERT_EQ(temporaries.size(), 1) << k;
        EXPECT_TRUE(IsTemporaryFileOf(owners[k], temporaries[0])) << temporaries[0].toStdString();
    }
    EXPECT_EQ(LoadAny(plain)->Passwords().Count(), 1);
    EXPECT_EQ(LoadAny(container)->Passwords().Count(), 1);
    EXPECT_EQ(LoadAny(oddName)->Passwords().Count(), 1);
}

TEST_F(SaveDatabase, LeftoverTemporaryFilesGoButTheUsersOwnFilesStay)
{
    TCurFile file = Record(QStringLiteral("x.vltd"), ftVLTD);
    // Exactly six letters or digits between the database's full name and ".temp" mark a leftover
    // that the save may delete.
    const QStringList leftovers{QStringLiteral("x.vltd.Ab3xQ9.temp"), QStringLiteral("x.vltd.000000.temp")};
    // Near misses that must survive: no middle part, five and seven characters instead of six, a
    // hyphen among the six, and the right pattern for a different database. Widening the match
    // would delete files the save did not make.
    const QStringList usersOwn{QStringLiteral("x.temp"),
                               QStringLiteral("x.vltd.temp"),
                               QStringLiteral("x.vltd.Ab3xQ.temp"),
                               QStringLiteral("x.vltd.Ab3xQ99.temp"),
                               QStringLiteral("x.vltd.Ab-xQ9.temp"),
                               QStringLiteral("y.vltd.Ab3xQ9.temp")};
    for (const QString& name : leftovers + usersOwn)
        m_dir.Write(name, "stale");
    // A leftover of the exact name the save might pick does not disturb it either.
    ASSERT_TRUE(Save(file));
    EXPECT_EQ(LoadAny(file)->Passwords().Count(), 1);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(m_dir.File(name))) << name.toStdString();
    for (const QString& name : usersOwn)
        EXPECT_EQ(test::FileBytes(m_dir.File(name)), "stale") << name.toStdString();
}

TEST_F(SaveDatabase, AContainerKeepsItsDocuments)
{
    TCurFile file = Record(QStringLiteral("x.vlte"), ftVLTE);
    TInfo2Item* document = m_database.Passwords().AddNewItem(icDocument);
    // This first save puts the container on disk, and the document is then stored into it. The
    // second save below therefore meets an archive that holds more than the database member and
    // has to carry the rest over.
    ASSERT_TRUE(Save(file));
    TMemoryStream content(test::Span(QByteArrayLiteral("scanned contract")));
    file.SaveDocumentToDB(*document, content);

    m_database.Passwords()[0]->ID = QStringLiteral("Bank account");
    ASSERT_TRUE(Save(file));
    EXPECT_TRUE(file.IsDocumentInDB(*document));
    TMemoryStream back;
    file.LoadDocumentFromDB(*document, back);
    EXPECT_EQ(test::StreamByteArray(back), "scanned contract");
    EXPECT_EQ(LoadAny(file)->Passwords()[0]->ID, QStringLiteral("Bank account"));
}

TEST_F(SaveDatabase, AFailingWriteLeavesTheOldFileAndShowsOneDialog)
{
    for (const TFileType type : {ftVLTD, ftVLTE}) {
        TCurFile file = Record(type == ftVLTD ? QStringLiteral("x.vltd") : QStringLiteral("x.vlte"), type);
        ASSERT_TRUE(Save(file));
        const test::TShownMessage shown =
            SaveFailingThrough(file, [](QIODevice& target, const TBuiltDocument& document, const TKey256&) {
                // Forty bytes reach the target before the error, so the temporary file is already
                // partly written when the save has to clean it up.
                target.write(reinterpret_cast<const char*>(document.Head.data()), 40);
                throw EWriteError();
            });
        EXPECT_EQ(shown.Type, mtWarning);
        EXPECT_EQ(shown.Text, EWriteError().Message());
    }
}

// A write the system refuses for want of space: the file's handle is pointed at the always-full device.
void WriteToAFullDisk(QIODevice& target, const TBuiltDocument& document, const TKey256& key)
{
    // The cast to a reference throws if the save ever hands over a target that has no file
    // descriptor, so this writer fits plain files that are written directly.
    auto& file = dynamic_cast<QFileDevice&>(target);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // dup2 swaps what the descriptor refers to while the Qt object keeps using the same number.
    // Writes to /dev/full fail with "no space left", so the error arises in the system as on a
    // real full disk.
    ASSERT_GE(::dup2(full, file.handle()), 0);
    ::close(full);
    document.WriteTo(target, key);
}

TEST_F(SaveDatabase, AFullDiskShowsTheSystemsReasonUnderTheTextAndKeepsTheOldFile)
{
    TCurFile file = Record(QStringLiteral("x.vltd"), ftVLTD);
    ASSERT_TRUE(Save(file));
    EXPECT_EQ(SaveFailingThrough(file, WriteToAFullDisk).Text,
              QStringLiteral("Stream write error\nThere is not enough space on the disk."));
}

// Where a small file system runs out of space under a container: at once in the copy of the old file into the
// temporary one, or in the write of the new archive after the copy went through.
struct FullDiskCase
{
    // Becomes the last part of the test's name, so it may hold only characters that GoogleTest
    // accepts there.
    const char* Name;
    // True leaves space for a second copy of the old container but not for the archive written
    // after it; false leaves none at all.
    bool RoomForTheCopy;
};

class SaveContainerOntoAFullDisk : public SaveDatabase, public ::testing::WithParamInterface<FullDiskCase>
{
protected:
    // A file system of 4 MiB at the temporary folder's path. As a member of the derived class it
    // is created after m_dir and destroyed before it, so the folder outlasts what is mounted on
    // it.
    test::TSmallFileSystem m_disk{m_dir.Path(), 4 << 20};
};

TEST_P(SaveContainerOntoAFullDisk, ShowsTheSystemsReasonUnderTheTextAndKeepsTheOldFile)
{
    // Mounting may not be permitted where the tests run, and without the limit the save would
    // simply succeed, so the test is skipped rather than failed.
    if (!m_disk.Mounted())
        GTEST_SKIP() << "a small file system cannot be mounted here: " << m_disk.Failure().toStdString();
    TCurFile file = Record(QStringLiteral("x.vlte"), ftVLTE);
    TInfo2Item* document = m_database.Passwords().AddNewItem(icDocument);
    ASSERT_TRUE(Save(file));
    // Noise, so that the container is as large as the document however it is packed.
    QByteArray scan(256 << 10, Qt::Uninitialized);
    // Fills 262,144 bytes as 65,536 numbers of four bytes each; the fixed seed gives the same
    // content on every run.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(scan.data()), scan.size() / 4);
    TMemoryStream content(test::Span(scan));
    file.SaveDocumentToDB(*document, content);
    const QByteArray before = test::FileBytes(file.LocalFileName);
    // With room for the copy, free space is the old container's size plus 16 KiB. The copy uses up
    // the first part, and the 16 KiB left cannot take a new archive that again holds 256 KiB of
    // noise.
    m_disk.Fill(QStringLiteral("filler"), GetParam().RoomForTheCopy ? before.size() + (16 << 10) : 0);

    m_database.Passwords()[0]->ID = QStringLiteral("changed");
    EXPECT_FALSE(Save(file));

    EXPECT_EQ(test::FileBytes(file.LocalFileName), before);
    // Lists every file, hidden ones included, because a leftover of the archive library need not
    // end in ".temp" and TemporaryFiles would miss it.
    EXPECT_EQ(QDir(m_dir.Path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("x.vlte")}));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Cannot save file \"%1\".").arg(file.DisplayFileName));
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("Stream write error\nThere is not enough space on the disk."));
}

INSTANTIATE_TEST_SUITE_P(WhereTheSpaceRunsOut, SaveContainerOntoAFullDisk,
                         ::testing::Values(FullDiskCase{"InTheCopy", false}, FullDiskCase{"InTheArchive", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Read-only for everyone: no write bit is left, so even the administrator's save keeps it.
TEST_F(SaveDatabase, AFileTheUserMayNotWriteIsKeptAndTheSaveRefused)
{
    for (const TFileType type : {ftVLTD, ftVLTE}) {
        // Each round expects exactly one message, so the one from the previous type must be gone.
        m_boxes.Clear();
        TCurFile file = Record(type == ftVLTD ? QStringLiteral("x.vltd") : QStringLiteral("x.vlte"), type);
        ASSERT_TRUE(Save(file));
        ::chmod(QFile::encodeName(file.LocalFileName).constData(), 0400);
        // Renaming another file over this one would need write permission on the folder alone, so
        // mode 0400 does not by itself prevent a replacement; the save has to look at the file's
        // own bits to refuse.
        const QByteArray before = test::FileBytes(file.LocalFileName);
        m_database.Passwords()[0]->ID = QStringLiteral("changed");
        EXPECT_FALSE(Save(file));

        EXPECT_EQ(test::FileBytes(file.LocalFileName), before);
        EXPECT_EQ(test::ModeOf(file.LocalFileName), 0400u);
        EXPECT_TRUE(TemporaryFiles().isEmpty());
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].Type, mtWarning);
        EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Cannot save file \"%1\".").arg(file.DisplayFileName));
        EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("Access is denied."));
        m_database.Passwords()[0]->ID = QStringLiteral("Bank");
    }
}

// A real short write: the file-size limit stops the worker's write part-way, in a child process.
TEST_F(SaveDatabase, AFileSizeLimitLeavesTheOldFileIntact)
{
    // In this style the child starts the test program afresh and runs this test up to the exit
    // check, instead of forking a process that already has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TCurFile file = Record(QStringLiteral("x.vltd"), ftVLTD);
    ASSERT_TRUE(Save(file));
    const QByteArray before = test::FileBytes(file.LocalFileName);
    for (int k = 0; k < 200; ++k)
        m_database.Passwords().Add()->ID = QStringLiteral("Entry %1 with a longer title").arg(k);
    const auto saveUnderLimit = [&] {
        // By default the signal for exceeding the limit ends the process. Ignored, it lets the
        // write return an error, which the save can then handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is the old file's size plus 64 bytes, so the 200 added entries cannot fit and
        // the write breaks off after it has begun.
        const rlim_t bytes = static_cast<rlim_t>(before.size() + 64);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = Save(file);
        const bool intact = test::FileBytes(file.LocalFileName) == before;
        // Expectations that fail in the child are not reported by the parent, so all the
        // conditions are folded into the exit code: 0 only if the save failed, the old file is
        // intact, one message appeared and no temporary file remains.
        std::exit(!saved && intact && m_boxes.Shown().size() == 1 && TemporaryFiles().isEmpty() ? 0 : 1);
    };
    EXPECT_EXIT(saveUnderLimit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SaveDatabase, AServerDatabaseWithoutLocalCopyWritesNothing)
{
    TCurFile file = Record(QStringLiteral("x.vlte"), ftVLTE);
    file.Location = flDIZServer;
    ProgramOptions.StoreServerFile = false;
    // Having nothing to write counts as success, so the caller goes on as after a normal save.
    EXPECT_TRUE(Save(file));
    EXPECT_FALSE(QFileInfo::exists(file.LocalFileName));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SaveDatabase, AnEmptyNameDoesNothing)
{
    TCurFile file = Record(QStringLiteral("x.vltd"), ftVLTD);
    EXPECT_TRUE(SaveDatabaseToLocation(QString(), file, m_database));
    // Building the record creates no file, so an empty folder shows that the save itself created
    // neither a file nor a temporary one.
    EXPECT_TRUE(QDir(m_dir.Path()).isEmpty());
}

TEST_F(SaveDatabase, SaveAsRetargetsTheRecordAndKnowsRemovableDrives)
{
    // The path is registered both as a mount point and as a removable one. A target below "stick"
    // should therefore be classed as flUSB, while "fixed" matches neither entry and comes out as
    // flLocal.
    m_sandbox.Volumes().RemovableMountPoints << m_dir.File(QStringLiteral("stick"));
    m_sandbox.Volumes().MountPoints << m_dir.File(QStringLiteral("stick"));
    struct Case
    {
        QString name;
        TFileLocation location;
    };
    for (const Case& c : {Case{m_dir.File(QStringLiteral("stick/new.vlte")), flUSB},
                          Case{m_dir.File(QStringLiteral("fixed/new.vlte")), flLocal}}) {
        TCurFile file = Record(QStringLiteral("old.vlte"), ftVLTE);
        // The record starts as a remote, read-only one, so each check below sees a value that the
        // save had to change.
        file.Location = flDropbox;
        file.RemoteFileName = QStringLiteral("old.vlte");
        file.IsReadOnly = true;
        SaveAsLocalFile = true;
        ASSERT_TRUE(SaveDatabaseToLocation(c.name, file, m_database));
        // The flag is global and would turn the next save into a save-as too, so it is cleared
        // before the checks.
        SaveAsLocalFile = false;
        EXPECT_EQ(file.DisplayFileName, c.name);
        EXPECT_EQ(file.LocalFileName, c.name);
        EXPECT_TRUE(file.RemoteFileName.isEmpty());
        EXPECT_EQ(file.FileStorageUUID, kLocalStorageLocationUuid);
        EXPECT_EQ(file.Location, c.location);
        EXPECT_EQ(ProgramOptions.FileLocation, c.location);
        EXPECT_FALSE(file.IsReadOnly);
        EXPECT_EQ(LoadAny(file)->Passwords().Count(), 1);
    }
}

TEST_F(SaveDatabase, ErrorsBeforeWritingShowTheDialogAndWriteNothing)
{
    // This type cannot be written in the current formats, and the save is refused with the "data
    // is invalid" text.
    TCurFile unsupported = Record(QStringLiteral("x.vlt"), ftVLT);
    EXPECT_FALSE(Save(unsupported));
    TCurFile internet = Record(QStringLiteral("y.vlte"), ftVLTE);
    internet.Location = flInternet;
    // No file storage is registered under this identifier, so the save fails while looking it up
    // and names it in the message.
    internet.FileStorageUUID = QStringLiteral("{0BADC0DE-0000-0000-0000-000000000000}");
    EXPECT_FALSE(Save(internet));

    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("The data is invalid."));
    EXPECT_EQ(m_boxes.Shown()[1].Text,
              QStringLiteral("Could not find the file storage \"{0BADC0DE-0000-0000-0000-000000000000}\""));
    EXPECT_FALSE(QFileInfo::exists(unsupported.LocalFileName));
}

TEST(TemporaryFileNames, MatchOnlySixUniqueCharactersBetweenNameAndSuffix)
{
    const QString db = QStringLiteral("Home.vlte");
    EXPECT_TRUE(IsTemporaryFileOf(db, QStringLiteral("Home.vlte.aZ09xY.temp")));
    // Each name breaks the pattern in one way or another: missing or wrongly sized middle part, a
    // space in it, a different suffix, a letter where the dot belongs, another database, or the
    // same name in another letter case.
    for (const char* other :
         {"Home.vlte.temp", "Home.temp", "Home.vlte.aZ09x.temp", "Home.vlte.aZ09xYz.temp", "Home.vlte.aZ 9xY.temp",
          "home.vlte.aZ09xY.temp", "Home.vlte.aZ09xY.tmp", "Home.vlteXaZ09xY.temp", "Other.vlte.aZ09xY.temp"})
        EXPECT_FALSE(IsTemporaryFileOf(db, QString::fromLatin1(other))) << other;
}

} // namespace
} // namespace sv
