/*
 * Saves databases, documents and the offline journal into zip containers in temporary folders and
 * reads them back, through the core and through libzip directly. The database is one member and
 * each document another, named after its entry's fingerprint and enciphered. A TCurFile carries
 * path, key and cipher to the document calls, while TPassFile holds the entries that decide which
 * documents are still wanted. The tests save the database first, then its documents. Further tests
 * cover re-encryption, damaged files and saves cut short.
 */
#include "core/container/Container.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/document/BuiltDocument.h"
#include "core/files/FileTypes.h"
#include "core/files/PassFileIO.h"
#include "core/files/ZipArchive.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "tests/support/Bytes.h"
#include "tests/support/ModelItems.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sv {
namespace {

using test::FileBytes;

const QString kFingerprint = "6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6";

// Fills a key with a rising run of bytes from seed * 3, so seed 1 gives 3, 4, 5 and seed 2 gives
// 6, 7, 8. The seeds used here give keys that differ in every byte.
TKey256 KeyOf(std::uint8_t seed)
{
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(seed * 3 + i);
    return key;
}

struct TMemberInfo
{
    QString Name;
    int Method;
};

// Reads the member list through libzip itself, so what the tests see does not depend on the core's
// own archive code. A file that does not open as an archive gives an empty list.
std::vector<TMemberInfo> Members(const QString& path)
{
    std::vector<TMemberInfo> members;
    zip* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!archive)
        return members;
    for (zip_int64_t k = 0; k < zip_get_num_entries(archive, 0); ++k) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(k), 0, &stat);
        // The name belongs to libzip and goes away with the archive, so it is copied into a
        // QString before the close.
        members.push_back({QString::fromUtf8(stat.name), stat.comp_method});
    }
    zip_close(archive);
    return members;
}

QStringList MemberNames(const QString& path)
{
    QStringList names;
    for (const auto& member : Members(path))
        names << member.Name;
    return names;
}

// Sets up a record without touching the disk, so the file need not exist yet. The type is ftVLTE
// whatever the path ends in.
TCurFile RecordFor(const QString& path, const TKey256& key, TEncryptionType cipher = etAES_CBC)
{
    TCurFile record;
    record.LocalFileName = path;
    record.FileType = ftVLTE;
    record.Key = key;
    record.EncType = cipher;
    return record;
}

QByteArray Deciphered(const TCurFile& record, const TInfo2Item& item)
{
    TMemoryStream plain;
    record.LoadDocumentFromDB(item, plain);
    return test::StreamByteArray(plain);
}

// A wrong key under a cipher without authentication yields valid padding now and then (about one
// time in 256), so only an authenticated cipher must refuse; the others must at least not give
// the original bytes back.
void ExpectNotDeciphered(const TCurFile& record, const TInfo2Item& item, const QByteArray& original)
{
    try {
        EXPECT_NE(Deciphered(record, item), original);
    } catch (const Exception&) {
    }
}

void SaveDocument(const TCurFile& record, const TInfo2Item& item, const QByteArray& bytes)
{
    TMemoryStream source(test::Span(bytes));
    record.SaveDocumentToDB(item, source);
}

// How the user's secrets reach the key: password, key file, or both.
struct SecretsCase
{
    const char* name;
    const char16_t* password;
    bool keyFile;
};

struct OpenCase
{
    SecretsCase secrets;
    bool container;
};

class Reopen : public ::testing::TestWithParam<OpenCase>
{};

TEST_P(Reopen, ASavedDatabaseOpensAgainWithTheSameSecretsOnly)
{
    // Named copies, not a structured binding: the lambda below uses them, which clang 14 refuses.
    const SecretsCase secrets = GetParam().secrets;
    const bool container = GetParam().container;
    const std::optional<TKey256> keyFile = secrets.keyFile ? std::optional(KeyOf(40)) : std::nullopt;
    test::TempDir dir;
    const QString path = dir.File(container ? "db.vlte" : "db.vltd");

    TPassFile database;
    database.FingerPrint = kFingerprint;
    database.Hint = "reminder";
    database.EncType = etAES_GCM;
    database.KDFType = kdfPBKDF2;
    database.KDFIterations = 1000;
    // A key file alone is marked the same way as password and key file together; there the
    // password is just empty.
    database.AuthType = secrets.keyFile ? atPasswordAndExtKey : atPasswordOnly;
    TCurFile creator;
    creator.KDFType = database.KDFType;
    creator.KDFIterations = database.KDFIterations;
    // The fingerprint is the salt, and a reader gets it back from the file as KDFSalt; with
    // another salt the derived key would not match.
    creator.KDFSalt = database.FingerPrint;
    const TKey256 key = creator.KeyFromPassword(secrets.password, keyFile);
    if (container)
        SavePassFileToContainer(path, key, database);
    else
        SavePassFileToFile(path, key, database);

    TCurFile record;
    record.LocalFileName = path;
    record.FileType = DetectFileType(path);
    ASSERT_EQ(record.FileType, container ? ftVLTE : ftVLTD);
    // Runs without a key: hint, cipher and the derivation settings have to be readable before the
    // user's secrets are known.
    record.GetInfoFromFile(path);
    EXPECT_EQ(record.Hint, "reminder");
    EXPECT_EQ(record.EncType, etAES_GCM);
    EXPECT_EQ(record.AuthType, database.AuthType);
    EXPECT_EQ(record.KDFSalt, kFingerprint);
    const auto open = [&](const TKey256& candidate) {
        return container ? LoadPassFileFromContainer(path, candidate) : LoadPassFileFromFile(path, candidate);
    };
    // The key is derived afresh from the settings read from the file, not taken from the save
    // above, so the file must carry what the derivation needs.
    EXPECT_EQ(open(record.KeyFromPassword(secrets.password, keyFile))->Hint, "reminder");
    EXPECT_THROW(open(record.KeyFromPassword(u"not it", keyFile)), Exception);
    // In the cases without a key file this adds one, which must change the key as surely as a
    // wrong one does.
    EXPECT_THROW(open(record.KeyFromPassword(secrets.password, KeyOf(41))), Exception);
}

constexpr SecretsCase kPassword{"Password", u"correct horse", false};
constexpr SecretsCase kKeyFile{"KeyFile", u"", true};
constexpr SecretsCase kBoth{"PasswordAndKeyFile", u"correct horse", true};

INSTANTIATE_TEST_SUITE_P(Secrets, Reopen,
                         ::testing::Values(OpenCase{kPassword, false}, OpenCase{kKeyFile, false},
                                           OpenCase{kBoth, false}, OpenCase{kPassword, true}, OpenCase{kKeyFile, true},
                                           OpenCase{kBoth, true}),
                         [](const auto& info) {
                             return std::string(info.param.secrets.name) + (info.param.container ? "Vlte" : "Vltd");
                         });

class ContainerFile : public ::testing::Test
{
protected:
    // Follows the order in which the members are declared: dir gives path, and path goes into
    // record.
    ContainerFile() : path(dir.File("db.vlte")), record(RecordFor(path, KeyOf(1)))
    {
        database.FingerPrint = kFingerprint;
        document = database.Passwords().AddNewItem(icDocument);
        folder = database.Passwords().AddNewItem(icPassword);
        folder->IsGroup = true;
        nested = folder->SubItems().AddNewItem(icDocument);
        binned = database.TrashCan().AddNewItem(icDocument);
        // Each test starts from a container that holds the database and no documents yet; the
        // entries exist, and a test saves the bodies it needs.
        SavePassFileToContainer(path, record.Key, database);
    }

    test::TempDir dir;
    QString path;
    TCurFile record;
    TPassFile database;
    // Points into the lists of database, as do the three below, and holds while the entry stays
    // there.
    TInfo2Item* document;
    TInfo2Item* folder;
    TInfo2Item* nested;
    TInfo2Item* binned;
};

TEST_F(ContainerFile, DocumentsAreStoredUnderTheirFingerprintAndReadBack)
{
    EXPECT_FALSE(record.IsDocumentInDB(*document));
    EXPECT_THROW(Deciphered(record, *document), Exception);

    SaveDocument(record, *document, "first body");
    SaveDocument(record, *nested, "nested body");
    EXPECT_TRUE(record.IsDocumentInDB(*document));
    EXPECT_EQ(Deciphered(record, *document), "first body");
    EXPECT_EQ(Deciphered(record, *nested), "nested body");
    // Upper case and dashes go: a fingerprint starting 6F1C2E0A-1B2C becomes a name starting
    // 6f1c2e0a1b2c.
    EXPECT_TRUE(MemberNames(path).contains(document->FingerPrint.toLower().remove('-')));

    SaveDocument(record, *document, "second body");
    EXPECT_EQ(Deciphered(record, *document), "second body");
    // Saving again replaces the member instead of adding a second one beside it.
    EXPECT_EQ(MemberNames(path).count(document->GetDocumentNameInDB()), 1);

    // Everything the core adds is enciphered already, so nothing is zip-compressed.
    for (const auto& member : Members(path))
        EXPECT_EQ(member.Method, ZIP_CM_STORE) << member.Name.toStdString();

    ExpectNotDeciphered(RecordFor(path, KeyOf(2)), *document, "second body");
}

TEST_F(ContainerFile, SavingTheDatabaseAgainKeepsOneDatabaseMemberAndTheDocuments)
{
    SaveDocument(record, *document, "kept body");
    database.Hint = "changed";
    SavePassFileToContainer(path, record.Key, database);
    SavePassFileToContainer(path, record.Key, database);
    EXPECT_EQ(MemberNames(path).count("_database.vltd"), 1);
    EXPECT_EQ(Deciphered(record, *document), "kept body");
    EXPECT_EQ(LoadPassFileFromContainer(path, record.Key)->Hint, "changed");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(LoadPassFileFromContainerStream(file, record.Key)->Hint, "changed");
}

TEST_F(ContainerFile, DeletingADocumentRemovesOnlyItsMember)
{
    SaveDocument(record, *document, "a");
    SaveDocument(record, *nested, "b");
    record.DeleteDocumentFromDB(*document);
    EXPECT_FALSE(record.IsDocumentInDB(*document));
    EXPECT_TRUE(record.IsDocumentInDB(*nested));
    const QByteArray before = FileBytes(path);
    // Deleting what is no longer there must not rewrite the file, hence the comparison byte for
    // byte.
    record.DeleteDocumentFromDB(*document);
    EXPECT_EQ(FileBytes(path), before);
    TCurFile missing = RecordFor(dir.File("none.vlte"), KeyOf(1));
    EXPECT_NO_THROW(missing.DeleteDocumentFromDB(*document));
    // A missing container is neither an error nor a reason to create one.
    EXPECT_FALSE(QFile::exists(missing.LocalFileName));
}

TEST_F(ContainerFile, ADocumentSavedIntoAPlainDatabaseIsRefusedAndTheFileUntouched)
{
    const QString plain = dir.File("plain.vltd");
    SavePassFileToFile(plain, KeyOf(1), database);
    const QByteArray before = FileBytes(plain);
    // The record claims ftVLTE, so the refusal has to come from the file and not from the record's
    // type.
    const TCurFile plainRecord = RecordFor(plain, KeyOf(1));
    EXPECT_THROW(SaveDocument(plainRecord, *document, "x"), EInvalidFileFormat);
    EXPECT_EQ(FileBytes(plain), before);
}

TEST_F(ContainerFile, ADatabaseSavedOverAPlainFileBecomesAContainerWithOnlyTheDatabase)
{
    const QString plain = dir.File("plain.vltd");
    SavePassFileToFile(plain, KeyOf(1), database);
    SavePassFileToContainer(plain, KeyOf(1), database);
    EXPECT_EQ(DetectFileType(plain), ftVLTE);
    // Nothing of the old plain file is carried into the archive as a further member.
    EXPECT_EQ(MemberNames(plain), QStringList{"_database.vltd"});
    EXPECT_EQ(LoadPassFileFromContainer(plain, KeyOf(1))->FingerPrint, kFingerprint);
}

TEST_F(ContainerFile, ValidateDatabaseRemovesOrphanedDocumentsOnly)
{
    SaveDocument(record, *document, "live");
    SaveDocument(record, *nested, "nested");
    SaveDocument(record, *binned, "binned");
    TInfo2Item* gone = database.Passwords().AddNewItem(icDocument);
    SaveDocument(record, *gone, "orphan");
    // Taken while the entry exists; after the Delete below the pointer must not be used.
    const QString orphanName = gone->GetDocumentNameInDB();
    database.Passwords().Delete(database.Passwords().IndexOf(gone));
    SaveOfflineJournalToContainer(path, "journal");
    {
        // The inner block ends the archive object's life before ValidateDatabase opens the same
        // file.
        TZipArchive archive = TZipArchive::OpenForWriting(path);
        archive.AddStored("notes.txt", "not a document");
        archive.Commit();
    }

    database.ValidateDatabase(path);

    const QStringList names = MemberNames(path);
    EXPECT_FALSE(names.contains(orphanName));
    // An entry in the trash still owns its document, so binned counts as live next to the
    // top-level and the nested one.
    for (const TInfo2Item* kept : {document, nested, binned})
        EXPECT_TRUE(names.contains(kept->GetDocumentNameInDB()));
    EXPECT_TRUE(names.contains("_database.vltd"));
    EXPECT_TRUE(names.contains(".offline"));
    // A name that is not that of a document is left alone, even though no entry knows it.
    EXPECT_TRUE(names.contains("notes.txt"));
    QByteArray journal;
    EXPECT_TRUE(LoadOfflineJournalFromContainer(path, journal));
    EXPECT_EQ(journal, "journal");
}

TEST_F(ContainerFile, ValidateDatabaseLeavesAFileWithNothingToRemoveAlone)
{
    SaveOfflineJournalToContainer(path, "journal");
    const QByteArray before = FileBytes(path);
    database.ValidateDatabase(path);
    // With nothing to remove the container is not rewritten, and the plain file below is passed
    // over without an error.
    EXPECT_EQ(FileBytes(path), before);

    const QString plain = dir.File("plain.vltd");
    SavePassFileToFile(plain, KeyOf(1), database);
    const QByteArray plainBefore = FileBytes(plain);
    database.ValidateDatabase(plain);
    EXPECT_EQ(FileBytes(plain), plainBefore);
}

TEST_F(ContainerFile, TheOfflineJournalIsDeflated)
{
    SaveOfflineJournalToContainer(path, QByteArray(4000, 'j'));
    // The journal is the one compressed member; the database beside it is stored as it is.
    for (const auto& member : Members(path))
        EXPECT_EQ(member.Method, member.Name == ".offline" ? ZIP_CM_DEFLATE : ZIP_CM_STORE);
}

TEST(ContainerPolicy, TheSweepKeepsTheDocumentsOfWithheldEntries)
{
    test::TempDir dir;
    const QString path = dir.File("db.vlte");
    TPassFile database;
    database.FingerPrint = kFingerprint;
    TInfo2Item* open = database.Passwords().AddNewItem(icDocument);
    TInfo2Item* secret = database.Passwords().AddNewItem(icDocument);
    // Fingerprint and member name are taken now because applying the rights removes the entry from
    // what FindItem can reach.
    const QString secretFingerprint = secret->FingerPrint;
    const QString secretName = secret->GetDocumentNameInDB();
    database.AccessPolicy = true;
    TPWDAccessRights* mine = database.AccessPermissions().Add();
    mine->Attr = rights::Use | rights::Read;
    mine->ItemDenyRights = {secretFingerprint + "=8192"};
    const TCurFile record = RecordFor(path, KeyOf(1));
    SavePassFileToContainer(path, record.Key, database);
    SaveDocument(record, *open, "open");
    SaveDocument(record, *secret, "secret");

    ASSERT_TRUE(database.ApplyAccessRights());
    // Makes sure the entry really is withheld; if it were still found, the sweep would keep its
    // document for the ordinary reason.
    ASSERT_EQ(database.FindItem(secretFingerprint), nullptr);
    database.ValidateDatabase(path);
    EXPECT_TRUE(MemberNames(path).contains(secretName));
    EXPECT_TRUE(MemberNames(path).contains(open->GetDocumentNameInDB()));
}

// The parameter is the cipher of the new container; the old one uses the CBC default of RecordFor
// in each case.
class Reencrypt : public ContainerFile, public ::testing::WithParamInterface<TEncryptionType>
{};

TEST_P(Reencrypt, DocumentsDecipherWithTheNewKeyToTheSameBytes)
{
    const test::Bytes pattern = test::PatternBytes(70000, 5);
    const QByteArray large(reinterpret_cast<const char*>(pattern.data()), static_cast<qsizetype>(pattern.size()));
    SaveDocument(record, *document, "first");
    SaveDocument(record, *nested, large);
    SaveOfflineJournalToContainer(path, "journal");

    const TCurFile target = RecordFor(dir.File("new.vlte"), KeyOf(9), GetParam());
    QString error;
    ASSERT_TRUE(ReencryptContainerDocuments(record, target, error)) << error.toStdString();
    EXPECT_EQ(Deciphered(target, *document), "first");
    EXPECT_EQ(Deciphered(target, *nested), large);
    ExpectNotDeciphered(RecordFor(target.LocalFileName, KeyOf(1), GetParam()), *document, "first");
    const QStringList names = MemberNames(target.LocalFileName);
    EXPECT_FALSE(names.contains("_database.vltd"));
    EXPECT_FALSE(names.contains(".offline"));
    // The two documents and nothing else: the database and the journal stay behind, so a caller
    // has to write those into the new container separately.
    EXPECT_EQ(names.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Ciphers, Reencrypt, ::testing::Values(etAES_ECB, etAES_CBC, etAES_GCM));

TEST_F(ContainerFile, ReencryptingWithTheWrongOldKeyReportsTheError)
{
    // Authenticated, so the wrong key is always noticed.
    record.EncType = etAES_GCM;
    SaveDocument(record, *document, "body");
    // Same file, different key. Failure comes back as false with a text in error, not as an
    // exception.
    const TCurFile wrongOld = RecordFor(path, KeyOf(3), etAES_GCM);
    QString error;
    EXPECT_FALSE(ReencryptContainerDocuments(wrongOld, RecordFor(dir.File("new.vlte"), KeyOf(9), etAES_GCM), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ContainerPlain, ReencryptingAPlainDatabaseDoesNothing)
{
    test::TempDir dir;
    TCurFile oldFile = RecordFor(dir.File("db.vltd"), KeyOf(1));
    // Overrides the ftVLTE set by RecordFor. Neither file exists on disk, and the call still
    // reports success, as a plain database has no document members to carry over.
    oldFile.FileType = ftVLTD;
    QString error;
    EXPECT_TRUE(ReencryptContainerDocuments(oldFile, RecordFor(dir.File("new.vlte"), KeyOf(2)), error));
    EXPECT_FALSE(QFile::exists(dir.File("new.vlte")));
}

// The database member is handed to the reader rather than copied, and deciphered where it lies under
// GCM: what opens must be what the plain file of the same database opens to.
class ContainerOpen : public ::testing::TestWithParam<TEncryptionType>
{};

TEST_P(ContainerOpen, GivesTheSameModelAsThePlainFileOfTheSameDatabase)
{
    test::TempDir dir;
    TPassFile database;
    database.FingerPrint = kFingerprint;
    database.EncType = GetParam();
    TInfo2Item* folder = test::AddFolder(database.Passwords(), "Folder");
    for (int k = 0; k < 20; ++k)
        test::AddEntry(folder->SubItems(), QStringLiteral("Entry %1").arg(k));
    // Past the reader's chunk of a MiB.
    test::AttachRandomBytes(*test::AddEntry(database.Passwords(), "Large"), 3 << 20);
    SavePassFileToFile(dir.File("db.vltd"), KeyOf(1), database);
    SavePassFileToContainer(dir.File("db.vlte"), KeyOf(1), database);

    const auto plain = LoadPassFileFromFile(dir.File("db.vltd"), KeyOf(1));
    const auto contained = LoadPassFileFromContainer(dir.File("db.vlte"), KeyOf(1));
    EXPECT_EQ(contained->PasswordsCount(), plain->PasswordsCount());
    EXPECT_EQ(contained->BuildDocument(false).Inner, plain->BuildDocument(false).Inner);
    // Comparing with the model in memory too catches a loss that both files would share, which the
    // line above cannot.
    EXPECT_EQ(contained->BuildDocument(false).Inner, database.BuildDocument(false).Inner);
}

INSTANTIATE_TEST_SUITE_P(Ciphers, ContainerOpen, ::testing::Values(etAES_CBC, etAES_GCM));

struct BrokenCase
{
    const char* name;
    QByteArray bytes;
};

class BrokenContainer : public ::testing::TestWithParam<BrokenCase>
{};

TEST_P(BrokenContainer, RaisesAndNeverCrashes)
{
    test::TempDir dir;
    const QString path = dir.Write("bad.vlte", GetParam().bytes);
    EXPECT_THROW(LoadPassFileFromContainer(path, KeyOf(1)), Exception);
    TCurFile record = RecordFor(path, KeyOf(1));
    // Reading just the settings has to raise as the full load does, since it too needs the
    // database member.
    EXPECT_THROW(record.GetInfoFromFile(path), Exception);
}

// Builds a well-formed archive that has no database member. It runs while the cases are being set
// up, not inside a test, and hands back bytes because the folder is local to it.
QByteArray ArchiveWithout()
{
    test::TempDir dir;
    const QString path = dir.File("a.vlte");
    TZipArchive archive = TZipArchive::CreateNew(path);
    archive.AddStored("other", "x");
    archive.Commit();
    return FileBytes(path);
}

// The cases fail at different depths: two bytes of signature, a signature followed by plain text,
// and a readable archive whose one member is not the database.
INSTANTIATE_TEST_SUITE_P(Files, BrokenContainer,
                         ::testing::Values(BrokenCase{"OnlyTheMagic", "PK"},
                                           BrokenCase{"Garbage", "PK\x03\x04garbage that is no archive"},
                                           BrokenCase{"NoDatabaseMember", ArchiveWithout()}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save that dies or runs out of room part-way must leave the previous file as it was. The file
// size limit makes the kernel stop the write: with its signal the process dies mid-write, with the
// signal ignored the write fails as on a full disk.
class InterruptedSave : public ::testing::TestWithParam<bool>
{};

TEST_P(InterruptedSave, LeavesThePreviousContainerByteIdentical)
{
    const bool processDies = GetParam();
    test::TempDir dir;
    const QString path = dir.File("db.vlte");
    TPassFile database;
    database.FingerPrint = kFingerprint;
    TInfo2Item* item = database.Passwords().AddNewItem(icDocument);
    const TCurFile record = RecordFor(path, KeyOf(1));
    SavePassFileToContainer(path, record.Key, database);
    SaveDocument(record, *item, "small");
    const QByteArray before = FileBytes(path);

    // The limits and the signal setting hold for a whole process, so a child takes them on and the
    // parent stays able to check the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGXFSZ can write a core file; a zero limit prevents it.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, processDies ? SIG_DFL : SIG_IGN);
        const rlimit small{4096, 4096};
        // From here a write past 4096 bytes of a file is stopped. The 200000 equal bytes cannot
        // slip under that by compression, as documents are stored uncompressed.
        setrlimit(RLIMIT_FSIZE, &small);
        try {
            SaveDocument(record, *item, QByteArray(200000, 'z'));
        } catch (const Exception&) {
            // Leaves at once, without destructors or the test framework's own ending; otherwise
            // the child would run the destructor of dir, the folder the parent still uses.
            _exit(3);
        }
        // Reached if the save succeeds despite the limit; neither branch of the parent accepts
        // exit status 0.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (processDies) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
    }
    // Whichever way the save ended, the old bytes must be there and the earlier document must
    // still decipher.
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(Deciphered(record, *item), "small");
}

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedSave, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ProcessDies" : "DiskFull"; });

} // namespace
} // namespace sv
