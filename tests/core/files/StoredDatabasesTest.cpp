// Databases written by an earlier build must stay readable: each fixture is read back and its
// content checked. SV_WRITE_FIXTURES=<folder> writes them anew (only when the format changes on purpose).
#include "core/files/CurFile.h"
#include "core/model/PassFile.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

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
    const QString fileName = FixtureFolder() + u'/' + QString::fromLatin1(fixture.FileName);
    if (const char* folder = std::getenv("SV_WRITE_FIXTURES")) {
        TPassFile database;
        Fill(database, fixture);
        const TKey256 key = DeriveDatabaseKey(QString::fromLatin1(kPassword), std::nullopt, fixture.KDFType,
                                              database.FingerPrint, kIterations);
        database.SaveToFile(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(fixture.FileName)), true,
                            key);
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

} // namespace
} // namespace sv
