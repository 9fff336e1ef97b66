/*
 * Exports a database with its documents into a container file and reads that file back to check
 * it. Each test takes a snapshot of the open database with TakeContainerSnapshot and hands it to
 * WriteContainerExport, which alone touches the target. The result is judged by its archive
 * members, by loading it again with the password or key, and by what else lies in the folder. Two
 * tests first put a foreign container at the target, to show that success replaces it whole and
 * failure leaves it as it was.
 */
#include "exchange/core/writers/ContainerExport.h"

#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/files/CurFile.h"
#include "core/files/FileTypes.h"
#include "core/files/ZipArchive.h"
#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "tests/exchange/core/FileSizeLimit.h"
#include "tests/exchange/core/ItemTitles.h"
#include "tests/support/FileModes.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace sv {
namespace {

// Reads one member whole into memory and returns a copy, so the result outlives the local stream.
QByteArray ArchiveMember(const TZipArchive& archive, const QString& name)
{
    TMemoryStream member;
    archive.ReadMember(name, member);
    const SecureBytes& bytes = member.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The container fixture with its two document entries, "Contract" and "Scan", opened with its password.
class ContainerExportTest : public ::testing::Test
{
protected:
    // The record reads its details from the file before the key is made from the password, and
    // that key then opens the database. The round trip in the first test keeps the same order for
    // the exported file.
    ContainerExportTest()
    {
        const QString source = QStringLiteral(SV_TEST_DATA_DIR "/databases/container.vlte");
        m_record.LocalFileName = source;
        m_record.FileType = DetectFileType(source);
        m_record.GetInfoFromFile(source);
        m_record.Key = m_record.KeyFromPassword(u"Fixture pass 1", std::nullopt);
        m_database = LoadPassFileFromContainer(source, m_record.Key);
    }

    // An older container at the target, with a member of another database.
    void WriteOldContainer()
    {
        // The database member has the same name as the one the export writes, while OTHER-DOCUMENT
        // has no counterpart there. An export that merged into the existing archive would
        // therefore leave one name too many.
        TZipArchive old = TZipArchive::CreateNew(m_target);
        old.AddStored(u"OTHER-DOCUMENT"_s, QByteArray("another database's document"));
        old.AddStored(QString(kDatabaseMember), QByteArray("another database"));
        old.Commit();
    }

    // Declared before m_target, whose initializer asks it for the path.
    test::TempDir m_dir;
    QString m_target = m_dir.File(u"export.vlte"_s);
    TCurFile m_record;
    std::unique_ptr<TPassFile> m_database;
};

TEST_F(ContainerExportTest, AFreshContainerHoldsTheDatabaseAndItsDocumentsByteForByte)
{
    // Makes sure of the fixture first: a real container with the two entries in this order. The
    // access rights test relies on the order when it takes index 1 for "Scan".
    ASSERT_EQ(m_record.FileType, ftVLTE);
    ASSERT_EQ(test::ItemTitles(m_database->Passwords()), (QStringList{u"Contract"_s, u"Scan"_s}));
    WriteOldContainer();
    const TContainerSnapshot snapshot = TakeContainerSnapshot(*m_database, m_record, TExportFilter(true));
    EXPECT_EQ(snapshot.DocumentsWithout, 0);
    WriteContainerExport(m_target, snapshot);

    // Only the owner may read and write the export.
    EXPECT_EQ(test::ModeOf(m_target), 0600u);
    // Hidden files are listed too, so a temporary file left beside the target would show.
    EXPECT_EQ(QDir(m_dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"export.vlte"_s});
    const TZipArchive written = TZipArchive::OpenForReading(m_target);
    const TZipArchive source = TZipArchive::OpenForReading(m_record.LocalFileName);
    // Both name lists are sorted, since the order of members in the archive is not part of the
    // check.
    QStringList names = written.Names();
    names.sort();
    QStringList expected{QString(kDatabaseMember)};
    for (const TInfo2Item& entry : m_database->Passwords())
        expected.append(entry.GetDocumentNameInDB());
    expected.sort();
    EXPECT_EQ(names, expected) << "nothing of the old container stays";
    for (const TInfo2Item& entry : m_database->Passwords())
        EXPECT_EQ(ArchiveMember(written, entry.GetDocumentNameInDB()),
                  ArchiveMember(source, entry.GetDocumentNameInDB()));

    // It opens with the database's own password.
    TCurFile exported;
    // A new record is filled from the export itself, so the key comes from what was written there
    // and not from the source's record.
    exported.LocalFileName = m_target;
    exported.FileType = DetectFileType(m_target);
    exported.GetInfoFromFile(m_target);
    const auto back = LoadPassFileFromContainer(m_target, exported.KeyFromPassword(u"Fixture pass 1", std::nullopt));
    EXPECT_EQ(test::ItemTitles(back->Passwords()), (QStringList{u"Contract"_s, u"Scan"_s}));
    EXPECT_FALSE(m_database->OnExportItemEvent) << "the filter event is cleared";
}

TEST_F(ContainerExportTest, WithheldAndRefusedItemsStayOutWithTheirDocuments)
{
    TInfo2Item& scan = *m_database->Passwords()[1];
    const QString scanMember = scan.GetDocumentNameInDB();
    m_database->AccessPolicy = true;
    // The user may use and read the database in general, but one item is denied by its
    // fingerprint. The two assertions after it make sure that something really is withheld;
    // without them the test could pass on an unrestricted database.
    TPWDAccessRights* mine = m_database->AccessPermissions().Add();
    mine->Attr = rights::Use | rights::Read;
    mine->ItemDenyRights = {scan.FingerPrint + u"=8192"_s};
    ASSERT_TRUE(m_database->ApplyAccessRights());
    ASSERT_TRUE(m_database->HasWithheldItems());

    WriteContainerExport(m_target, TakeContainerSnapshot(*m_database, m_record, TExportFilter(true)));
    const TZipArchive written = TZipArchive::OpenForReading(m_target);
    EXPECT_FALSE(written.HasMember(scanMember));
    // The key of the source opens the export directly, without going through the password again.
    const auto back = LoadPassFileFromContainer(m_target, m_record.Key);
    EXPECT_EQ(test::ItemTitles(back->Passwords()), QStringList{u"Contract"_s});
    EXPECT_EQ(back->FindItem(scan.FingerPrint), nullptr);
}

TEST_F(ContainerExportTest, ADatabaseWithoutContainerCountsTheDocumentsLeftBehind)
{
    // Only the file type of the copied record changes, so the snapshot finds no container to take
    // documents from. Both entries are counted as left behind, and the export then holds the
    // database member alone.
    TCurFile plain = m_record;
    plain.FileType = ftVLTD;
    const TContainerSnapshot snapshot = TakeContainerSnapshot(*m_database, plain, TExportFilter(true));
    EXPECT_EQ(snapshot.DocumentsWithout, 2);
    WriteContainerExport(m_target, snapshot);
    EXPECT_EQ(TZipArchive::OpenForReading(m_target).Names(), QStringList{QString(kDatabaseMember)});
}

TEST_F(ContainerExportTest, AFailedWriteKeepsTheOldContainer)
{
    WriteOldContainer();
    QFile file(m_target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    const TContainerSnapshot snapshot = TakeContainerSnapshot(*m_database, m_record, TExportFilter(true));
    {
        // The limit lies 16 bytes above the old container's size, so the export runs into it while
        // writing. The snapshot was taken before, which leaves the write as the only step that can
        // fail, and the braces lift the limit before the checks below.
        const test::TFileSizeLimit limit(old.size() + 16);
        ASSERT_TRUE(limit.Active());
        EXPECT_ANY_THROW(WriteContainerExport(m_target, snapshot));
    }
    // Opening again goes by the path, so a file put in the old one's place would be read here and
    // differ from the bytes kept above.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(m_dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"export.vlte"_s});
}

} // namespace
} // namespace sv
