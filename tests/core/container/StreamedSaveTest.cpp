// Saving writes the document as it is made, into the file or, for a container, into libzip as it
// reads the member: the files must be the ones a document built whole makes.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/StreamIO.h"
#include "core/container/Container.h"
#include "core/document/BuiltDocument.h"
#include "core/files/PassFileIO.h"
#include "core/files/ZipArchive.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "tests/support/Bytes.h"
#include "tests/support/ModelItems.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sv {
namespace {

const QString kDocumentMember = QStringLiteral("0123456789abcdef0123456789abcdef");

TKey256 TestKey()
{
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i * 11 + 5);
    return key;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Member(const QString& path, const QString& name)
{
    TMemoryStream bytes;
    TZipArchive::OpenForReading(path).ReadMember(name, bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes.Bytes().data()), static_cast<qsizetype>(bytes.size()));
}

// Folders, entries with fields of several scripts and the five special characters, a bin: more
// than one piece of the inner text.
void FillVaried(TPassFile& db, int entries)
{
    db.FingerPrint = "6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6";
    TInfo2Item* folder = test::AddFolder(db.Passwords(), QStringLiteral("Work & <Play>"));
    for (int n = 0; n < entries; ++n) {
        TInfo2Item* item = test::AddEntry(n % 3 ? folder->SubItems() : db.Passwords(),
                                          QStringLiteral("Entry %1 \u00FC\u6F22 \U0001F600 \"'").arg(n));
        item->SetLogin(QStringLiteral("user%1@example.org").arg(n));
        item->SetPass(QStringLiteral("p&ss<%1>").arg(n * 7919));
        item->SetComment(QStringLiteral("line one\r\nline two %1").arg(n));
    }
    test::AddEntry(db.TrashCan(), QStringLiteral("Deleted"));
}

struct TSaveCase
{
    const char* Name;
    TEncryptionType Cipher;
    bool Compressed;
};

class StreamedContainerSave : public ::testing::TestWithParam<TSaveCase>
{};

// The same archive as one whose database member was held whole: the same members in the same order,
// the same document, and around it the same headers (no sizes or checksums written after the data).
TEST_P(StreamedContainerSave, MakesTheArchiveAMemberHeldWholeMakes)
{
    test::TempDir dir;
    TPassFile db;
    FillVaried(db, 12000);
    db.EncType = GetParam().Cipher;
    db.Compressed = GetParam().Compressed;
    const TKey256 key = TestKey();
    const QString streamed = dir.File("streamed.vlte");
    const QString whole = dir.File("whole.vlte");
    {
        SaveDocumentToContainer(whole, [](QIODevice& member) { WriteBuffer(member, "old", 3); });
        TZipArchive archive = TZipArchive::OpenForWriting(whole);
        archive.AddStored(kDocumentMember, QByteArray(70000, 'd'));
        archive.Commit();
        ASSERT_TRUE(QFile::copy(whole, streamed));
    }
    SavePassFileToContainer(streamed, key, db);
    const TBuiltDocument built = db.BuildDocument(true);
    ASSERT_GT(built.Inner.size(), std::size_t{3} << 20);
    SaveDocumentToContainer(whole, [&](QIODevice& member) { built.WriteTo(member, key); });

    EXPECT_EQ(TZipArchive::OpenForReading(streamed).Names(), TZipArchive::OpenForReading(whole).Names());
    EXPECT_EQ(Member(streamed, kDocumentMember), Member(whole, kDocumentMember));
    const QByteArray streamedDocument = Member(streamed, kDatabaseMember);
    const QByteArray wholeDocument = Member(whole, kDatabaseMember);
    EXPECT_EQ(QFileInfo(streamed).size() - streamedDocument.size(), QFileInfo(whole).size() - wholeDocument.size());
    if (GetParam().Cipher == etAES_ECB) {
        EXPECT_TRUE(test::WithoutTimeOfWriting(streamedDocument) == test::WithoutTimeOfWriting(wholeDocument));
    } else {
        EXPECT_EQ(test::WithoutTimeOfWriting(streamedDocument).size(),
                  test::WithoutTimeOfWriting(wholeDocument).size());
        EXPECT_EQ(LoadPassFileFromContainer(streamed, key)->BuildDocument(false).Inner, db.BuildDocument(false).Inner);
    }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, StreamedContainerSave,
                         ::testing::Values(TSaveCase{"Ecb", etAES_ECB, false},
                                           TSaveCase{"EcbCompressed", etAES_ECB, true},
                                           TSaveCase{"GcmCompressed", etAES_GCM, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

class StreamedSaveFailing : public ::testing::TestWithParam<bool>
{};

// A document that cannot be finished, after many pieces of it were written, raises what stopped it
// and leaves the file saved before as it was.
TEST_P(StreamedSaveFailing, RaisesAndKeepsTheOldFile)
{
    const bool container = GetParam();
    test::TempDir dir;
    TPassFile db;
    constexpr int kEntries = 12000;
    FillVaried(db, kEntries);
    const TKey256 key = TestKey();
    const QString path = dir.File(container ? "db.vlte" : "db.vltd");
    const auto save = [&] {
        if (container)
            SavePassFileToContainer(path, key, db);
        else
            SavePassFileToFile(path, key, db);
    };
    save();
    const QByteArray before = ReadAll(path);
    int exported = 0;
    const int failAt = kEntries / 2;
    db.OnExportItemEvent = [&](const void*, const TInfo2Item&, bool&) {
        if (++exported == failAt)
            throw ESVException(QStringLiteral("stopped on purpose"));
    };
    try {
        save();
        ADD_FAILURE() << "the save went through";
    } catch (const ESVException& error) {
        EXPECT_EQ(ExceptionText(error), QStringLiteral("stopped on purpose"));
    }
    EXPECT_GE(exported, failAt);
    EXPECT_TRUE(ReadAll(path) == before);
    db.OnExportItemEvent = {};
    save();
    const auto saved = container ? LoadPassFileFromContainer(path, key) : LoadPassFileFromFile(path, key);
    EXPECT_EQ(saved->PasswordsCount(), db.PasswordsCount());
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamedSaveFailing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Container" : "File"; });

} // namespace
} // namespace sv
