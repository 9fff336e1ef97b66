/*
 * Checks that moving a database to a new key, cipher and key derivation either succeeds as a whole
 * or leaves the old file and the records in memory as they were. The tests run CommitNewProtection
 * on a plain file and on a container with encrypted documents, then try the old and the new key on
 * the result. Failures are forced through a replaceable document writer, a progress callback that
 * declines and a step hook that throws. Writer and hook are installed outside the test objects, so
 * they have to be cleared again after use.
 */
#include "databases/core/saving/ChangeProtection.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/crypto/Compression.h"
#include "core/document/BuiltDocument.h"
#include "core/files/PassFileIO.h"
#include "core/files/ZipArchive.h"
#include "core/model/Info2Items.h"
#include "core/model/MPHistoryItems.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/SaveDatabase.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Byte i is seed * 31 + i cut to eight bits, so seeds 1, 2 and 3 start at 31, 62 and 93. Seed 1 is
// the old key throughout, 2 or 3 the new one, and 9 a key that no record holds.
TKey256 ProtectionKeyOf(std::uint8_t seed)
{
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(seed * 31 + i);
    return key;
}

// Gives the form in which a document lies in a container, compressed and then encrypted. Opened is
// the way back.
QByteArray Sealed(const QByteArray& plain, const TKey256& key, TEncryptionType cipher)
{
    TMemoryStream in(
        std::span(reinterpret_cast<const std::uint8_t*>(plain.constData()), static_cast<std::size_t>(plain.size())));
    TMemoryStream out;
    CompressEncryptStream(in, out, key, cipher);
    return QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Bytes().size()));
}

QByteArray Opened(const TZipArchive& archive, const QString& member, const TKey256& key, TEncryptionType cipher)
{
    TMemoryStream sealed;
    const qint64 stored = archive.ReadMember(member, sealed);
    TMemoryStream plain;
    // The value ReadMember returned for the stored member sets the limit up to which the content
    // may inflate.
    DecryptDecompressStream(sealed, plain, key, cipher, InflateLimit(stored));
    return QByteArray(reinterpret_cast<const char*>(plain.Bytes().data()),
                      static_cast<qsizetype>(plain.Bytes().size()));
}

// The order matters: the container test at the end expects the documents to be reported in the
// order of this list.
const QStringList kDocuments = {QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9"),
                                QStringLiteral("ffeeddccbbaa99887766554433221100")};

// Runs each test once per file type. m_file and m_database describe the old state, m_before holds
// the bytes on disk, and m_change asks for the new state.
class ChangeProtection : public ::testing::TestWithParam<TFileType>
{
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        m_database.EncType = etAES_CBC;
        m_database.KDFType = kdfPBKDF2;
        m_database.Passwords().Add()->ID = QStringLiteral("Bank");
        m_file.DisplayFileName = m_dir.File(GetParam() == ftVLTE ? QStringLiteral("x.vlte") : QStringLiteral("x.vltd"));
        m_file.LocalFileName = m_file.DisplayFileName;
        m_file.FileType = GetParam();
        m_file.Key = ProtectionKeyOf(1);
        m_file.EncType = etAES_CBC;
        m_file.KDFType = kdfPBKDF2;
        // The file must exist before the archive is opened below, since the documents and the
        // journal are added to the container that this save creates.
        ASSERT_TRUE(SaveDatabaseToLocation(m_file.DisplayFileName, m_file, m_database));
        if (GetParam() == ftVLTE) {
            TZipArchive archive = TZipArchive::OpenForWriting(m_file.LocalFileName);
            // Each document is its own name repeated 50 times, 1600 bytes in all, sealed with the
            // old key so that the commit has something to re-encrypt.
            for (const QString& name : kDocuments)
                archive.AddStored(name, Sealed(name.toLatin1().repeated(50), m_file.Key, m_file.EncType));
            archive.AddDeflated(QString(kOfflineMember), QByteArray("journal"));
            archive.Commit();
        }
        // Taken after the archive is committed, so that the bytes include the documents and the
        // journal.
        m_before = test::FileBytes(m_file.LocalFileName);

        // Starts as a copy of the old record, so path and type stay the same and only the
        // protection differs.
        m_change.NewFile = m_file;
        m_change.NewFile.Key = ProtectionKeyOf(2);
        m_change.NewFile.EncType = etAES_GCM;
        m_change.NewFile.KDFType = kdfArgon2id;
        m_change.NewFile.KDFMemoryCost = 32768;
        m_change.Comments = QStringLiteral("new comments");
        m_change.NewPassword = TWipingString(QStringLiteral("new secret"));
        m_change.HistoryLimit = 5;
    }
    // Clears both even when a failed assertion has left the test early; otherwise the next test
    // would run with a foreign writer or hook.
    void TearDown() override
    {
        SetProtectionStepHook({});
        SetDocumentWriter({});
    }

    // A loader that throws on a key that does not fit counts as false. A key that fits must also
    // bring back the known entry.
    bool OpensWith(const TKey256& key) const
    {
        try {
            if (GetParam() == ftVLTE)
                return LoadPassFileFromContainer(m_file.LocalFileName, key)->Passwords()[0]->ID == u"Bank";
            return LoadPassFileFromFile(m_file.LocalFileName, key)->Passwords()[0]->ID == u"Bank";
        } catch (const std::exception&) {
            return false;
        }
    }
    // Hidden files are listed too, so a temporary file whose name begins with a dot does not go
    // unnoticed.
    QStringList LeftoverFiles() const
    {
        QStringList names = QDir(m_dir.Path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QFileInfo(m_file.LocalFileName).fileName());
        return names;
    }
    // Looks at each place where a half-done change would show: the bytes on disk, the file record,
    // the model with its history, and the folder with its temporary files.
    void ExpectNothingChanged(const TKey256& oldKey) const
    {
        EXPECT_EQ(test::FileBytes(m_file.LocalFileName), m_before);
        EXPECT_TRUE(OpensWith(oldKey));
        EXPECT_TRUE(SameKey(m_file.Key, oldKey));
        EXPECT_EQ(m_file.EncType, etAES_CBC);
        EXPECT_EQ(m_database.EncType, etAES_CBC);
        EXPECT_EQ(m_database.KDFType, kdfPBKDF2);
        EXPECT_TRUE(m_database.Comments.isEmpty());
        EXPECT_EQ(m_database.MPHistoryItems().Count(), 0);
        EXPECT_TRUE(LeftoverFiles().isEmpty()) << LeftoverFiles().join(u' ').toStdString();
    }

    test::ProgramSandbox m_sandbox;
    test::TSandboxedDataModule m_module{m_sandbox};
    test::TempDir m_dir;
    test::TRecordingMessageBoxes m_boxes;
    TPassFile m_database;
    TCurFile m_file;
    QByteArray m_before;
    TProtectionChange m_change;
};

TEST_P(ChangeProtection, TheFileOpensOnlyWithTheNewKeyAndTheRecordTakesIt)
{
    ASSERT_TRUE(CommitNewProtection(m_file, m_database, m_change));
    EXPECT_TRUE(OpensWith(ProtectionKeyOf(2)));
    EXPECT_FALSE(OpensWith(ProtectionKeyOf(1)));
    // The record in memory has to follow the file, because a later save takes its key from there.
    EXPECT_TRUE(SameKey(m_file.Key, ProtectionKeyOf(2)));
    EXPECT_EQ(m_file.EncType, etAES_GCM);
    EXPECT_EQ(m_database.KDFType, kdfArgon2id);
    EXPECT_EQ(m_database.KDFMemoryCost, 32768u);
    EXPECT_EQ(m_database.Comments, QStringLiteral("new comments"));
    ASSERT_EQ(m_database.MPHistoryItems().Count(), 1);
    EXPECT_EQ(m_database.MPHistoryItems()[0]->Hash, TMPHistoryItems::GetHash(u"new secret"));
    // The header that the sign-in reads announces the new derivation.
    TCurFile header;
    // The record starts out fresh, so the values checked below come from the file and not from
    // m_file.
    header.FileType = GetParam();
    header.GetInfoFromFile(m_file.LocalFileName);
    EXPECT_EQ(header.KDFType, kdfArgon2id);
    EXPECT_EQ(header.EncType, etAES_GCM);
    // A plain file leaves no temporary container, a container none either.
    EXPECT_TRUE(LeftoverFiles().isEmpty()) << LeftoverFiles().join(u' ').toStdString();
}

TEST_P(ChangeProtection, AKeyFileAloneRecordsTheEmptyPasswordInTheHistory)
{
    m_change.NewFile.AuthType = atExtKeyOnly;
    m_change.NewPassword = TWipingString();
    ASSERT_TRUE(CommitNewProtection(m_file, m_database, m_change));
    ASSERT_EQ(m_database.MPHistoryItems().Count(), 1);
    EXPECT_EQ(m_database.MPHistoryItems()[0]->Hash, TMPHistoryItems::GetHash(u""));
    EXPECT_EQ(m_database.AuthType, atExtKeyOnly);
}

TEST_P(ChangeProtection, APasskeyDatabaseMovesToAPrimaryPassword)
{
    // Only the model gets the passkey fields; m_file and the file on disk stay as SetUp left them.
    // The commit therefore has to take the cleared values from NewFile and not keep those of the
    // model.
    m_database.AuthType = atWebAuthn;
    m_database.RpId = QStringLiteral("vault.example");
    m_database.CredId = QStringLiteral("AAEC");
    m_change.NewFile.AuthType = atPasswordOnly;
    m_change.NewFile.RpId.clear();
    m_change.NewFile.CredId.clear();
    ASSERT_TRUE(CommitNewProtection(m_file, m_database, m_change));
    TCurFile header;
    header.FileType = GetParam();
    header.GetInfoFromFile(m_file.LocalFileName);
    EXPECT_EQ(header.AuthType, atPasswordOnly);
    EXPECT_TRUE(header.RpId.isEmpty());
    EXPECT_TRUE(OpensWith(ProtectionKeyOf(2)));
}

TEST_P(ChangeProtection, AFailingWriterLeavesTheOldFileAsItWas)
{
    // Writes 40 bytes before it fails, so the error comes in the middle of the output and a partly
    // written file has to be removed.
    SetDocumentWriter([](QIODevice& target, const TBuiltDocument& document, const TKey256&) {
        target.write(reinterpret_cast<const char*>(document.Head.data()), 40);
        throw EWriteError();
    });
    EXPECT_THROW(CommitNewProtection(m_file, m_database, m_change), EWriteError);
    SetDocumentWriter({});
    ExpectNothingChanged(ProtectionKeyOf(1));
}

TEST_P(ChangeProtection, AWriterThatSealsWithAnotherKeyNeverReplacesTheFile)
{
    // This write succeeds, but with seed 9 in place of the key that was handed in. Only reading
    // the result back with the new key can reveal that, and it has to happen before the old file
    // is replaced.
    SetDocumentWriter([](QIODevice& target, const TBuiltDocument& document, const TKey256&) {
        document.WriteTo(target, ProtectionKeyOf(9));
    });
    EXPECT_ANY_THROW(CommitNewProtection(m_file, m_database, m_change));
    SetDocumentWriter({});
    ExpectNothingChanged(ProtectionKeyOf(1));
}

TEST_P(ChangeProtection, CancelWhileReencryptingLeavesTheFileByteIdentical)
{
    int steps = 0;
    const bool done =
        CommitNewProtection(m_file, m_database, m_change, [&](qsizetype index, qsizetype, const QString&) {
            // Index 0 is accepted and index 1 declined, so a container stops at its second
            // document after exactly two calls, when one document has already been let through.
            ++steps;
            return index < 1;
        });
    if (GetParam() == ftVLTE) {
        EXPECT_FALSE(done);
        EXPECT_EQ(steps, 2);
        ExpectNothingChanged(ProtectionKeyOf(1));
    } else {
        // A plain file has no documents to re-key, so nothing asks.
        EXPECT_TRUE(done);
        EXPECT_EQ(steps, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ChangeProtection, ::testing::Values(ftVLTD, ftVLTE));

// The process stopped after each step of the commit: the file opens with the old key or with the new one.
struct TStopCase
{
    TFileType Type;
    TProtectionStep Step;
    // Whether the new key opens the file after the stop. The old key is expected to do the
    // opposite.
    bool NewKeyOpens;
};

class StopAfterStep : public ::testing::TestWithParam<TStopCase>
{};

TEST_P(StopAfterStep, NeverLeavesAFileThatNoKeyOpens)
{
    const TStopCase c = GetParam();
    test::EnsureCoreApplication();
    test::ProgramSandbox sandbox;
    test::TSandboxedDataModule module{sandbox};
    test::TempDir dir;
    test::TRecordingMessageBoxes boxes;
    TPassFile database;
    database.Passwords().Add()->ID = QStringLiteral("Bank");
    TCurFile file;
    file.DisplayFileName = dir.File(c.Type == ftVLTE ? QStringLiteral("x.vlte") : QStringLiteral("x.vltd"));
    file.LocalFileName = file.DisplayFileName;
    file.FileType = c.Type;
    file.Key = ProtectionKeyOf(1);
    file.EncType = etAES_CBC;
    ASSERT_TRUE(SaveDatabaseToLocation(file.DisplayFileName, file, database));
    if (c.Type == ftVLTE) {
        TZipArchive archive = TZipArchive::OpenForWriting(file.LocalFileName);
        archive.AddStored(kDocuments[0], Sealed("document", file.Key, file.EncType));
        archive.Commit();
    }
    const QByteArray before = test::FileBytes(file.LocalFileName);
    TProtectionChange change;
    change.NewFile = file;
    change.NewFile.Key = ProtectionKeyOf(2);
    change.NewPassword = TWipingString(QStringLiteral("pw"));

    // A type of its own, so that EXPECT_THROW accepts only the stop raised by the hook and not an
    // error of the commit itself.
    struct TStop
    {};
    // The exception stands in for the process ending at this step: the rest of the commit does not
    // run, apart from the destructors called on the way out.
    SetProtectionStepHook([&](TProtectionStep step) {
        if (step == c.Step)
            throw TStop();
    });
    EXPECT_THROW(CommitNewProtection(file, database, change), TStop);
    SetProtectionStepHook({});

    const auto opens = [&](const TKey256& key) {
        try {
            return c.Type == ftVLTE ? LoadPassFileFromContainer(file.LocalFileName, key) != nullptr
                                    : LoadPassFileFromFile(file.LocalFileName, key) != nullptr;
        } catch (const std::exception&) {
            return false;
        }
    };
    EXPECT_EQ(opens(ProtectionKeyOf(2)), c.NewKeyOpens);
    // Exactly one of the two keys opens the file, whichever step came last.
    EXPECT_EQ(opens(ProtectionKeyOf(1)), !c.NewKeyOpens);
    if (!c.NewKeyOpens) {
        EXPECT_EQ(test::FileBytes(file.LocalFileName), before);
        EXPECT_TRUE(SameKey(file.Key, ProtectionKeyOf(1)));
        EXPECT_EQ(database.MPHistoryItems().Count(), 0);
    } else {
        // Even when the commit is cut off right after the replacement, the record must already
        // hold the new key, since the file no longer opens with the old one.
        EXPECT_TRUE(SameKey(file.Key, ProtectionKeyOf(2)));
        if (c.Type == ftVLTE) {
            // A database that opens is not enough: the document must have moved to the new key as
            // well, or its content would be lost. The cipher is still the old one, as this change
            // replaces the key alone.
            EXPECT_EQ(Opened(TZipArchive::OpenForReading(file.LocalFileName), kDocuments[0], ProtectionKeyOf(2),
                             file.EncType),
                      QByteArray("document"));
        }
    }
}

// Replaced is the turning point: a stop at an earlier step leaves the old key valid, a stop there
// the new one. DocumentsReencrypted appears for the container only, because a plain file has no
// documents.
INSTANTIATE_TEST_SUITE_P(Steps, StopAfterStep,
                         ::testing::Values(TStopCase{ftVLTE, TProtectionStep::DocumentsReencrypted, false},
                                           TStopCase{ftVLTE, TProtectionStep::DatabaseWritten, false},
                                           TStopCase{ftVLTE, TProtectionStep::Verified, false},
                                           TStopCase{ftVLTE, TProtectionStep::Replaced, true},
                                           TStopCase{ftVLTD, TProtectionStep::DatabaseWritten, false},
                                           TStopCase{ftVLTD, TProtectionStep::Verified, false},
                                           TStopCase{ftVLTD, TProtectionStep::Replaced, true}));

TEST(ChangeProtectionOfAContainer, TheDocumentsKeepTheirNamesAndTheJournalStaysBehind)
{
    test::EnsureCoreApplication();
    test::ProgramSandbox sandbox;
    test::TSandboxedDataModule module{sandbox};
    test::TempDir dir;
    TPassFile database;
    TCurFile file;
    file.DisplayFileName = dir.File(QStringLiteral("c.vlte"));
    file.LocalFileName = file.DisplayFileName;
    file.FileType = ftVLTE;
    file.Key = ProtectionKeyOf(1);
    file.EncType = etAES_CBC;
    ASSERT_TRUE(SaveDatabaseToLocation(file.DisplayFileName, file, database));
    {
        TZipArchive archive = TZipArchive::OpenForWriting(file.LocalFileName);
        // The content of each document is its own name, so members swapped during the commit would
        // show in the last comparison.
        for (const QString& name : kDocuments)
            archive.AddStored(name, Sealed(name.toLatin1(), file.Key, file.EncType));
        archive.AddDeflated(QString(kOfflineMember), QByteArray("journal"));
        archive.Commit();
    }
    TProtectionChange change;
    change.NewFile = file;
    change.NewFile.Key = ProtectionKeyOf(3);
    change.NewFile.EncType = etAES_GCM;
    QStringList reported;
    // Accepts each document and notes its name. The count is 2, so neither the database nor the
    // journal is counted as a document.
    ASSERT_TRUE(CommitNewProtection(file, database, change, [&](qsizetype, qsizetype count, const QString& member) {
        EXPECT_EQ(count, 2);
        reported << member;
        return true;
    }));
    EXPECT_EQ(reported, kDocuments);
    const TZipArchive archive = TZipArchive::OpenForReading(file.LocalFileName);
    EXPECT_FALSE(archive.HasMember(QString(kOfflineMember)));
    for (const QString& name : kDocuments)
        EXPECT_EQ(Opened(archive, name, ProtectionKeyOf(3), etAES_GCM), name.toLatin1());
}

} // namespace
} // namespace sv
