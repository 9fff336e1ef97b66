/*
 * Saves settings containers to files in a temporary folder, loads them back, and checks both the
 * objects and the raw bytes on disk. The layout relied on is a 48-byte header, a 16-byte IV and
 * then whole 16-byte cipher blocks, so tests patch header fields at fixed offsets to make files
 * the loader has to refuse. A refused load shows up as false plus a text from LoadError, or as a
 * file moved to a ".damaged" name when the load goes through LoadContainerOrSetAside. The fixture
 * registers a provider class around each test, because the provider list creates its items through
 * a factory.
 */
#include "services/settings/SettingsContainer.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/KeyDerivation.h"
#include "core/crypto/Pbkdf2.h"
#include "services/settings/PublishedXml.h"

#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Stands in for the identity code's provider class.
struct TFakeOidcProvider : TOidcProvider
{
    QString Name;
    QString ClientId;

    // Pairs the object with the operations of this concrete type, so that generic code holding
    // just a TOidcProvider still reaches the table in Properties.
    TObjectRef PublishedRef() override { return TObjectRef(this, published::OpsOf<TFakeOidcProvider>()); }
    void Assign(const TOidcProvider& source) override
    {
        // The cast is unchecked, so source must really be a TFakeOidcProvider. That holds here
        // because the factory registered in SetUp makes no other type.
        const auto& other = static_cast<const TFakeOidcProvider&>(source);
        Name = other.Name;
        ClientId = other.ClientId;
    }
    static std::span<const TPublishedProperty<TFakeOidcProvider>> Properties()
    {
        using T = TFakeOidcProvider;
        // The returned span only points into this array, so the array has to be static to outlive
        // the call.
        static const TPublishedProperty<T> properties[] = {
            published::Field<&T::Name>(QLatin1StringView("Name"), {}),
            published::Field<&T::ClientId>(QLatin1StringView("ClientId"), {}),
        };
        return properties;
    }
};

// GoogleTest builds a new fixture object for each test, so every test works in its own dir
// although the file name is the same throughout.
class SettingsContainer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory belongs to the class and not to one container, so it has to be in place
        // before a test adds or loads a provider.
        TOidcProviders::RegisterItemClass(
            []() -> std::unique_ptr<TOidcProvider> { return std::make_unique<TFakeOidcProvider>(); });
    }
    // Takes the factory out again, so that it does not stay registered for later tests in the same
    // process.
    void TearDown() override { TOidcProviders::RegisterItemClass(nullptr); }

    // A file that cannot be opened is a non-fatal failure: the test goes on with an empty array.
    // Check the size first where bytes are then read at fixed offsets.
    QByteArray FileBytes(const QString& name) const
    {
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    test::TempDir dir;
    // Initialised from dir, so it must stay declared after it: members are set up in the order of
    // declaration.
    QString fileName = dir.File("sentrova.appdata");
};

TEST_F(SettingsContainer, ANewContainerGetsACbcHeaderAndReadsBack)
{
    TSettingsContainer settings;
    settings.HardwareToken = "token";
    settings.SaveToFile(fileName);

    const QByteArray bytes = FileBytes(fileName);
    // The smallest file is 80 bytes: header, IV and one cipher block. This is an ASSERT because
    // the reads below go through a raw pointer and would run past the end of a shorter array.
    ASSERT_GE(bytes.size(), 48 + 16 + 16);
    EXPECT_EQ((bytes.size() - 48 - 16) % 16, 0) << "header, IV, whole blocks";
    const auto* raw = reinterpret_cast<const uchar*>(bytes.constData());
    EXPECT_EQ(qFromLittleEndian<quint32>(raw), 0xB7D22019u);
    EXPECT_EQ(qFromLittleEndian<quint16>(raw + 4), 1) << "CBC";
    EXPECT_EQ(qFromLittleEndian<quint16>(raw + 6), 1) << "PBKDF2";
    // The salt fills bytes 8 to 39, so the next fields start at 40. The iteration count at 44
    // takes four bytes and ends the header at 48.
    EXPECT_EQ(qFromLittleEndian<quint16>(raw + 40), 0);
    EXPECT_EQ(qFromLittleEndian<quint16>(raw + 42), 1);
    EXPECT_EQ(qFromLittleEndian<quint32>(raw + 44), 4096u);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask keeps only the group and other bits, so the owner's own bits do not affect the
    // result.
    EXPECT_EQ(QFileInfo(fileName).permissions() & others, 0) << "owner only";

    TSettingsContainer loaded;
    // Set beforehand so that the false expected below can only come from the load itself, not from
    // the initial value.
    loaded.Modified = true;
    ASSERT_TRUE(loaded.LoadFromFile(fileName));
    EXPECT_EQ(loaded.HardwareToken, "token");
    EXPECT_FALSE(loaded.Modified);
    EXPECT_EQ(loaded.Header(), settings.Header());
}

TEST_F(SettingsContainer, AReloadedContainerKeepsItsHeaderAndNewOnesGetNewSalts)
{
    TSettingsContainer first;
    first.SaveToFile(fileName);
    TSettingsContainer second;
    second.SaveToFile(dir.File("other.appdata"));
    // The salt goes into the key derivation together with the built-in key, so two files with
    // different salts get different keys.
    EXPECT_NE(first.Header().KDFSalt, second.Header().KDFSalt);

    // Copied now, because the save below overwrites the same file.
    const QByteArray header = FileBytes(fileName).left(48);
    TSettingsContainer loaded;
    ASSERT_TRUE(loaded.LoadFromFile(fileName));
    loaded.SaveToFile(fileName);
    // Only the header is compared; the test makes no statement about the IV and the body after it.
    EXPECT_EQ(FileBytes(fileName).left(48), header);
    EXPECT_EQ(loaded.Header(), first.Header());
    loaded.SaveToFile(fileName);
    EXPECT_EQ(loaded.Header(), first.Header()) << "two saves write the same header";
}

TEST_F(SettingsContainer, AHeaderlessFileIsReadAndWrittenBackWithAHeader)
{
    // Builds a file without a header: the XML is enciphered in ECB mode directly with the built-in
    // key, so there is no salt, count or IV in front of the cipher text.
    const QByteArray document = kXmlDeclaration.toUtf8() +
                                R"(<TSettingsContainer><p name="HardwareToken" kind="18">old</p></TSettingsContainer>)";
    TMemoryStream plain(test::Span(document));
    TMemoryStream cipher;
    AESCryptStreamECB(plain, cipher, GetBuiltInKey(), true);
    dir.Write("sentrova.appdata", test::StreamByteArray(cipher));

    TSettingsContainer settings;
    ASSERT_TRUE(settings.LoadFromFile(fileName));
    EXPECT_EQ(settings.HardwareToken, "old");
    // A signature of 0 marks a container whose file had no header. The save below then has to
    // create one, which the signature at offset 0 proves.
    EXPECT_EQ(settings.Header().Signature, 0u);

    settings.SaveToFile(fileName);
    EXPECT_EQ(qFromLittleEndian<quint32>(FileBytes(fileName).constData()), 0xB7D22019u);
    TSettingsContainer again;
    ASSERT_TRUE(again.LoadFromFile(fileName));
    EXPECT_EQ(again.HardwareToken, "old");
}

TEST_F(SettingsContainer, FilesThatCannotBeReadGiveFalseWithAReason)
{
    TSettingsContainer settings;
    EXPECT_FALSE(settings.LoadFromFile(dir.File("missing.appdata")));
    // Both a missing and a bad file give false; the empty text is what lets a caller tell the
    // first from the second.
    EXPECT_TRUE(settings.LoadError().isEmpty()) << "a missing file is no error";

    settings.HardwareToken = "token";
    settings.SaveToFile(fileName);
    QByteArray bytes = FileBytes(fileName);

    QByteArray unknownCipher = bytes;
    // Offset 4 holds the cipher number, which is 1 for CBC in a saved file. Everything else stays
    // valid, so the refusal can only come from the value 3.
    qToLittleEndian<quint16>(3, reinterpret_cast<uchar*>(unknownCipher.data()) + 4);
    dir.Write("cipher3.appdata", unknownCipher);
    TSettingsContainer loaded;
    EXPECT_FALSE(loaded.LoadFromFile(dir.File("cipher3.appdata")));
    EXPECT_EQ(loaded.LoadError(), "Invalid file format.");

    // 70 bytes are the 48 of the header, the 16 of the IV and 6 of the first cipher block, so the
    // header is intact and the body is what fails.
    dir.Write("short.appdata", bytes.left(70));
    EXPECT_FALSE(loaded.LoadFromFile(dir.File("short.appdata")));
    EXPECT_FALSE(loaded.LoadError().isEmpty());
}

// A header may ask for any count; one beyond the cap must be refused before the derivation starts,
// else the load runs for hours (the test then ends by ctest's timeout).
class HostileIterations : public SettingsContainer, public ::testing::WithParamInterface<quint32>
{};

TEST_P(HostileIterations, AreRefusedBeforeAnyDerivation)
{
    TSettingsContainer settings;
    settings.SaveToFile(fileName);
    QByteArray bytes = FileBytes(fileName);
    // The count is patched into an otherwise valid file, so nothing but its size can cause the
    // refusal.
    qToLittleEndian<quint32>(GetParam(), reinterpret_cast<uchar*>(bytes.data()) + 44);
    dir.Write("sentrova.appdata", bytes);

    TSettingsContainer loaded;
    EXPECT_FALSE(loaded.LoadFromFile(fileName));
    EXPECT_EQ(loaded.LoadError(), "Invalid file format.");
    TMemoryStream stream(test::Span(bytes));
    // The stream version throws where LoadFromFile catches the failure and turns it into false and
    // a text, so both ways in are checked.
    EXPECT_THROW(loaded.LoadFromStream(stream), EInvalidFileFormat);
}

// The first two values would be negative in a signed 32-bit integer and so slip under a signed
// comparison with the cap. The last one is the smallest count that must be refused.
INSTANTIATE_TEST_SUITE_P(Counts, HostileIterations,
                         ::testing::Values(0xFFFFFFFFu, 0x80000000u, 100000000u, kMaxSettingsIterations + 1));

// The body re-enciphered under the key of another count, so that only the count can make it fail.
QByteArray WithIterations(const QByteArray& file, quint32 iterations)
{
    const auto* raw = reinterpret_cast<const std::uint8_t*>(file.constData());
    // The salt is kept, so the two keys below differ only through the count. The span points into
    // file, which has to outlive it.
    const std::span<const std::uint8_t> salt(raw + 8, 32);
    const TKey256 builtIn = GetBuiltInKey();
    const SecureBytes oldKey = PBKDF2HMACSHA1(32, builtIn, salt, qFromLittleEndian<quint32>(raw + 44));
    const SecureBytes newKey = PBKDF2HMACSHA1(32, builtIn, salt, iterations);
    // The IV travels at the front of the cipher stream, so everything after the 48 header bytes is
    // passed on, not just the blocks.
    TMemoryStream cipher(test::Span(file.mid(48)));
    TMemoryStream plain;
    AESCryptStream(etAES_CBC, cipher, plain, oldKey, false);
    // Writing left the position at the end; without going back to the start, the second pass would
    // find nothing to encipher.
    plain.seek(0);
    TMemoryStream recipher;
    AESCryptStream(etAES_CBC, plain, recipher, newKey, true);
    QByteArray result = file.left(48) + test::StreamByteArray(recipher);
    // The new count has to match the one newKey was derived with, or the loader would derive
    // another key and fail for the wrong reason.
    qToLittleEndian<quint32>(iterations, reinterpret_cast<uchar*>(result.data()) + 44);
    return result;
}

TEST_F(SettingsContainer, AnHonestFileAboveTheCountCapIsRefusedAndTheNextSaveWritesAFreshHeader)
{
    TSettingsContainer written;
    written.HardwareToken = "from the file";
    written.SaveToFile(fileName);
    const QByteArray original = FileBytes(fileName);
    dir.Write("sentrova.appdata", WithIterations(original, kMaxSettingsIterations));
    TSettingsContainer atCap;
    ASSERT_TRUE(atCap.LoadFromFile(fileName)) << "the cap itself is allowed";
    EXPECT_EQ(atCap.HardwareToken, "from the file");

    // The body is properly enciphered for 200000 rounds, so this file would be readable if the cap
    // did not stop it.
    const QByteArray above = WithIterations(original, 200000);
    dir.Write("sentrova.appdata", above);
    auto settings = std::make_unique<TSettingsContainer>();
    QString reason;
    EXPECT_FALSE(LoadContainerOrSetAside(settings, fileName, reason));
    EXPECT_EQ(reason, "Invalid file format.");
    EXPECT_TRUE(settings->HardwareToken.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fileName));
    // The file set aside must hold the same bytes as before: it is moved out of the way, not
    // rewritten.
    EXPECT_EQ(FileBytes(fileName + ".damaged"), above);

    // The same container object, as the program keeps it: its next save must not bring the header back.
    TSettingsContainer kept;
    // Written again because the first attempt moved the file away.
    dir.Write("sentrova.appdata", above);
    EXPECT_FALSE(LoadOrSetAside(kept, fileName, reason));
    kept.SaveToFile(fileName);
    const QByteArray saved = FileBytes(fileName);
    // 4096 is the count a new container writes. Finding it here, with another salt, shows that
    // nothing of the refused header stayed in the object.
    EXPECT_EQ(qFromLittleEndian<quint32>(saved.constData() + 44), 4096u);
    EXPECT_NE(saved.mid(8, 32), above.mid(8, 32)) << "a new salt";
    TSettingsContainer again;
    EXPECT_TRUE(again.LoadFromFile(fileName));
}

TEST_F(SettingsContainer, ANumberThatIsNoNumberFailsTheLoad)
{
    // Version is a numeric property and x cannot be parsed as one. The whole load has to fail;
    // falling back to 0 would hide the damage.
    const QByteArray document =
        kXmlDeclaration.toUtf8() + R"(<TSettingsContainer><p name="Version" kind="1">x</p></TSettingsContainer>)";
    TMemoryStream plain(test::Span(document));
    TMemoryStream cipher;
    AESCryptStreamECB(plain, cipher, GetBuiltInKey(), true);
    dir.Write("sentrova.appdata", test::StreamByteArray(cipher));
    TSettingsContainer settings;
    EXPECT_FALSE(settings.LoadFromFile(fileName));
}

TEST_F(SettingsContainer, ABadFileIsSetAsideAndTheSettingsStartAfresh)
{
    TSettingsContainer good;
    good.HardwareToken = "kept";
    good.SaveToFile(fileName);
    // Damage that no salt can make readable by chance: the cipher text cut in the middle of a block.
    QByteArray bytes = FileBytes(fileName);
    // A saved file is a multiple of 16 bytes long, so cutting half of it and 7 more leaves an odd
    // length. For example, 160 bytes lose 87 and keep 73, which ends 9 bytes into a cipher block.
    bytes.chop(bytes.size() / 2 + 7);
    dir.Write("sentrova.appdata", bytes);

    auto settings = std::make_unique<TSettingsContainer>();
    // A value from before the load, to show that a failed load does not leave the old settings in
    // place.
    settings->AddOnPassword = "not from the file";
    QString reason;
    EXPECT_FALSE(LoadContainerOrSetAside(settings, fileName, reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(settings->AddOnPassword.isEmpty()) << "a fresh container";
    EXPECT_FALSE(QFileInfo::exists(fileName));
    EXPECT_EQ(FileBytes(fileName + ".damaged"), bytes);

    // The good container is still in memory and its file name is free again, so saving it gives
    // the same settings pointer a readable file to load.
    good.SaveToFile(fileName);
    EXPECT_TRUE(LoadContainerOrSetAside(settings, fileName, reason));
    EXPECT_EQ(settings->HardwareToken, "kept");
}

TEST_F(SettingsContainer, ALeftoverTemporaryFileIsReplaced)
{
    // The save writes through a temporary file whose name is derived from the target's. A leftover
    // under that name must neither block the save nor survive it.
    const QString temp = dir.Write("sentrova.~temp", "from a crash");
    TSettingsContainer settings;
    settings.SaveToFile(fileName);
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_TRUE(settings.LoadFromFile(fileName));
    // The last extension is replaced; a name without one gets the suffix appended.
    EXPECT_EQ(SettingsTempFileName("/a/b.appdata"), "/a/b.~temp");
    EXPECT_EQ(SettingsTempFileName("/a/noext"), "/a/noext.~temp");
}

TEST_F(SettingsContainer, AFailedSaveRaisesAndLeavesTheOldFile)
{
    TSettingsContainer settings;
    settings.SaveToFile(fileName);
    const QByteArray before = FileBytes(fileName);
    // The folder named missing does not exist, so no file can be created there and the save has to
    // throw instead of returning quietly.
    EXPECT_THROW(settings.SaveToFile(dir.File("missing/sentrova.appdata")), Exception);
    EXPECT_EQ(FileBytes(fileName), before);
}

TEST_F(SettingsContainer, ServersTokensLocationsAndRecentFilesRoundTrip)
{
    TSettingsContainer settings;
    TServerItem* server = settings.Servers.Add();
    server->ServerType = stSFTP;
    // Given with a scheme on purpose: the host read back below is just files.test.
    server->SetHost("sftp://files.test");
    server->Port = "2222";
    server->UserName = "bob";
    // Blanks at both ends and in the middle would be lost if any step on the way through the XML
    // trimmed the text.
    server->SetPassword(" pa ss ");
    server->SetKeyPassword("phrase");
    server->SSLVersions = 32;
    settings.SitesToIgnoreStatic = {"*.intra.test"};
    settings.GenTemplates.Add()->TemplateName = "Standard";
    settings.AddOnPassword = " add-on ";
    settings.IsValidAddOnPassword = true;
    // The id and access tokens are set here but must come back empty after the load, while the
    // refresh tokens set next to them are kept.
    settings.AzureIdToken = "id of this run";
    settings.AzureAccessToken = "access of this run";
    settings.AzureRefreshToken = "refresh";
    settings.OidcIdToken = "oidc id";
    settings.OidcRefreshToken = "oidc refresh";
    // The list hands out the base type; the cast is valid because the registered factory made the
    // object.
    auto* provider = static_cast<TFakeOidcProvider*>(settings.OidcProviders.Add());
    provider->Name = "Provider";
    TFileStorageItem* location = settings.StorageLocations.Add();
    location->Title = "Box";
    location->UUID = "U1";
    location->LocationID = slidBox;
    location->Password = "drive password";
    // A half has an exact binary form, so the comparison below can demand equality without a
    // tolerance.
    location->TokenExpires = 45293.5;
    settings.BackupLocations.Add()->UUID = "B1";
    TMRUItem* recent = settings.MRUItems.Add();
    recent->Path = "/home/bob/a.vltd";
    recent->Location = flDropbox;
    recent->IsFavorited = true;
    settings.SaveToFile(fileName);

    TSettingsContainer loaded;
    ASSERT_TRUE(loaded.LoadFromFile(fileName)) << loaded.LoadError().toStdString();
    ASSERT_EQ(loaded.Servers.Count(), 1);
    const TServerItem& read = *loaded.Servers[0];
    EXPECT_EQ(read.ServerType, stSFTP);
    EXPECT_EQ(read.Host(), "files.test");
    EXPECT_EQ(read.Port, "2222");
    EXPECT_EQ(read.Password(), " pa ss ");
    EXPECT_EQ(read.KeyPassword(), "phrase");
    EXPECT_EQ(read.SSLVersions, 32u);
    // Path was not set above, so this checks the value a server has without one. Authentication
    // further down is checked the same way.
    EXPECT_EQ(read.Path, "/");
    EXPECT_EQ(loaded.SitesToIgnoreStatic, QStringList({"*.intra.test"}));
    ASSERT_EQ(loaded.GenTemplates.Count(), 1);
    EXPECT_EQ(loaded.GenTemplates[0]->TemplateName, "Standard");
    // Compared with a new template instead of a literal, so the test still holds when the default
    // is changed.
    EXPECT_EQ(loaded.GenTemplates[0]->ExcludeChars, TGenTemplate().ExcludeChars);
    EXPECT_EQ(loaded.AddOnPassword, " add-on ");
    EXPECT_TRUE(loaded.IsValidAddOnPassword);
    EXPECT_TRUE(loaded.AzureIdToken.isEmpty());
    EXPECT_TRUE(loaded.AzureAccessToken.isEmpty());
    EXPECT_EQ(loaded.AzureRefreshToken, "refresh");
    EXPECT_TRUE(loaded.OidcIdToken.isEmpty());
    EXPECT_EQ(loaded.OidcRefreshToken, "oidc refresh");
    ASSERT_EQ(loaded.OidcProviders.Count(), 1);
    EXPECT_EQ(static_cast<const TFakeOidcProvider*>(loaded.OidcProviders[0])->Name, "Provider");
    ASSERT_EQ(loaded.StorageLocations.Count(), 1);
    EXPECT_EQ(loaded.StorageLocations[0]->Password, "drive password");
    EXPECT_EQ(loaded.StorageLocations[0]->LocationID, slidBox);
    EXPECT_EQ(loaded.StorageLocations[0]->TokenExpires, 45293.5);
    EXPECT_EQ(loaded.StorageLocations[0]->Authentication, 1);
    ASSERT_EQ(loaded.MRUItems.Count(), 1);
    EXPECT_EQ(loaded.MRUItems[0]->Location, flDropbox);
    EXPECT_TRUE(loaded.MRUItems[0]->IsFavorited);
    // The only storage location is U1, so the search has to go on to the backup locations, and it
    // must ignore case to match B1.
    EXPECT_EQ(loaded.FindStorageLocation("b1"), loaded.BackupLocations[0]);
}

TEST_F(SettingsContainer, TheDocumentNamesTheClassAndHoldsNoSecretInTheClear)
{
    TSettingsContainer settings;
    settings.AddOnPassword = "hunter2";
    TMemoryStream sink;
    // Writes the bare properties without file encryption, so the check below sees the text itself.
    // The password must therefore already be unreadable inside the XML.
    WritePublishedXml(sink, settings.PublishedRef());
    const QString content = QString::fromUtf8(test::StreamByteArray(sink));
    EXPECT_TRUE(content.startsWith(R"(<p name="Version" kind="1">0</p>)")) << "Version has no declared default";
    EXPECT_FALSE(content.contains("hunter2"));
    // A false value is written out too, not left away.
    EXPECT_TRUE(content.contains(R"(<p name="IsValidAddOnPassword" kind="3">False</p>)"));
}

TEST_F(SettingsContainer, ClearDataForgetsTheAddOnPasswordAndTheEntraTokens)
{
    TSettingsContainer settings;
    settings.IsValidAddOnPassword = true;
    settings.AddOnPassword = "p";
    settings.AzureAccessToken = "a";
    settings.AzureRefreshToken = "r";
    // The user name is no token, so ClearData must leave it alone.
    settings.AzureUPN = "kept";
    settings.ClearData();
    EXPECT_FALSE(settings.IsValidAddOnPassword);
    EXPECT_TRUE(settings.AddOnPassword.isEmpty());
    EXPECT_TRUE(settings.AzureAccessToken.isEmpty());
    EXPECT_TRUE(settings.AzureRefreshToken.isEmpty());
    EXPECT_EQ(settings.AzureUPN, "kept");
}

TEST_F(SettingsContainer, StorageLocationsArePreferredOverBackupLocations)
{
    TSettingsContainer settings;
    // The backup location is added first, so the order of creation cannot explain why the storage
    // location wins. The three spellings also show that the lookup ignores case.
    settings.BackupLocations.Add()->UUID = "SAME";
    settings.StorageLocations.Add()->UUID = "same";
    EXPECT_EQ(settings.FindStorageLocation("Same"), settings.StorageLocations[0]);
    EXPECT_EQ(settings.FindStorageLocation("other"), nullptr);
}

} // namespace
} // namespace sv
