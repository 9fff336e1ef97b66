/*
 * Holds two tables that tie a section and key of an ini file to a member of TProgramOptions, and
 * moves single options between file and structure by such an entry. SettingsFileKeys and
 * DefaultSettingsKeys build their table on the first call and hand out the same one afterwards;
 * the second is partly derived from the first. ReadOption and WriteOption look at the type of the
 * member an entry points to and pick the matching TSVIniFile call. Numbers read from a file pass
 * through the entry's rule, while strings, booleans and everything written do not.
 */
#include "services/options/OptionKeys.h"

#include <algorithm>
#include <type_traits>

namespace sv {
namespace {

using T = TProgramOptions;

// For a number outside the range, the option stays as it was before the read. With Keep(0, 2), a 7
// in the file leaves a current 1 at 1.
constexpr TReadRule Keep(int low, int high)
{
    return {TReadRule::rkKeep, low, high, 0};
}

// A number outside the range gives a fixed value, whatever the option held before. The replacement
// is not checked and may itself lie outside the range, as in Replace(5, 60, 0).
constexpr TReadRule Replace(int low, int high, int replacement)
{
    return {TReadRule::rkReplace, low, high, replacement};
}

// A number outside the range moves to the nearer bound: with Clamp(0, 2), 5 becomes 2 and -1
// becomes 0.
constexpr TReadRule Clamp(int low, int high)
{
    return {TReadRule::rkClamp, low, high, 0};
}

// Both bounds belong to the range. The current value matters to rkKeep alone and is returned
// without a check of its own.
int ApplyRule(const TReadRule& rule, int value, int current)
{
    if (rule.Kind == TReadRule::rkNone || (value >= rule.Low && value <= rule.High))
        return value;
    switch (rule.Kind) {
    case TReadRule::rkKeep:
        return current;
    case TReadRule::rkReplace:
        return rule.Replacement;
    default:
        // Reached for rkClamp. std::clamp requires Low not to exceed High, so the two must be
        // given in that order.
        return std::clamp(value, rule.Low, rule.High);
    }
}

// The keys of one section, each named after its option.
struct TSectionKeys
{
    QString Section;
    // Refers to the builder's vector, which its section helpers share. Entries therefore stand in
    // the order of the Add calls, across sections, and the vector must outlive the helper.
    std::vector<TOptionKey>& Keys;

    // Written and ZeroDefault are not set here. A builder that needs them changes keys.back()
    // directly after the Add; another Add in between would put the flag on the wrong entry.
    void Add(const char* key, TOptionMember member, TReadRule rule = {})
    {
        Keys.push_back({Section, QLatin1String(key), member, rule});
    }
};

// The section and key strings are what existing files contain: with a changed string, a stored
// value is no longer found and the option falls back as for a missing key. This builder must not
// call DefaultSettingsKeys, whose own builder needs this table finished.
std::vector<TOptionKey> BuildSettingsFileKeys()
{
    std::vector<TOptionKey> keys;
    TSectionKeys options{QStringLiteral("Options"), keys};
    options.Add("Language", &T::Language);
    options.Add("ColorTheme", &T::ColorTheme, Keep(0, 2));
    options.Add("Mode", &T::Mode);
    options.Add("StartState", &T::StartState);
    options.Add("LastState", &T::LastState);
    options.Add("StartLocked", &T::StartLocked);
    options.Add("UseLastFileAtStart", &T::UseLastFileAtStart);
    options.Add("FileWasClosed", &T::FileWasClosed);
    options.Add("StoreSession", &T::StoreSession);
    options.Add("StoreMRU", &T::StoreMRU);
    options.Add("CloseAsMinimize", &T::CloseAsMinimize);
    options.Add("MinimizeToTray", &T::MinimizeToTray);
    options.Add("AutoMinimizeT", &T::AutoMinimizeT);
    options.Add("IdleMinimizeT", &T::IdleMinimizeT);
    options.Add("AutoMinimizeLock", &T::AutoMinimizeLock);
    options.Add("AutoLockOnMinimize", &T::AutoLockOnMinimize);
    options.Add("SuspendMinimize", &T::SuspendMinimize);
    options.Add("SessionChangeMinimize", &T::SessionChangeMinimize);
    options.Add("NoSounds", &T::NoSounds);
    options.Add("ToolbarMainVisible", &T::ToolbarMainVisible);
    options.Add("StatusbarVisible", &T::StatusbarVisible);
    options.Add("ToolbarShowCaptions", &T::ToolbarShowCaptions);
    // Too large or too small a size ends at the nearest one allowed, so 3 is read as 2.
    options.Add("ToolbarIconSize", &T::ToolbarIconSize, Clamp(0, 2));
    options.Add("MinibarIconSize", &T::MinibarIconSize, Clamp(0, 2));
    options.Add("TopbarIconSize", &T::TopbarIconSize, Clamp(0, 2));
    options.Add("CommentsVisible", &T::CommentsVisible);
    options.Add("VKbdVisible", &T::VKbdVisible);
    options.Add("FLG1Show", &T::FLG1Show);
    options.Add("WordWrapMemo", &T::WordWrapMemo);
    options.Add("GlobalPassFontName", &T::GlobalPassFontName);
    options.Add("GlobalPassFontSize", &T::GlobalPassFontSize);
    options.Add("GlobalViewFontName", &T::GlobalViewFontName);
    options.Add("GlobalViewFontSize", &T::GlobalViewFontSize);
    options.Add("TreeSort", &T::TreeSort);
    options.Add("GroupMode", &T::GroupMode);
    options.Add("DblClckAction1", &T::DblClckAction1);
    options.Add("DblClckAction2", &T::DblClckAction2);
    // A 9 is read as 6, not as the nearest bound 8.
    options.Add("ExpiryMode", &T::ExpiryMode, Replace(0, 8, 6));
    options.Add("CheckExpired", &T::CheckExpired);
    options.Add("DaysWarnExpired", &T::DaysWarnExpired);
    options.Add("HideExpiredList", &T::HideExpiredList);
    options.Add("HideExpiredSearch", &T::HideExpiredSearch);
    // A 0 in the file lies outside this range and leaves the current value; the table of
    // DefaultSettingsKeys accepts 0 for the same option.
    options.Add("DefaultACM", &T::DefaultACM, Keep(1, 5));
    options.Add("DefaultSequence", &T::DefaultSequence);
    options.Add("OpenURLonAutoComplete", &T::OpenURLonAutoComplete);
    options.Add("DragDelay", &T::DragDelay);
    options.Add("AutoCompletePos", &T::AutoCompletePos, Replace(0, 3, 2));
    // 0 lies outside 5 to 60 and is also the replacement, so a stored 0 stays 0. Values from 1 to
    // 4 and above 60 become 0 as well, rather than moving to 5 or 60.
    options.Add("AutoClosePasswordSelect", &T::AutoClosePasswordSelect, Replace(5, 60, 0));
    options.Add("PrimaryBrowser", &T::PrimaryBrowser);
    options.Add("ClipDel", &T::ClipDel);
    // Falls back to 200, not to the nearer bound: 50 gives 200, and so does 2001.
    options.Add("ClipboardDelay", &T::ClipboardDelay, Replace(100, 2000, 200));
    options.Add("ActivateCMA", &T::ActivateCMA);
    options.Add("CheckSP", &T::CheckSP);
    options.Add("SearchDelay", &T::SearchDelay);
    options.Add("DepthLimitedSearch", &T::DepthLimitedSearch);
    options.Add("LastRndTemplate", &T::LastRndTemplate);
    options.Add("GlobalHotkey", &T::GlobalHotkey);
    options.Add("GlobalTopbar", &T::GlobalTopbar);
    options.Add("GlobalUser", &T::GlobalUser);
    options.Add("GlobalPass", &T::GlobalPass);
    options.Add("GlobalTOTP", &T::GlobalTOTP);
    options.Add("GlobalAuto", &T::GlobalAuto);
    options.Add("GlobalUserSelected", &T::GlobalUserSelected);
    options.Add("GlobalPassSelected", &T::GlobalPassSelected);
    options.Add("GlobalTOTPSelected", &T::GlobalTOTPSelected);
    options.Add("GlobalAutoSelected", &T::GlobalAutoSelected);
    options.Add("AutoSave", &T::AutoSave);
    options.Add("BackuponOpen", &T::BackuponOpen);
    options.Add("BackuponSave", &T::BackuponSave);
    options.Add("NumberOfBackups", &T::NumberOfBackups);
    options.Add("AutoDeleteISFile", &T::AutoDeleteISFile);
    options.Add("StoreServerFile", &T::StoreServerFile);
    options.Add("ShowServerFiles", &T::ShowServerFiles);
    options.Add("ReconnectAuto", &T::ReconnectAuto);
    options.Add("ReconnectAttempts", &T::ReconnectAttempts);
    options.Add("ReconnectInterval", &T::ReconnectInterval);
    options.Add("AutoOffline", &T::AutoOffline);
    options.Add("ServerAddress", &T::ServerAddress);
    options.Add("ServerPort", &T::ServerPort);
    options.Add("ServerLogin", &T::ServerLogin);
    options.Add("ServerIdP", &T::ServerIdP);
    // Falls back to 1 although 0 is in range, so a stored 0 is kept while 6 or -1 is read as 1.
    options.Add("SignIn", &T::SignIn, Replace(0, 5, 1));
    options.Add("SignOnMode", &T::SignOnMode, Replace(0, 5, 1));
    options.Add("SSPIPackage", &T::SSPIPackage, Replace(0, 2, 1));
    options.Add("SSPITarget", &T::SSPITarget);
    options.Add("LogonNameFormat", &T::LogonNameFormat, Replace(0, 2, 1));
    options.Add("DefDomain", &T::DefDomain);
    options.Add("DefUpnSuffix", &T::DefUpnSuffix);
    options.Add("ServerIPV", &T::ServerIPV, Replace(0, 2, 0));
    // 500 is read as 10000, not as the lower bound 1000.
    options.Add("ConnectTimeout", &T::ConnectTimeout, Replace(1000, 60000, 10000));
    // Marks the entry just added as one not to be written. WriteOption does not look at this flag,
    // so code that walks the table to save has to test it.
    keys.back().Written = false;
    // The lower bound is higher than for ConnectTimeout: 5000 is accepted there but becomes 10000
    // here.
    options.Add("ReadTimeout", &T::ReadTimeout, Replace(6000, 60000, 10000));
    keys.back().Written = false;
    options.Add("DefaultColor", &T::DefaultColor);
    options.Add("TopBarColor1", &T::TopBarColor1);
    options.Add("TopBarColor2", &T::TopBarColor2);
    options.Add("BreachServiceURL", &T::BreachServiceURL);
    options.Add("BreachApiKey", &T::BreachApiKey);

    // Another helper on the same vector: the entries go on behind those of "Options" and differ in
    // their section name.
    TSectionKeys generator{QStringLiteral("DizGen"), keys};
    generator.Add("DizGeneratorTab", &T::DizGeneratorTab);
    generator.Add("LengthDizGenerator", &T::LengthDizGenerator);
    generator.Add("LowerDizGenerator", &T::LowerDizGenerator);
    generator.Add("UppercaseDizGenerator", &T::UppercaseDizGenerator);
    generator.Add("NumberDizGenerator", &T::NumberDizGenerator);
    generator.Add("SpecialDizGenerator", &T::SpecialDizGenerator);
    generator.Add("ExcludeBadDizGenerator", &T::ExcludeBadDizGenerator);
    generator.Add("UseCharsDizGenerator", &T::UseCharsDizGenerator);
    generator.Add("UseOnlyCharsDizGenerator", &T::UseOnlyCharsDizGenerator);
    generator.Add("ForceDizGenerator", &T::ForceDizGenerator);
    generator.Add("LowerDizGenerator2", &T::LowerDizGenerator2);
    generator.Add("UppercaseDizGenerator2", &T::UppercaseDizGenerator2);
    generator.Add("NumberDizGenerator2", &T::NumberDizGenerator2);
    generator.Add("SpecialDizGenerator2", &T::SpecialDizGenerator2);
    generator.Add("AdditionalDizGenerator", &T::AdditionalDizGenerator);
    // The prefix is part of the key in the file and has to stay for stored values to be found.
    generator.Add("g_AdditionalCharsDizGenerator", &T::g_AdditionalCharsDizGenerator);
    generator.Add("ExcludeBadDizGenerator2", &T::ExcludeBadDizGenerator2);
    generator.Add("NoConsecutive", &T::NoConsecutive);
    generator.Add("CheckDictionary", &T::CheckDictionary);
    generator.Add("LowerDizWeight", &T::LowerDizWeight);
    generator.Add("UpperDizWeight", &T::UpperDizWeight);
    generator.Add("NumberDizWeight", &T::NumberDizWeight);
    generator.Add("SpecialDizWeight", &T::SpecialDizWeight);
    generator.Add("AdditionalDizWeight", &T::AdditionalDizWeight);
    generator.Add("LengthDizGenerator2", &T::LengthDizGenerator2);
    generator.Add("DizGeneratorRounds", &T::DizGeneratorRounds);
    generator.Add("WordsDizGenerator", &T::WordsDizGenerator);
    generator.Add("SeparatorDizGenerator", &T::SeparatorDizGenerator);
    generator.Add("CapitalizeDizGenerator", &T::CapitalizeDizGenerator);

    TSectionKeys topBar{QStringLiteral("TopBar"), keys};
    topBar.Add("TopBarMode", &T::TopBarMode);
    topBar.Add("Position", &T::Position);
    topBar.Add("TopBarAutoHide", &T::TopBarAutoHide);
    topBar.Add("TopBarAlwaysOnTop", &T::TopBarAlwaysOnTop);
    topBar.Add("TopBarMonitor", &T::TopBarMonitor);
    topBar.Add("TopBarTransparency", &T::TopBarTransparency);
    topBar.Add("LargeTopbarButtons", &T::LargeTopbarButtons);
    topBar.Add("TopBarShowCaptions", &T::TopBarShowCaptions);
    topBar.Add("ShowServerFileSelector", &T::ShowServerFileSelector);
    topBar.Add("ShowSearchBox", &T::ShowSearchBox);
    topBar.Add("TopBarUserTextButton", &T::TopBarUserTextButton);
    topBar.Add("TopBarPasswordTextButton", &T::TopBarPasswordTextButton);
    // 3 and 21 both become 10.
    topBar.Add("TopBarLengthTextButton", &T::TopBarLengthTextButton, Replace(4, 20, 10));
    // The four widths fall back to 250 when out of range, so 900 does not become 800.
    topBar.Add("TopBarDatabaseWidth", &T::TopBarDatabaseWidth, Replace(100, 800, 250));
    topBar.Add("TopBarFolderWidth", &T::TopBarFolderWidth, Replace(100, 800, 250));
    topBar.Add("TopBarPasswordWidth", &T::TopBarPasswordWidth, Replace(100, 800, 250));
    topBar.Add("TopBarSearchWidth", &T::TopBarSearchWidth, Replace(100, 800, 250));
    // Unlike the widths above, the drop-down sizes move to the nearer bound: a height of 900
    // becomes 800 and one of 100 becomes 200.
    topBar.Add("TopBarGroupsDropDownHeight", &T::TopBarGroupsDropDownHeight, Clamp(200, 800));
    topBar.Add("TopBarGroupsDropDownWidth", &T::TopBarGroupsDropDownWidth, Clamp(200, 1000));
    topBar.Add("TopBarSearchDropDownHeight", &T::TopBarSearchDropDownHeight, Clamp(200, 800));
    topBar.Add("TopBarSearchDropDownWidth", &T::TopBarSearchDropDownWidth, Clamp(200, 1000));
    topBar.Add("TopBarSearchCol0", &T::TopBarSearchCol0);
    topBar.Add("TopBarSearchCol1", &T::TopBarSearchCol1);

    TSectionKeys print{QStringLiteral("PrintLayout"), keys};
    print.Add("Title", &T::Title);
    print.Add("PrintLeft", &T::PrintLeft);
    print.Add("PrintTop", &T::PrintTop);
    print.Add("PrintRight", &T::PrintRight);
    print.Add("PrintBottom", &T::PrintBottom);
    print.Add("PrintLandscape", &T::PrintLandscape);
    print.Add("PrintDateTime", &T::PrintDateTime);
    print.Add("PrintAppName", &T::PrintAppName);
    print.Add("PrintFileName", &T::PrintFileName);
    print.Add("PrintPageNumbers", &T::PrintPageNumbers);
    print.Add("PrintFolders", &T::PrintFolders);
    print.Add("PrintSortColumn", &T::PrintSortColumn, Keep(0, 8));
    // The range includes a negative number, so -1, 0 and 1 are accepted and 2 leaves the current
    // order.
    print.Add("PrintSortOrder", &T::PrintSortOrder, Keep(-1, 1));
    // From here to "CustomFields" the key differs from the member's name, which has a Print
    // prefix.
    print.Add("Description", &T::PrintDescription);
    print.Add("Importance", &T::PrintImportance);
    print.Add("Password", &T::PrintPassword);
    // A blank inside a key is kept by the ini reader, which trims just the ends of the text before
    // '='.
    print.Add("Creation Date", &T::PrintCreationDate);
    print.Add("Expiry Date", &T::PrintExpiryDate);
    print.Add("User Name", &T::PrintUserName);
    print.Add("URL", &T::PrintURL);
    print.Add("Comment", &T::PrintComment);
    print.Add("Category", &T::PrintCategory);
    print.Add("CustomFields", &T::PrintCustomFields);
    print.Add("PrintTANs", &T::PrintTANs);
    print.Add("PrintAttachments", &T::PrintAttachments);
    print.Add("PrintType", &T::PrintType);
    print.Add("PrintLastAccessed", &T::PrintLastAccessed);
    print.Add("PrintTags", &T::PrintTags);
    print.Add("PrintAuthor", &T::PrintAuthor);

    TSectionKeys directories{QStringLiteral("Directories"), keys};
    directories.Add("Passwords", &T::Passwords);
    directories.Add("Backups", &T::Backups);
    directories.Add("LastFile", &T::LastFile);
    directories.Add("FileLocation", &T::FileLocation);
    // Applies to FileLocation: if its key is missing, the option is reset to zero instead of
    // keeping what it held before the read.
    keys.back().ZeroDefault = true;
    directories.Add("LastInternetServer", &T::LastInternetServer);
    directories.Add("LastInternetFile", &T::LastInternetFile);
    directories.Add("LastIconFile", &T::LastIconFile);
    directories.Add("LastAuthType", &T::LastAuthType);

    TSectionKeys general{QStringLiteral("General"), keys};
    general.Add("DeviceUuid", &T::DeviceUuid);
    general.Add("ToolbarSmallVisible", &T::ToolbarSmallVisible);
    general.Add("LastUSBDisk", &T::LastUSBDisk);
    general.Add("AddonFill", &T::AddonFill);
    general.Add("AddonSuggest", &T::AddonSuggest);

    TSectionKeys position{QStringLiteral("Position"), keys};
    position.Add("Act", &T::Act);
    // As for FileLocation, a missing "Act" resets the option, so a value set earlier does not
    // survive reading a file without the key.
    keys.back().ZeroDefault = true;
    position.Add("LastMonitor", &T::LastMonitor);

    TSectionKeys view{QStringLiteral("View"), keys};
    view.Add("Groups", &T::Groups);
    view.Add("Details", &T::Details);
    return keys;
}

// Describes the administrator file. Some options have other key names here than in the settings
// file, such as "Lang" for "Language" and "Port" for "ServerPort", and some have other rules, so
// those are listed by hand; the rest are picked from SettingsFileKeys by name.
std::vector<TOptionKey> BuildDefaultSettingsKeys()
{
    std::vector<TOptionKey> keys;
    TSectionKeys directories{QStringLiteral("Directories"), keys};
    directories.Add("Passwords", &T::Passwords);
    directories.Add("Backups", &T::Backups);
    TSectionKeys options{QStringLiteral("Options"), keys};
    options.Add("Lang", &T::Language);
    options.Add("ColorTheme", &T::ColorTheme, Keep(0, 2));
    options.Add("Server", &T::ServerAddress);
    options.Add("Port", &T::ServerPort);
    // Out of range, this leaves the current value, where the settings file table falls back to 0.
    options.Add("ServerIPV", &T::ServerIPV, Keep(0, 2));
    options.Add("Mode", &T::Mode);
    options.Add("PrimaryBrowser", &T::PrimaryBrowser);
    // The settings file table gives no range for this option; here a 4 is ignored and the current
    // value stays.
    options.Add("StartState", &T::StartState, Keep(0, 3));
    options.Add("StartLocked", &T::StartLocked);
    options.Add("UseLastFileAtStart", &T::UseLastFileAtStart);
    options.Add("StoreMRU", &T::StoreMRU);
    options.Add("StoreSession", &T::StoreSession);
    // This option and UpdateInterval have no entry in the settings file table, so this table is
    // the one that reads them.
    options.Add("UpdateMode", &T::UpdateMode, Keep(0, 2));
    options.Add("UpdateInterval", &T::UpdateInterval);
    options.Add("DblClckAction1", &T::DblClckAction1, Keep(0, 7));
    options.Add("DblClckAction2", &T::DblClckAction2, Keep(0, 7));
    // Takes over the name and member of the listed entries, in the order of the settings file
    // table. Their rules and flags are not copied: ExpiryMode, for one, does not bring its
    // Replace(0, 8, 6) along.
    for (const TOptionKey& key : SettingsFileKeys()) {
        // Static, so the list is built once and not on each pass. The comparison is exact,
        // including case, and a name that the settings file table lacks adds nothing. Options
        // added by hand in this function must stay off the list, or they would get a second entry.
        static const QStringList sameNamed = {
            QStringLiteral("AutoMinimizeT"),
            QStringLiteral("CloseAsMinimize"),
            QStringLiteral("MinimizeToTray"),
            QStringLiteral("IdleMinimizeT"),
            QStringLiteral("SessionChangeMinimize"),
            QStringLiteral("SuspendMinimize"),
            QStringLiteral("AutoMinimizeLock"),
            QStringLiteral("AutoLockOnMinimize"),
            QStringLiteral("DepthLimitedSearch"),
            QStringLiteral("DefaultSequence"),
            QStringLiteral("ExpiryMode"),
            QStringLiteral("AutoSave"),
            QStringLiteral("BackuponOpen"),
            QStringLiteral("BackuponSave"),
            QStringLiteral("NumberOfBackups"),
            QStringLiteral("AutoDeleteISFile"),
            QStringLiteral("StoreServerFile"),
            QStringLiteral("ClipDel"),
            QStringLiteral("ActivateCMA"),
            QStringLiteral("ReconnectAuto"),
            QStringLiteral("ReconnectAttempts"),
            QStringLiteral("ReconnectInterval"),
            QStringLiteral("AddonFill"),
            QStringLiteral("AddonSuggest"),
            QStringLiteral("HideExpiredList"),
            QStringLiteral("HideExpiredSearch"),
            QStringLiteral("GlobalHotkey"),
            QStringLiteral("GlobalTopbar"),
            QStringLiteral("GlobalUser"),
            QStringLiteral("GlobalPass"),
            QStringLiteral("GlobalTOTP"),
            QStringLiteral("GlobalAuto"),
            QStringLiteral("GlobalUserSelected"),
            QStringLiteral("GlobalPassSelected"),
            QStringLiteral("GlobalTOTPSelected"),
            QStringLiteral("GlobalAutoSelected"),
            QStringLiteral("ConnectTimeout"),
            QStringLiteral("ReadTimeout"),
            QStringLiteral("GlobalPassFontName"),
            QStringLiteral("GlobalPassFontSize"),
            QStringLiteral("GlobalViewFontName"),
            QStringLiteral("GlobalViewFontSize"),
            QStringLiteral("ShowServerFiles"),
            QStringLiteral("TopBarAutoHide"),
            QStringLiteral("TopBarAlwaysOnTop"),
            QStringLiteral("WordWrapMemo"),
            QStringLiteral("SearchDelay"),
            QStringLiteral("AutoOffline"),
        };
        // The administrator file keeps all of these in "Options", whatever section the settings file uses.
        if (sameNamed.contains(key.Key))
            options.Add(key.Key.toLatin1().constData(), key.Member);
    }
    // The range starts at 0 here and at 1 in the settings file table.
    options.Add("DefaultACM", &T::DefaultACM, Keep(0, 5));
    // A 3 leaves the current format; in the settings file table it would turn into 1.
    options.Add("LogonNameFormat", &T::LogonNameFormat, Keep(0, 2));
    options.Add("DefDomain", &T::DefDomain);
    options.Add("DefUpnSuffix", &T::DefUpnSuffix);
    options.Add("TopBarMode", &T::TopBarMode, Keep(0, 2));
    return keys;
}

} // namespace

const std::vector<TOptionKey>& SettingsFileKeys()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The language makes this first initialisation run once even if several threads arrive
    // together.
    static const std::vector<TOptionKey> keys = BuildSettingsFileKeys();
    return keys;
}

const std::vector<TOptionKey>& DefaultSettingsKeys()
{
    // The first call also builds the settings file table, since the builder walks it. The
    // dependency must stay one-way: a call back from the other builder would enter an
    // initialisation still in progress, which is undefined.
    static const std::vector<TOptionKey> keys = BuildDefaultSettingsKeys();
    return keys;
}

// What the option holds beforehand serves as its default, unless ZeroDefault is set. Several files
// can thus be read into the same options one after another: a key missing in a later file leaves
// the earlier value, and a key present there overrides it.
void ReadOption(const TSVIniFile& file, const TOptionKey& key, TProgramOptions& options)
{
    // The lambda is compiled once for each kind of member pointer in the variant. The branches
    // need if constexpr because, for example, assigning a ReadString result would not compile for
    // a bool member.
    std::visit(
        [&](auto member) {
            // A reference into options, so the assignments below change the caller's structure
            // directly.
            auto& value = options.*member;
            using TValue = std::remove_reference_t<decltype(value)>;
            if constexpr (std::is_same_v<TValue, QString>) {
                // A key present with an empty value clears the string; rule and ZeroDefault have
                // no effect on strings.
                value = file.ReadString(key.Section, key.Key, value);
            } else if constexpr (std::is_same_v<TValue, bool>) {
                // With ZeroDefault, a missing key or a value that is no number gives false.
                value = file.ReadBool(key.Section, key.Key, key.ZeroDefault ? false : value);
            } else {
                // Taken before the read because it serves twice: as the default for a missing key
                // and as the value that a Keep rule returns to.
                const int current = int(value);
                // ZeroDefault also applies when the text is no number, since ReadInteger treats
                // that like a missing key.
                const int read = file.ReadInteger(key.Section, key.Key, key.ZeroDefault ? 0 : current);
                // The rule also sees the default. For ClipboardDelay with a current 300, a file
                // value of 50 gives 200 and a missing key gives 300; had the current value been
                // 50, a missing key would give 200 too.
                value = TValue(ApplyRule(key.Rule, read, current));
            }
        },
        key.Member);
}

// Changes the ini file's memory image; the disk is untouched until UpdateFile runs. The value goes
// out as it is, without the entry's rule, so a number out of range is corrected when it is next
// read.
void WriteOption(TSVIniFile& file, const TOptionKey& key, const TProgramOptions& options)
{
    std::visit(
        [&](auto member) {
            // The options are const here, so the type below must lose its const as well as its
            // reference. With the reference alone removed, const QString would not match QString
            // and strings would fall through to the integer branch.
            const auto& value = options.*member;
            using TValue = std::remove_cvref_t<decltype(value)>;
            // Booleans are stored as 1 or 0 and other numbers in decimal, forms that ReadOption
            // parses back to the same value.
            if constexpr (std::is_same_v<TValue, QString>)
                file.WriteString(key.Section, key.Key, value);
            else if constexpr (std::is_same_v<TValue, bool>)
                file.WriteBool(key.Section, key.Key, value);
            else
                file.WriteInteger(key.Section, key.Key, int(value));
        },
        key.Member);
}

} // namespace sv
