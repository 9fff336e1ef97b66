/*
 * Tests how program options come together from the defaults file, the settings file, the registry
 * and the user's account, and how they are stored again. A typical test writes one or more of
 * these sources through the fixture, loads them into the global ProgramOptions and checks single
 * members; many then save to a new file and inspect that. Loads add to what ProgramOptions already
 * holds, so a test that loads twice resets it in between wherever an old value could hide the
 * result. Registry, monitors and account are replaced by test doubles.
 */
#include "services/options/OptionsStore.h"

#include "services/account/Account.h"
#include "services/folders/DataFolder.h"
#include "services/folders/ProgramFolder.h"
#include "services/folders/UserFolders.h"
#include "services/warnings/WarningStorage.h"
#include "tests/services/support/OptionsFixture.h"
#include "tests/support/Bytes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace sv {
namespace {

using test::OptionsTest;

TEST_F(OptionsTest, DefaultsNameTheServerDatabaseAsAServerAddress)
{
    // Server, Port and DB are joined into one address in LastFile, while host and port are also
    // kept as options of their own.
    WriteDefaults("[Options]\nServer=srv.example\nPort=4443\nDB=Sales.vltd\n");
    LoadDefaultSettings();
    EXPECT_EQ(ProgramOptions.LastFile, QStringLiteral("sv-server://srv.example:4443/data/db/Sales.vltd"));
    EXPECT_EQ(ProgramOptions.ServerAddress, QStringLiteral("srv.example"));
    EXPECT_EQ(ProgramOptions.ServerPort, 4443);
}

TEST_F(OptionsTest, DefaultsWithoutAServerUseTheBuiltInOne)
{
    // Only the database name is given, so the host and port in the address come from the built-in
    // ServerAddress and ServerPort, localhost and 25019.
    WriteDefaults("[Options]\nDB=Team.vltd\n");
    LoadDefaultSettings();
    EXPECT_EQ(ProgramOptions.LastFile, QStringLiteral("sv-server://localhost:25019/data/db/Team.vltd"));
}

TEST_F(OptionsTest, DefaultsSignInOutOfRangeBecomesOneAndSetsTheModeUsedLast)
{
    // The two keys treat a bad number differently: SignIn turns 9 into 1, whereas StartState
    // ignores 7 and stays at its built-in 0. SignOnMode follows SignIn in both loads, first to 1
    // and then to 3.
    WriteDefaults("[Options]\nSignIn=9\nStartState=7\n");
    LoadDefaultSettings();
    EXPECT_EQ(ProgramOptions.SignIn, 1);
    EXPECT_EQ(ProgramOptions.SignOnMode, 1);
    EXPECT_EQ(ProgramOptions.StartState, 0);
    WriteDefaults("[Options]\nSignIn=3\n");
    LoadDefaultSettings();
    EXPECT_EQ(ProgramOptions.SignOnMode, 3);
}

TEST_F(OptionsTest, DefaultsReadTopBarAndAddOnKeysFromTheOptionsSection)
{
    WriteDefaults(
        "[Options]\nTopBarAutoHide=0\nAddonFill=0\n[TopBar]\nTopBarAlwaysOnTop=0\n[Directories]\nPasswords=/srv/db\n");
    LoadDefaultSettings();
    EXPECT_FALSE(ProgramOptions.TopBarAutoHide);
    EXPECT_FALSE(ProgramOptions.AddonFill);
    EXPECT_TRUE(ProgramOptions.TopBarAlwaysOnTop) << "not read from its own section";
    EXPECT_EQ(ProgramOptions.Passwords, QStringLiteral("/srv/db"));
}

// Fixes the account so that the results do not depend on the machine running the tests. The reader
// is process-wide, so the destructor has to replace it with an empty one or later tests would
// still get this account.
class StartUp : public OptionsTest
{
protected:
    StartUp()
    {
        SetAccountIdentityReader([] {
            return std::optional(TAccountIdentity{1000, QStringLiteral("alice"), QStringLiteral("pc1.corp.example")});
        });
    }
    ~StartUp() override { SetAccountIdentityReader({}); }
};

TEST_F(StartUp, TheSettingsFileWinsOverDefaultsAndTheRegistryOverBoth)
{
    // Each key shows one step of the precedence. The defaults call the language Lang and the
    // settings file calls it Language; the latter wins with 2. UpdateInterval is 5 in the defaults
    // and 9 in the registry, so 9 stays. ConnectTimeout appears only in the defaults and keeps
    // 20000.
    WriteDefaults("[Options]\nLang=3\nUpdateInterval=5\nConnectTimeout=20000\nMode=1\n");
    WriteSettings("[Options]\nLanguage=2\n");
    m_registry->Values[QStringLiteral("Settings/g_UpdateInterval")] = QStringLiteral("9");
    const auto file = LoadOptionsAtStartUp();
    EXPECT_EQ(file->FileName(), DataPath(QStringLiteral("sentrova.cfg")));
    EXPECT_EQ(ProgramOptions.Language, 2);
    EXPECT_EQ(ProgramOptions.Mode, 1) << "the settings file lacks the key";
    EXPECT_EQ(ProgramOptions.UpdateInterval, 9);
    EXPECT_EQ(ProgramOptions.ConnectTimeout, 20000);
}

TEST_F(StartUp, DomainsFallBackToTheAccountUnlessTheFileHoldsAnEmptyOne)
{
    // With neither key stored, the host name is split at its first dot: pc1 becomes the domain and
    // corp.example the suffix.
    LoadOptionsAtStartUp();
    EXPECT_EQ(ProgramOptions.DefDomain, QStringLiteral("pc1"));
    EXPECT_EQ(ProgramOptions.DefUpnSuffix, QStringLiteral("corp.example"));

    // Without this reset, pc1 from the first load could still be there and blur the check that a
    // stored empty value is respected.
    ProgramOptions = TProgramOptions();
    WriteSettings("[Options]\nDefDomain=\n");
    LoadOptionsAtStartUp();
    EXPECT_EQ(ProgramOptions.DefDomain, QString());
    EXPECT_EQ(ProgramOptions.DefUpnSuffix, QStringLiteral("corp.example"));
}

class Migration : public OptionsTest
{
protected:
    QString OldFolder(int version) const
    {
        // The version number is part of the folder name, so several old versions can lie side by
        // side under the company folder.
        return GetCompanyDataFolder() + QStringLiteral("Sentrova Vault %1").arg(version);
    }
    void WriteOld(int version, const QString& name, const QByteArray& content) const
    {
        QDir().mkpath(OldFolder(version));
        QFile file(OldFolder(version) + QLatin1Char('/') + name);
        // ASSERT_TRUE leaves only this helper, not the calling test, and it requires a function
        // returning void. The file is closed when the helper ends, so its content is on disk
        // before the migration starts.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST_F(Migration, TakesTheNewestOlderVersionOnly)
{
    // The migration runs only while this flag is "1" and sets it to "0" when it has taken
    // something over. Version 17 supplies both files; Mode=2 exists only in 16 and must not be
    // merged in.
    m_registry->Values[QStringLiteral("/FirstRun")] = QStringLiteral("1");
    WriteOld(17, QStringLiteral("sentrova.cfg"), "[Options]\nLanguage=4\n");
    WriteOld(17, QStringLiteral("sentrova.appdata"), "seventeen");
    WriteOld(16, QStringLiteral("sentrova.cfg"), "[Options]\nLanguage=5\nMode=2\n");
    MigratePreviousVersionSettings();
    EXPECT_EQ(ProgramOptions.Language, 4);
    EXPECT_EQ(ProgramOptions.Mode, 0) << "nothing of 16 is taken";
    EXPECT_EQ(test::FileBytes(DataPath(QStringLiteral("sentrova.appdata"))), "seventeen");
    EXPECT_EQ(m_registry->Values[QStringLiteral("/FirstRun")], QStringLiteral("0"));
    EXPECT_TRUE(QFile::exists(OldFolder(17) + QStringLiteral("/sentrova.cfg"))) << "old files stay";
}

TEST_F(Migration, NeverOverwritesTheCurrentContainer)
{
    m_registry->Values[QStringLiteral("/FirstRun")] = QStringLiteral("1");
    // The old version offers a container too, but the one already in the data folder has to keep
    // its bytes.
    m_sandbox.Write(QStringLiteral("data/sentrova.appdata"), "current");
    WriteOld(17, QStringLiteral("sentrova.appdata"), "seventeen");
    MigratePreviousVersionSettings();
    EXPECT_EQ(test::FileBytes(DataPath(QStringLiteral("sentrova.appdata"))), "current");
}

TEST_F(Migration, RunsOnceAndNotOverAnExistingSettingsFile)
{
    WriteOld(17, QStringLiteral("sentrova.cfg"), "[Options]\nLanguage=4\n");
    MigratePreviousVersionSettings();
    EXPECT_EQ(ProgramOptions.Language, 1) << "FirstRun is not set";

    m_registry->Values[QStringLiteral("/FirstRun")] = QStringLiteral("1");
    // Even a settings file without any keys blocks the migration. The language stays at the
    // built-in 1, and the flag keeps "1" because nothing was taken over.
    WriteSettings("[Options]\n");
    MigratePreviousVersionSettings();
    EXPECT_EQ(ProgramOptions.Language, 1);
    EXPECT_EQ(m_registry->Values[QStringLiteral("/FirstRun")], QStringLiteral("1"));
}

TEST_F(OptionsTest, HandEnteredTimeOutsSurviveASave)
{
    const QString name = WriteSettings("[Options]\nConnectTimeout=20000\nReadTimeout=30000\ng_GroupMode=2\n");
    TSVIniFile file(name);
    LoadProgramSettings(file);
    // 15000 is within the allowed range, so only the rule that saving leaves this key alone
    // explains why the disk still holds 20000. Loading and saving use the same TSVIniFile, which
    // carries the hand-entered lines along.
    ProgramOptions.ConnectTimeout = 15000;
    SaveProgramSettings(file);
    const TSVIniFile onDisk(name);
    EXPECT_EQ(onDisk.ReadInteger("Options", "ConnectTimeout", 0), 20000);
    EXPECT_EQ(onDisk.ReadInteger("Options", "ReadTimeout", 0), 30000);
    ProgramOptions = TProgramOptions();
    LoadProgramSettings(onDisk);
    EXPECT_EQ(ProgramOptions.ConnectTimeout, 20000);
}

TEST_F(OptionsTest, SavingWritesTheFileAtOncePrivately)
{
    const QString name = DataPath(QStringLiteral("sentrova.cfg"));
    TSVIniFile file(name);
    ProgramOptions.Language = 3;
    SaveProgramSettings(file);
    // A separate object reads from disk, which proves that SaveProgramSettings wrote the file
    // without the caller running UpdateFile.
    EXPECT_EQ(TSVIniFile(name).ReadInteger("Options", "Language", 0), 3);
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(OptionsTest, RegistryValuesAreReadAndWrittenOutsidePortableMode)
{
    m_registry->Values[QStringLiteral("Settings/g_LastCheck")] = QStringLiteral("45000");
    m_registry->Values[QStringLiteral("Settings/g_UpdateMode")] = QStringLiteral("2");
    // The file supplies language and colour theme, and saving copies both to the registry. The
    // update options take the other way: they live in the registry alone and must not show up in
    // the saved file.
    LoadFrom("[Options]\nLanguage=2\nColorTheme=1\n");
    EXPECT_EQ(ProgramOptions.LastCheck, 45000);
    EXPECT_EQ(ProgramOptions.UpdateMode, 2);
    const TSVIniFile saved = SaveToNewFile();
    EXPECT_EQ(m_registry->Values[QStringLiteral("/ActiveLanguage")], QStringLiteral("2"));
    EXPECT_EQ(m_registry->Values[QStringLiteral("Settings/ColorTheme")], QStringLiteral("1"));
    EXPECT_EQ(m_registry->Values[QStringLiteral("Settings/g_UpdateInterval")], QStringLiteral("1"));
    EXPECT_EQ(m_registry->Values[QStringLiteral("Settings/g_UpdateMode")], QStringLiteral("2"));
    EXPECT_EQ(m_registry->Values[QStringLiteral("Settings/g_LastCheck")], QStringLiteral("45000")) << "the updater's";
    EXPECT_FALSE(saved.ValueExists("Options", "UpdateMode"));
    EXPECT_FALSE(saved.ValueExists("Options", "UpdateInterval"));
}

TEST_F(OptionsTest, PortableModeTouchesNoRegistryAndStoresRelativePaths)
{
    PortableMode = true;
    const QString stick = m_sandbox.Path(QStringLiteral("stick"));
    QDir().mkpath(stick + QStringLiteral("/SV"));
    QDir().mkpath(stick + QStringLiteral("/Databases"));
    OverrideProgramFolder(stick + QStringLiteral("/SV/"));
    // The program folder and Databases share this mount point, so Passwords can be stored relative
    // to the program folder as ../Databases. The backup folder lies elsewhere and stays absolute,
    // and the sftp address is no local path and stays as it is.
    m_sandbox.Volumes().MountPoints = {stick};
    LoadFrom("[Options]\nLanguage=2\n");
    ProgramOptions.Passwords = stick + QStringLiteral("/Databases");
    ProgramOptions.Backups = QStringLiteral("/srv/backups");
    ProgramOptions.LastFile = QStringLiteral("sftp://h/db.vltd");
    const TSVIniFile saved = SaveToNewFile();
    EXPECT_EQ(m_registry->Reads, 0);
    EXPECT_EQ(m_registry->Writes, 0);
    EXPECT_EQ(saved.ReadString("Directories", "Passwords", {}), QStringLiteral("../Databases"));
    EXPECT_EQ(saved.ReadString("Directories", "Backups", {}), QStringLiteral("/srv/backups"));
    EXPECT_EQ(saved.ReadString("Directories", "LastFile", {}), QStringLiteral("sftp://h/db.vltd"));
    EXPECT_EQ(ProgramOptions.Passwords, stick + QStringLiteral("/Databases")) << "only the stored form changes";
}

TEST_F(OptionsTest, MissingFoldersFallBackToTheDefaultDatabaseFolder)
{
    // The stored text "dbs" is relative and is looked up from the program folder, so the folder
    // has to be created there to count as existing.
    QDir().mkpath(m_sandbox.ProgramFolder() + QStringLiteral("dbs"));
    LoadFrom("[Directories]\nPasswords=dbs\nBackups=/no/such/folder\n");
    EXPECT_EQ(ProgramOptions.Passwords, QStringLiteral("dbs")) << "an existing folder keeps its stored text";
    EXPECT_EQ(ProgramOptions.Backups, DefaultDatabaseFolderText() + QStringLiteral("/Backup"));
    ProgramOptions = TProgramOptions();
    // A missing key ends at the same default as a folder that does not exist.
    LoadFrom("");
    EXPECT_EQ(ProgramOptions.Passwords, DefaultDatabaseFolderText());
}

TEST_F(OptionsTest, GroupModeFallsBackToItsOlderKey)
{
    // The older key counts only while GroupMode is absent; when both are present, GroupMode wins
    // with 4.
    LoadFrom("[Options]\ng_GroupMode=3\n");
    EXPECT_EQ(ProgramOptions.GroupMode, 3);
    LoadFrom("[Options]\ng_GroupMode=3\nGroupMode=4\n");
    EXPECT_EQ(ProgramOptions.GroupMode, 4);
}

TEST_F(OptionsTest, TheTopBarMonitorDeviceIsDerivedOnlyWhenAbsent)
{
    SetMonitorDeviceLister([] { return QStringList{QStringLiteral("DP-1"), QStringLiteral("HDMI-1")}; });
    // TopBarMonitor counts from 1, so 2 selects the second name, and with two monitors both 0 and
    // 3 give an empty name. A device key that is present but empty is taken as stored and not
    // derived.
    LoadFrom("[TopBar]\nTopBarMonitor=2\n");
    EXPECT_EQ(ProgramOptions.TopBarMonitorDevice, QStringLiteral("HDMI-1"));
    LoadFrom("[TopBar]\nTopBarMonitor=2\nTopBarMonitorDevice=\n");
    EXPECT_EQ(ProgramOptions.TopBarMonitorDevice, QString());
    EXPECT_EQ(MonitorDeviceName(0), QString());
    EXPECT_EQ(MonitorDeviceName(3), QString());
}

TEST_F(OptionsTest, TheLastMonitorMustBeOneThatExists)
{
    SetMonitorDeviceLister([] { return QStringList{QStringLiteral("DP-1"), QStringLiteral("HDMI-1")}; });
    // LastMonitor counts from 0, unlike TopBarMonitor, so two monitors allow 0 and 1. The valid 1
    // comes first, so the following 2 has to replace it with 0 actively instead of leaving the old
    // value.
    for (const auto& [stored, expected] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{-1, 0}}) {
        LoadFrom(QStringLiteral("[Position]\nLastMonitor=%1\n").arg(stored).toUtf8());
        EXPECT_EQ(ProgramOptions.LastMonitor, expected) << stored;
    }
}

TEST_F(OptionsTest, SlotThreeOfTheTopBarIsNeverVisible)
{
    // The keys count slots from 1 and the array from 0, so i_3 and v_3 belong to element 2. Slot 1
    // shows that a stored visibility of 1 is honoured elsewhere.
    LoadFrom("[TopBar]\ni_3=3\nv_3=1\ni_1=7\nv_1=1\n");
    EXPECT_FALSE(ProgramOptions.TopBarLayout[2].Visible);
    EXPECT_EQ(ProgramOptions.TopBarLayout[0].Id, 7);
    EXPECT_TRUE(ProgramOptions.TopBarLayout[0].Visible);
}

TEST_F(OptionsTest, AFileWithoutLayoutKeysGivesTheBuiltInLayout)
{
    LoadFrom("");
    const TSVIniFile saved = SaveToNewFile();
    // Position n - 1 in both arrays describes slot n. The order is not ascending: slot 7 holds 24
    // and slot 9 holds 7. A new built-in button means extending both arrays and the loop limit
    // together.
    const int ids[] = {1, 2, 3, 4, 5, 6, 24, 22, 7, 8, 11, 9, 16, 10, 25, 12, 13, 14, 15, 17, 23, 18, 19, 20, 21};
    const int visible[] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1};
    for (int n = 1; n <= 25; ++n) {
        EXPECT_EQ(saved.ReadInteger("TopBar", QStringLiteral("i_%1").arg(n), 0), ids[n - 1]) << n;
        // The default -1 tells a missing key from a stored 0.
        EXPECT_EQ(saved.ReadInteger("TopBar", QStringLiteral("v_%1").arg(n), -1), visible[n - 1]) << n;
    }
}

TEST_F(OptionsTest, KeyFilesAreKeptOnlyWhileRecentListsAreStored)
{
    LoadFrom("[MRUKeys]\n1=/keys/b.svk\n0=/keys/a.svk\n");
    EXPECT_EQ(ProgramOptions.MRUKeyFiles, (QStringList{"/keys/b.svk", "/keys/a.svk"})) << "in file order";
    TSVIniFile saved = SaveToNewFile();
    // Saving numbers the list anew from 0 in its current order, so b.svk, read from key 1, is now
    // stored under key 0.
    EXPECT_EQ(saved.ReadString("MRUKeys", "0", {}), QStringLiteral("/keys/b.svk"));

    ProgramOptions = TProgramOptions();
    LoadFrom("[Options]\nStoreMRU=0\n[MRUKeys]\n0=/keys/a.svk\n");
    EXPECT_TRUE(ProgramOptions.MRUKeyFiles.isEmpty());
    // Filled by hand after the load left it empty, so that the saving side has to drop the list by
    // itself.
    ProgramOptions.MRUKeyFiles = {QStringLiteral("/keys/c.svk")};
    saved = SaveToNewFile();
    EXPECT_TRUE(saved.ReadSection("MRUKeys").isEmpty());
}

TEST_F(OptionsTest, AnEmptyDeviceIdentifierGetsANewOneThatStays)
{
    LoadFrom("[General]\nDeviceUuid=\n");
    const QString identifier = ProgramOptions.DeviceUuid;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(identifier).hasMatch())
        << identifier.toStdString();
    const TSVIniFile saved = SaveToNewFile();
    // Clears the identifier in memory, so that the one compared below can only have come from the
    // saved file.
    ProgramOptions = TProgramOptions();
    LoadProgramSettings(saved);
    EXPECT_EQ(ProgramOptions.DeviceUuid, identifier);
}

TEST_F(OptionsTest, WarningSwitchesAreReadAndWrittenForEveryWarning)
{
    LoadFrom("");
    for (int n = 0; n < WarningStorage().Warnings.Count(); ++n)
        EXPECT_FALSE(WarningStorage().Warnings[n].FChecked) << n;
    LoadFrom("[Warnings]\nWarning_4=1\n");
    EXPECT_TRUE(WarningStorage().Warnings[4].FChecked);
    const TSVIniFile saved = SaveToNewFile();
    // One key per warning, numbered from 0, so the last of the 13 is Warning_12. Reading that one
    // with the default true proves that its 0 was really stored.
    EXPECT_EQ(saved.ReadSection("Warnings").size(), 13);
    EXPECT_TRUE(saved.ReadBool("Warnings", "Warning_4", false));
    EXPECT_FALSE(saved.ReadBool("Warnings", "Warning_12", true));
}

TEST_F(OptionsTest, FlagsTakeAnyNonZeroNumberAndHotKeysZeroMeansNone)
{
    LoadFrom("[Options]\nStartLocked=5\nGlobalHotkey=0\nTopBarColor1=0xFF00000F\n");
    EXPECT_TRUE(ProgramOptions.StartLocked);
    EXPECT_EQ(ProgramOptions.GlobalHotkey, 0);
    EXPECT_EQ(ProgramOptions.TopBarColor1, -16777201);
    // Saving normalises a flag: the 5 read as true is written back as 1.
    EXPECT_EQ(SaveToNewFile().ReadString("Options", "StartLocked", {}), QStringLiteral("1"));
}

TEST(HotKeys, CombineTheKeyWithTheModifierBits)
{
    // 'R' is 82, so the sum is 16384 + 32768 + 82 = 49234, the number saved under GlobalHotkey.
    // The second adds 8192 for one more modifier: 57344 + 65 = 57409.
    EXPECT_EQ(TProgramOptions().GlobalHotkey, 0x4000 + 0x8000 + 'R');
    EXPECT_EQ(TProgramOptions().GlobalAutoSelected, 0x2000 + 0x4000 + 0x8000 + 'A');
}

} // namespace
} // namespace sv
