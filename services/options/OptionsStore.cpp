/*
 * Fills the global ProgramOptions from several sources in turn and writes it back.
 * LoadOptionsAtStartUp applies the administrator defaults, then an older version's settings, then
 * the settings file and the registry, so a later source wins over an earlier one. Plain options go
 * through the key tables with ReadOption and WriteOption, while ReadSpecialKeys and
 * WriteSpecialKeys handle values that need a check, a fallback or a list. Each load function wraps
 * its reading in Silently, so a std::exception ends that step and start-up goes on with what has
 * been read so far.
 */
#include "services/options/OptionsStore.h"

#include "core/common/Fingerprint.h"
#include "core/common/SafeFile.h"
#include "services/account/Account.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "services/folders/UserFolders.h"
#include "services/options/OptionKeys.h"
#include "services/options/ProgramOptions.h"
#include "services/options/Registry.h"
#include "services/warnings/WarningStorage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace sv {

namespace {

const QString kProgramKey;
const QString kSettingsKey = QStringLiteral("Settings");
const QString kOptions = QStringLiteral("Options");
const QString kTopBar = QStringLiteral("TopBar");
const QString kMRUKeys = QStringLiteral("MRUKeys");
const QString kWarnings = QStringLiteral("Warnings");
// Marks a monitor device name that the file does not hold.
const QString kNoMonitorDevice = QString(QChar(1));

TMonitorDeviceLister& MonitorLister()
{
    static TMonitorDeviceLister lister;
    return lister;
}

QStringList MonitorDevices()
{
    // Calling an empty std::function throws, so as long as no lister is installed the answer is an
    // empty list.
    return MonitorLister() ? MonitorLister()() : QStringList();
}

// A new identifier in the form of the program's fingerprints: upper-case GUID groups without braces.
QString NewInstallationFingerprint()
{
    return NewFingerprint();
}

// Returns current when the value is missing or not a whole decimal int: " 7 " gives 7, "7x" gives
// current.
int ReadRegistryNumber(const QString& subKey, const QString& name, int current)
{
    const auto text = Registry().ReadValue(subKey, name);
    bool ok = false;
    const int value = text ? text->trimmed().toInt(&ok) : 0;
    return ok ? value : current;
}

// The registry part runs whatever became of the file part, and ends silently on its own errors.
template <typename TAction>
void Silently(TAction action)
{
    // Work done before the exception stays done. Exceptions that do not derive from std::exception
    // still reach the caller.
    try {
        action();
    } catch (const std::exception&) {
    }
}

void ReadRegistryValues()
{
    // In portable mode the registry is left alone, and these options keep the values they already
    // hold.
    if (PortableMode)
        return;
    Silently([] {
        TProgramOptions& o = ProgramOptions;
        o.LastCheck = ReadRegistryNumber(kSettingsKey, QStringLiteral("g_LastCheck"), o.LastCheck);
        o.UpdateInterval = ReadRegistryNumber(kSettingsKey, QStringLiteral("g_UpdateInterval"), o.UpdateInterval);
        o.UpdateMode = ReadRegistryNumber(kSettingsKey, QStringLiteral("g_UpdateMode"), o.UpdateMode);
    });
}

void WriteRegistryValues()
{
    if (PortableMode)
        return;
    // LastCheck is read by ReadRegistryValues but not written here.
    Silently([] {
        const TProgramOptions& o = ProgramOptions;
        IRegistry& registry = Registry();
        registry.WriteValue(kSettingsKey, QStringLiteral("g_UpdateInterval"), QString::number(o.UpdateInterval));
        registry.WriteValue(kSettingsKey, QStringLiteral("g_UpdateMode"), QString::number(o.UpdateMode));
        registry.WriteValue(kProgramKey, QStringLiteral("ActiveLanguage"), QString::number(o.Language));
        registry.WriteValue(kSettingsKey, QStringLiteral("ColorTheme"), QString::number(o.ColorTheme));
    });
}

void ReadSpecialKeys(const TSVIniFile& file)
{
    TProgramOptions& o = ProgramOptions;
    // Two key names feed one option. The first result is the default of the second read, so
    // "GroupMode" wins when both exist and "g_GroupMode" counts only when it stands alone.
    o.GroupMode = file.ReadInteger(kOptions, QStringLiteral("g_GroupMode"), o.GroupMode);
    o.GroupMode = file.ReadInteger(kOptions, QStringLiteral("GroupMode"), o.GroupMode);

    // The marker default tells a missing key from an empty one: a missing key derives the name
    // from TopBarMonitor, while a stored empty name stays empty. TopBarMonitor must therefore be
    // read before this function runs.
    const QString device = file.ReadString(kTopBar, QStringLiteral("TopBarMonitorDevice"), kNoMonitorDevice);
    o.TopBarMonitorDevice = device == kNoMonitorDevice ? MonitorDeviceName(o.TopBarMonitor) : device;

    // LastMonitor counts from 0, so with two monitors 0 and 1 are valid and 2 becomes 0. Without a
    // lister the count is 0 and the result is 0.
    const qsizetype monitors = MonitorDevices().size();
    if (o.LastMonitor < 0 || o.LastMonitor >= monitors)
        o.LastMonitor = 0;

    // The resolved path serves only for the check; the option keeps the form in which it was read.
    // A path that is no existing folder falls back to the default, so DefaultDatabaseFolder has to
    // be set before.
    if (!QFileInfo(ResolveProgramPath(o.Passwords)).isDir())
        o.Passwords = DefaultDatabaseFolder;
    if (!QFileInfo(ResolveProgramPath(o.Backups)).isDir())
        o.Backups = DefaultDatabaseFolder + QStringLiteral("/Backup");

    // The list is cleared first so that loading twice does not add the files twice. With StoreMRU
    // off the list in memory is left as it is.
    if (o.StoreMRU) {
        o.MRUKeyFiles.clear();
        for (const QString& key : file.ReadSection(kMRUKeys))
            o.MRUKeyFiles << file.ReadString(kMRUKeys, key, QString());
    }

    // Keys count from 1 and the array from 0: i_1 and v_1 fill TopBarLayout[0], i_25 and v_25 fill
    // TopBarLayout[24].
    for (int n = 1; n <= kTopBarSlots; ++n) {
        TTopBarSlot& slot = o.TopBarLayout[n - 1];
        slot.Id = file.ReadInteger(kTopBar, QStringLiteral("i_%1").arg(n), slot.Id);
        slot.Visible = file.ReadBool(kTopBar, QStringLiteral("v_%1").arg(n), slot.Visible);
    }
    // Slot 3 is hidden after each load, whatever v_3 says.
    o.TopBarLayout[2].Visible = false;

    // An identifier is made only when none was loaded: the SHA-1 of a new fingerprint as 40 hex
    // digits.
    if (o.DeviceUuid.isEmpty())
        o.DeviceUuid = QString::fromLatin1(
            QCryptographicHash::hash(NewInstallationFingerprint().toUtf8(), QCryptographicHash::Sha1).toHex());

    // Warnings are stored by position, so inserting or reordering them would attach saved switches
    // to other warnings.
    TWarnings& warnings = WarningStorage().Warnings;
    for (int n = 0; n < warnings.Count(); ++n)
        warnings[n].FChecked = file.ReadBool(kWarnings, QStringLiteral("Warning_%1").arg(n), warnings[n].FChecked);
}

void WriteSpecialKeys(TSVIniFile& file)
{
    const TProgramOptions& o = ProgramOptions;
    file.WriteString(kTopBar, QStringLiteral("TopBarMonitorDevice"), o.TopBarMonitorDevice);

    // This runs after the key loop of SaveProgramSettings, so the portable form replaces a value
    // the loop put under the same key.
    if (PortableMode) {
        const QString directories = QStringLiteral("Directories");
        file.WriteString(directories, QStringLiteral("Passwords"), MakePortablePath(o.Passwords));
        file.WriteString(directories, QStringLiteral("Backups"), MakePortablePath(o.Backups));
        file.WriteString(directories, QStringLiteral("LastFile"), MakePortablePath(o.LastFile));
    }

    // Erasing first keeps old entries from surviving a shorter list: after five files, saving
    // three would otherwise leave keys 3 and 4. With StoreMRU off the section stays erased.
    file.EraseSection(kMRUKeys);
    if (o.StoreMRU) {
        for (qsizetype i = 0; i < o.MRUKeyFiles.size(); ++i)
            file.WriteString(kMRUKeys, QString::number(i), o.MRUKeyFiles[i]);
    }

    for (int n = 1; n <= kTopBarSlots; ++n) {
        file.WriteInteger(kTopBar, QStringLiteral("i_%1").arg(n), o.TopBarLayout[n - 1].Id);
        file.WriteBool(kTopBar, QStringLiteral("v_%1").arg(n), o.TopBarLayout[n - 1].Visible);
    }

    const TWarnings& warnings = WarningStorage().Warnings;
    for (int n = 0; n < warnings.Count(); ++n)
        file.WriteBool(kWarnings, QStringLiteral("Warning_%1").arg(n), warnings[n].FChecked);
}

// Copies without ever replacing a file that exists.
void CopyIfMissing(const QString& source, const QString& target)
{
    // An existing target or a missing source is a normal case and ends without an error.
    if (QFileInfo::exists(target) || !QFileInfo::exists(source))
        return;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    WriteFileAtomically(target, [&](QIODevice& out) { out.write(bytes); });
}

} // namespace

void SetMonitorDeviceLister(TMonitorDeviceLister lister)
{
    MonitorLister() = std::move(lister);
}

QString MonitorDeviceName(int index)
{
    const QStringList devices = MonitorDevices();
    // With two devices, 1 and 2 give the first and second name, while 0 and 3 give an empty
    // string.
    return index <= 0 || index > devices.size() ? QString() : devices[index - 1];
}

void LoadDefaultSettings()
{
    Silently([] {
        // No separator is added, so this relies on ProgramFolder() ending in one.
        const TSVIniFile file(ProgramFolder() + QStringLiteral("DefSettings.ini"));
        TProgramOptions& o = ProgramOptions;
        for (const TOptionKey& key : DefaultSettingsKeys())
            ReadOption(file, key, o);
        // Values outside 0 to 5 become 1, and SignOnMode then takes the corrected value.
        o.SignIn = file.ReadInteger(kOptions, QStringLiteral("SignIn"), o.SignIn);
        if (o.SignIn < 0 || o.SignIn > 5)
            o.SignIn = 1;
        o.SignOnMode = o.SignIn;
        const QString database = file.ReadString(kOptions, QStringLiteral("DB"), QString());
        if (!database.isEmpty())
            o.LastFile = QStringLiteral("%1%2:%3/data/db/%4")
                             .arg(QStringLiteral("sv-server://"), o.ServerAddress)
                             .arg(o.ServerPort)
                             .arg(database);
        if (o.DefDomain.isEmpty())
            o.DefDomain = GetUserDomainName();
        if (o.DefUpnSuffix.isEmpty())
            o.DefUpnSuffix = GetComputerDnsDomain();
    });
}

void MigratePreviousVersionSettings()
{
    // An existing settings file means there is nothing to take over.
    if (PortableMode || QFileInfo::exists(SettingsFilePath()))
        return;
    Silently([] {
        IRegistry& registry = Registry();
        const auto firstRun = registry.ReadValue(kProgramKey, QStringLiteral("FirstRun"));
        // The mark is cleared before the work starts, so a migration that fails halfway is not
        // tried again at the next start. Only a stored non-zero number lets it go on.
        registry.WriteValue(kProgramKey, QStringLiteral("FirstRun"), QStringLiteral("0"));
        if (!firstRun || firstRun->trimmed().toInt() == 0)
            return;
        // Newest version first, and the first one with a settings file ends the search. The data
        // file is copied even from a version without settings, and CopyIfMissing keeps the newest
        // copy found.
        for (const int version : {18, 17, 16, 15}) {
            const QString old = GetCompanyDataFolder() + QStringLiteral("Sentrova Vault %1/").arg(version);
            CopyIfMissing(old + QStringLiteral("sentrova.appdata"), DataFolder + QStringLiteral("/sentrova.appdata"));
            if (QFileInfo::exists(old + SettingsFileName)) {
                const TSVIniFile file(old + SettingsFileName);
                LoadProgramSettings(file);
                return;
            }
        }
    });
}

void LoadProgramSettings(const TSVIniFile& file)
{
    // The key table goes first because ReadSpecialKeys uses options such as StoreMRU and
    // TopBarMonitor that it does not read itself.
    Silently([&] {
        for (const TOptionKey& key : SettingsFileKeys())
            ReadOption(file, key, ProgramOptions);
        ReadSpecialKeys(file);
    });
    ReadRegistryValues();
}

void SaveProgramSettings(TSVIniFile& file)
{
    Silently([&] {
        for (const TOptionKey& key : SettingsFileKeys()) {
            // A key that is not written is skipped, not erased, so a line put in by hand stays in
            // the file.
            if (key.Written)
                WriteOption(file, key, ProgramOptions);
        }
        WriteSpecialKeys(file);
    });
    WriteRegistryValues();
    // This call stands outside Silently so that a failed write reaches the caller.
    file.UpdateFile();
}

QString SettingsFilePath()
{
    return DataFolder + QLatin1Char('/') + SettingsFileName;
}

std::unique_ptr<TSVIniFile> LoadOptionsAtStartUp()
{
    // This comes first because loading falls back to DefaultDatabaseFolder. The defaults precede
    // the settings file because ReadOption normally uses the current value as the default.
    InitDefaultDatabaseFolder();
    LoadDefaultSettings();
    MigratePreviousVersionSettings();
    auto file = std::make_unique<TSVIniFile>(SettingsFilePath());
    LoadProgramSettings(*file);
    return file;
}

} // namespace sv
