// Databases written by an earlier build must stay readable: each fixture is read back and its
// content checked. SV_WRITE_FIXTURES=<folder> writes them anew (only when the format changes on purpose).
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/KeyDerivation.h"
#include "core/files/CurFile.h"
#include "core/files/FileTypes.h"
#include "core/files/ZipArchive.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "services/keyfiles/KeyFile.h"
#include "tests/support/Bytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace sv {
namespace {

struct TFixture
{
    const char* FileName;
    TEncryptionType EncType;
    TKDFType KDFType;
    bool Compressed;
};

constexpr const char* kPassword = "Fixture pass 1";
constexpr qint32 kIterations = 10000;

QString FixtureFolder()
{
    return QStringLiteral(SV_TEST_DATA_DIR "/databases");
}

QString FixtureFile(const char* fileName)
{
    return FixtureFolder() + u'/' + QString::fromLatin1(fileName);
}

// Where a fixture is written anew, or nothing when the test only reads.
std::optional<QString> WrittenFile(const char* fileName)
{
    const char* folder = std::getenv("SV_WRITE_FIXTURES");
    if (!folder)
        return std::nullopt;
    return QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(fileName));
}

// A few entries of several types, a folder with a non-Latin title, an attachment and a history version.
void Fill(TPassFile& database, const TFixture& fixture)
{
    database.FingerPrint = "6C2E9A41-0B7D-4F3E-9D58-2A1C7E4B9F03";
    database.EncType = fixture.EncType;
    database.KDFType = fixture.KDFType;
    database.KDFIterations = kIterations;
    database.Compressed = fixture.Compressed;
    database.Hint = "the usual one";
    TInfo2Item* folder = database.Passwords().AddNewItem(icPassword);
    folder->IsGroup = true;
    folder->ID = QString::fromUtf8("Банк 銀行");
    TInfo2Item* login = folder->SubItems().AddNewItem(icPassword);
    login->ID = "Online banking";
    login->SetLogin("anna");
    login->SetPass("first password");
    login->AddToHistory(login->HistoryItems());
    login->SetPass("s3cret \u00E9");
    login->SetURL("https://bank.test/login");
    TInfo2Item* card = folder->SubItems().AddNewItem(icCreditCard);
    card->ID = "Card";
    card->GetFields()[2]->SetValue("4111111111111111");
    TInfo2Item* note = database.Passwords().AddNewItem(icInformation);
    note->ID = "Note";
    note->GetFields()[0]->SetValue("line one\r\nline two");
    TAttachment* attachment = note->Attachments().Add();
    attachment->FileName = "scan.txt";
    const QByteArray content = "attached content";
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    attachment->LoadFromStream(buffer);
}

void CheckContent(const TPassFile& database)
{
    EXPECT_EQ(database.Hint, "the usual one");
    ASSERT_EQ(database.Passwords().Count(), 2);
    const TInfo2Item& folder = *database.Passwords()[0];
    EXPECT_EQ(folder.ID, QString::fromUtf8("Банк 銀行"));
    ASSERT_EQ(folder.SubItems().Count(), 2);
    const TInfo2Item& login = *folder.SubItems()[0];
    EXPECT_EQ(login.GetLogin(), "anna");
    EXPECT_EQ(login.GetPass(), "s3cret \u00E9");
    EXPECT_EQ(login.GetURL(), "https://bank.test/login");
    ASSERT_EQ(login.HistoryItems().Count(), 1);
    EXPECT_EQ(login.HistoryItems()[0]->GetPass(), "first password");
    const TInfo2Item& card = *folder.SubItems()[1];
    EXPECT_EQ(card.InfoClass(), icCreditCard);
    EXPECT_EQ(card.GetFields()[2]->AsString(), "4111 1111 1111 1111");
    const TInfo2Item& note = *database.Passwords()[1];
    EXPECT_EQ(note.GetFields()[0]->GetValue(), "line one\r\nline two");
    ASSERT_EQ(note.Attachments().Count(), 1);
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    note.Attachments()[0]->SaveToStream(content);
    EXPECT_EQ(content.data(), "attached content");
}

class StoredDatabases : public ::testing::TestWithParam<TFixture>
{};

TEST_P(StoredDatabases, StayReadable)
{
    const TFixture& fixture = GetParam();
    const QString fileName = FixtureFile(fixture.FileName);
    if (const auto written = WrittenFile(fixture.FileName)) {
        TPassFile database;
        Fill(database, fixture);
        const TKey256 key = DeriveDatabaseKey(QString::fromLatin1(kPassword), std::nullopt, fixture.KDFType,
                                              database.FingerPrint, kIterations);
        database.SaveToFile(*written, true, key);
    }

    TCurFile record;
    record.FileType = ftVLTD;
    record.GetInfoFromFile(fileName);
    ASSERT_EQ(record.EncType, fixture.EncType);
    ASSERT_EQ(record.KDFType, fixture.KDFType);
    TPassFile database;
    database.LoadFromFile(fileName, record.KeyFromPassword(QString::fromLatin1(kPassword), std::nullopt));
    CheckContent(database);
}

INSTANTIATE_TEST_SUITE_P(Ciphers, StoredDatabases,
                         ::testing::Values(TFixture{"gcm-argon2id.vltd", etAES_GCM, kdfArgon2id, true},
                                           TFixture{"gcm-pbkdf2.vltd", etAES_GCM, kdfPBKDF2, false},
                                           TFixture{"gcm-legacy.vltd", etAES_GCM, kdfLMD, true},
                                           TFixture{"cbc-pbkdf2.vltd", etAES_CBC, kdfPBKDF2, true},
                                           TFixture{"ecb-legacy.vltd", etAES_ECB, kdfLMD, false}),
                         [](const auto& info) {
                             std::string name = info.param.FileName;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// A container whose database member is compressed, with the documents of two document entries.
struct TDocumentFixture
{
    const char* Title;
    const char* FingerPrint;
    QByteArray Content;
};

constexpr const char* kContainerFile = "container.vlte";

std::vector<TDocumentFixture> ContainerDocuments()
{
    QByteArray binary;
    for (int i = 255; i >= 0; --i)
        binary.append(static_cast<char>(i));
    return {
        {"Contract", "3F2A7C10-5D4B-4E6F-8A91-0C2B3D4E5F60", QByteArray("Contract \xC2\xA7 1\r\nsigned by both\r\n")},
        {"Scan", "9D8C7B6A-5F4E-4D3C-AB1A-0F9E8D7C6B5A", binary}};
}

void WriteContainer(const QString& fileName, const std::vector<TDocumentFixture>& documents)
{
    TPassFile database;
    database.FingerPrint = "A17B3C5D-2E4F-4A6B-8C9D-0E1F2A3B4C5D";
    database.EncType = etAES_GCM;
    database.KDFType = kdfPBKDF2;
    database.KDFIterations = kIterations;
    database.Compressed = true;
    for (const TDocumentFixture& document : documents) {
        TInfo2Item* item = database.Passwords().AddNewItem(icDocument);
        item->ID = QString::fromLatin1(document.Title);
        item->FingerPrint = QString::fromLatin1(document.FingerPrint);
    }
    TCurFile writer;
    writer.LocalFileName = fileName;
    writer.EncType = database.EncType;
    writer.Key = DeriveDatabaseKey(QString::fromLatin1(kPassword), std::nullopt, database.KDFType, database.FingerPrint,
                                   kIterations);
    QFile::remove(fileName);
    SavePassFileToContainer(fileName, writer.Key, database);
    for (std::size_t k = 0; k < documents.size(); ++k) {
        QBuffer content;
        content.setData(documents[k].Content);
        content.open(QIODevice::ReadOnly);
        writer.SaveDocumentToDB(*database.Passwords()[static_cast<qsizetype>(k)], content);
    }
}

QByteArray MemberBytes(const TZipArchive& archive, const QString& name)
{
    TMemoryStream member;
    archive.ReadMember(name, member);
    return test::StreamByteArray(member);
}

TEST(StoredContainer, DatabaseAndDocumentsStayReadable)
{
    const QString fileName = FixtureFile(kContainerFile);
    const std::vector<TDocumentFixture> documents = ContainerDocuments();
    if (const auto written = WrittenFile(kContainerFile))
        WriteContainer(*written, documents);

    TCurFile record;
    record.LocalFileName = fileName;
    record.FileType = DetectFileType(fileName);
    ASSERT_EQ(record.FileType, ftVLTE);
    record.GetInfoFromFile(fileName);
    ASSERT_EQ(record.EncType, etAES_GCM);
    ASSERT_EQ(record.KDFType, kdfPBKDF2);
    record.Key = record.KeyFromPassword(QString::fromLatin1(kPassword), std::nullopt);
    const std::unique_ptr<TPassFile> database = LoadPassFileFromContainer(fileName, record.Key);
    EXPECT_TRUE(database->Compressed);
    const TZipArchive archive = TZipArchive::OpenForReading(fileName);
    EXPECT_TRUE(MemberBytes(archive, QStringLiteral("_database.vltd")).contains("<compressed>1</compressed>"));

    ASSERT_EQ(database->Passwords().Count(), static_cast<qsizetype>(documents.size()));
    QStringList members = {QStringLiteral("_database.vltd")};
    for (std::size_t k = 0; k < documents.size(); ++k) {
        const TDocumentFixture& document = documents[k];
        SCOPED_TRACE(document.Title);
        const TInfo2Item& item = *database->Passwords()[static_cast<qsizetype>(k)];
        EXPECT_EQ(item.InfoClass(), icDocument);
        EXPECT_EQ(item.ID, QString::fromLatin1(document.Title));
        const QString member = item.GetDocumentNameInDB();
        EXPECT_EQ(member, QString::fromLatin1(document.FingerPrint).toLower().remove(u'-'));
        members << member;

        QBuffer content;
        content.open(QIODevice::WriteOnly);
        record.LoadDocumentFromDB(item, content);
        EXPECT_EQ(content.data(), document.Content);

        // Under the cipher: a zlib stream at level none, one stored block that holds the bytes as they are.
        TMemoryStream sealed;
        archive.ReadMember(member, sealed);
        TMemoryStream framed;
        AESCryptStream(record.EncType, sealed, framed, record.Key, false);
        const QByteArray zlib = test::StreamByteArray(framed);
        EXPECT_EQ(zlib.left(3), QByteArray("\x78\x01\x01", 3));
        EXPECT_EQ(zlib.mid(7, document.Content.size()), document.Content);
    }
    QStringList names = archive.Names();
    names.sort();
    members.sort();
    EXPECT_EQ(names, members);
}

// A database protected by the master password together with the key file beside it.
constexpr const char* kKeyFileDatabase = "keyfile.vltd";
constexpr const char* kKeyFile = "keyfile.svk";

TEST(StoredKeyFileDatabase, OpensOnlyWithThePasswordAndTheKeyFile)
{
    const TFixture fixture{kKeyFileDatabase, etAES_GCM, kdfPBKDF2, true};
    const QString fileName = FixtureFile(kKeyFileDatabase);
    if (const auto written = WrittenFile(kKeyFileDatabase)) {
        TKey256 keyFileKey;
        for (std::size_t i = 0; i < keyFileKey.size(); ++i)
            keyFileKey[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 11));
        SaveKeyFile(keyFileKey, *WrittenFile(kKeyFile));
        TPassFile database;
        Fill(database, fixture);
        database.AuthType = atPasswordAndExtKey;
        const TKey256 key = DeriveDatabaseKey(QString::fromLatin1(kPassword), keyFileKey, fixture.KDFType,
                                              database.FingerPrint, kIterations);
        database.SaveToFile(*written, true, key);
    }

    TCurFile record;
    record.FileType = ftVLTD;
    record.GetInfoFromFile(fileName);
    ASSERT_EQ(record.AuthType, atPasswordAndExtKey);
    ASSERT_EQ(record.EncType, fixture.EncType);
    ASSERT_EQ(record.KDFType, fixture.KDFType);
    const TKey256 keyFile = LoadKeyFile(FixtureFile(kKeyFile));
    TPassFile database;
    database.LoadFromFile(fileName, record.KeyFromPassword(QString::fromLatin1(kPassword), keyFile));
    EXPECT_EQ(database.AuthType, atPasswordAndExtKey);
    CheckContent(database);

    TKey256 otherKeyFile = keyFile;
    otherKeyFile[0] ^= 1;
    const struct
    {
        const char* Case;
        const char* Password;
        std::optional<TKey256> KeyFile;
    } refused[] = {{"no key file", kPassword, std::nullopt},
                   {"another key file", kPassword, otherKeyFile},
                   {"wrong password", "Fixture pass 2", keyFile}};
    for (const auto& secrets : refused) {
        SCOPED_TRACE(secrets.Case);
        TPassFile other;
        EXPECT_THROW(other.LoadFromFile(fileName,
                                        record.KeyFromPassword(QString::fromLatin1(secrets.Password), secrets.KeyFile)),
                     Exception);
    }
}

// A database with an entry whose password a second password guards.
constexpr const char* kSecondPasswordDatabase = "second-password.vltd";
constexpr const char* kSecondPassword = "Second pass 2";

class StoredSecondPassword : public ::testing::Test
{
protected:
    void SetUp() override { UnlockedKeys().Clear(); }
    void TearDown() override { UnlockedKeys().Clear(); }
};

TEST_F(StoredSecondPassword, TheGuardedPasswordNeedsTheSecondPassword)
{
    const QString fileName = FixtureFile(kSecondPasswordDatabase);
    if (const auto written = WrittenFile(kSecondPasswordDatabase)) {
        TPassFile database;
        database.FingerPrint = "5B9E0C2D-7A1F-4E3B-9C6D-8F0A1B2C3D4E";
        database.EncType = etAES_GCM;
        database.KDFType = kdfPBKDF2;
        database.KDFIterations = kIterations;
        TInfo2Item* guarded = database.Passwords().AddNewItem(icPassword);
        guarded->ID = "Vault door";
        guarded->SetLogin("keeper");
        guarded->SetPass("behind the second door");
        ASSERT_TRUE(guarded->ModifySecondKey(QString::fromLatin1(kSecondPassword)));
        TInfo2Item* open = database.Passwords().AddNewItem(icPassword);
        open->ID = "Open entry";
        open->SetPass("in plain sight");
        const TKey256 key = DeriveDatabaseKey(QString::fromLatin1(kPassword), std::nullopt, database.KDFType,
                                              database.FingerPrint, kIterations);
        database.SaveToFile(*written, true, key);
    }

    TCurFile record;
    record.FileType = ftVLTD;
    record.GetInfoFromFile(fileName);
    TPassFile database;
    database.LoadFromFile(fileName, record.KeyFromPassword(QString::fromLatin1(kPassword), std::nullopt));
    ASSERT_EQ(database.Passwords().Count(), 2);
    TInfo2Item& guarded = *database.Passwords()[0];
    const TInfo2Item& open = *database.Passwords()[1];
    EXPECT_EQ(guarded.ID, "Vault door");
    EXPECT_EQ(guarded.Hash, HashSecondPassword(QString::fromLatin1(kSecondPassword)).Hash);
    EXPECT_EQ(open.ID, "Open entry");
    EXPECT_TRUE(open.Hash.isEmpty());
    EXPECT_EQ(open.GetPass(), "in plain sight");

    EXPECT_FALSE(guarded.IsSecondKeyUnlocked());
    EXPECT_EQ(guarded.GetPass(), "");
    EXPECT_EQ(guarded.GetLogin(), "keeper") << "the user name is not guarded";
    EXPECT_FALSE(guarded.CheckSecondKey("Second pass 3"));
    EXPECT_EQ(guarded.GetPass(), "");
    ASSERT_TRUE(guarded.CheckSecondKey(QString::fromLatin1(kSecondPassword)));
    EXPECT_EQ(guarded.GetPass(), "behind the second door");
}

} // namespace
} // namespace sv
