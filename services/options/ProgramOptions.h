/*
 * Holds the option values of the whole program in one plain struct, with the built-in value of
 * each as its initializer. The store loads files and the registry over these values in the global
 * ProgramOptions, and other code reads the members directly. Single values can be bound to a
 * settings key through a member pointer, while the top-bar layout and the key-file list need code
 * of their own. Changing an initializer changes what a user gets when no source holds that key.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace sv {

// One button slot of the top bar.
struct TTopBarSlot
{
    // The Id names the button and is independent of the slot's position: in the built-in layout
    // slot 7 holds Id 24.
    std::int32_t Id = 0;
    bool Visible = false;

    // The defaulted comparison of TProgramOptions compares the layout array too and needs this
    // operator.
    bool operator==(const TTopBarSlot&) const = default;
};

// The count fixes the array size and the range of the i_n and v_n keys. Raising it leaves Id 0 in
// the new slots until the table in BuiltInTopBarLayout grows; lowering it stops that table from
// compiling.
inline constexpr int kTopBarSlots = 25;
using TTopBarLayout = std::array<TTopBarSlot, kTopBarSlots>;

// The built-in layout; slot n of the settings file is index n - 1.
TTopBarLayout BuiltInTopBarLayout();

// Hot keys: the key code in the low byte, with these modifier bits; 0 means none.
inline constexpr std::uint16_t kHotKeyShift = 0x2000;
// The modifier bits lie above the low byte, so they combine with a key code by OR: Ctrl, Alt and
// 'R' (0x52) give 0xC052.
inline constexpr std::uint16_t kHotKeyCtrl = 0x4000;
inline constexpr std::uint16_t kHotKeyAlt = 0x8000;

// The program-wide option values, each named after its key in the settings file, holding its built-in
// value until a file is read.
struct TProgramOptions
{
    // Options: start-up, windows and appearance
    std::int32_t Language = 1;
    // Saving also puts this value and Language into the registry as decimal text, except in
    // portable mode.
    std::int32_t ColorTheme = 0;
    std::int32_t Mode = 0;
    // A member bound to a settings key must have one of the types in TOptionMember: bool,
    // std::int32_t, std::uint8_t, std::uint16_t or QString. Another type needs its own code in
    // ReadSpecialKeys and WriteSpecialKeys.
    std::uint8_t StartState = 0;
    std::int32_t LastState = 0;
    bool StartLocked = false;
    bool UseLastFileAtStart = true;
    bool FileWasClosed = false;
    bool StoreSession = false;
    // When false, saving erases the stored list of key files and loading leaves MRUKeyFiles
    // unchanged.
    bool StoreMRU = true;
    bool CloseAsMinimize = false;
    bool MinimizeToTray = false;
    std::int32_t AutoMinimizeT = 0;
    std::int32_t IdleMinimizeT = 300;
    bool AutoMinimizeLock = false;
    bool AutoLockOnMinimize = false;
    bool SuspendMinimize = true;
    bool SessionChangeMinimize = true;
    bool NoSounds = true;
    bool ToolbarMainVisible = true;
    bool StatusbarVisible = true;
    bool ToolbarShowCaptions = true;
    std::int32_t ToolbarIconSize = 1;
    std::int32_t MinibarIconSize = 1;
    std::int32_t TopbarIconSize = 1;
    bool CommentsVisible = false;
    bool VKbdVisible = false;
    bool FLG1Show = false;
    bool WordWrapMemo = true;
    QString GlobalPassFontName = QStringLiteral("Consolas");
    std::int32_t GlobalPassFontSize = 10;
    QString GlobalViewFontName = QStringLiteral("Segoe UI");
    std::int32_t GlobalViewFontSize = 10;
    std::int32_t TreeSort = 1;
    // Loaded from "g_GroupMode" and then "GroupMode"; the second wins when both are present.
    std::int32_t GroupMode = 1;

    // Options: entries, auto-complete, clipboard, search
    std::uint8_t DblClckAction1 = 1;
    std::uint8_t DblClckAction2 = 0;
    std::int32_t ExpiryMode = 0;
    bool CheckExpired = true;
    std::int32_t DaysWarnExpired = 10;
    bool HideExpiredList = false;
    bool HideExpiredSearch = true;
    std::uint8_t DefaultACM = 3;
    QString DefaultSequence = QStringLiteral("<USER><TAB><PASS><ENTER>");
    bool OpenURLonAutoComplete = false;
    std::int32_t DragDelay = 200;
    std::int32_t AutoCompletePos = 2;
    std::int32_t AutoClosePasswordSelect = 10;
    QString PrimaryBrowser = QStringLiteral("<System Default>");
    std::int32_t ClipDel = 60;
    std::int32_t ClipboardDelay = 400;
    bool ActivateCMA = true;
    bool CheckSP = true;
    std::int32_t SearchDelay = 200;
    std::int32_t DepthLimitedSearch = 0;
    QString LastRndTemplate;

    // Options: global hot keys
    std::uint16_t GlobalHotkey = kHotKeyCtrl | kHotKeyAlt | 'R';
    // Ctrl, Alt and 'T' (0x54) give 0xC054.
    std::uint16_t GlobalTopbar = kHotKeyCtrl | kHotKeyAlt | 'T';
    std::uint16_t GlobalUser = kHotKeyCtrl | kHotKeyAlt | 'U';
    std::uint16_t GlobalPass = kHotKeyCtrl | kHotKeyAlt | 'P';
    std::uint16_t GlobalTOTP = kHotKeyCtrl | kHotKeyAlt | 'O';
    std::uint16_t GlobalAuto = kHotKeyCtrl | kHotKeyAlt | 'A';
    // The Selected variants use the same letters with Shift added, so each differs from its
    // partner only in bit 0x2000: 0xC055 becomes 0xE055 for 'U'. Without that bit both would claim
    // the same key combination.
    std::uint16_t GlobalUserSelected = kHotKeyCtrl | kHotKeyAlt | kHotKeyShift | 'U';
    std::uint16_t GlobalPassSelected = kHotKeyCtrl | kHotKeyAlt | kHotKeyShift | 'P';
    std::uint16_t GlobalTOTPSelected = kHotKeyCtrl | kHotKeyAlt | kHotKeyShift | 'O';
    std::uint16_t GlobalAutoSelected = kHotKeyCtrl | kHotKeyAlt | kHotKeyShift | 'A';

    // Options: files, backups, enterprise server, top-bar colours
    bool AutoSave = true;
    bool BackuponOpen = true;
    bool BackuponSave = false;
    std::int32_t NumberOfBackups = 7;
    bool AutoDeleteISFile = true;
    bool StoreServerFile = true;
    bool ShowServerFiles = true;
    bool ReconnectAuto = true;
    std::int32_t ReconnectAttempts = 3;
    std::int32_t ReconnectInterval = 30;
    bool AutoOffline = false;
    // Together with ServerPort this forms the server address in LastFile when the administrator
    // defaults name a database.
    QString ServerAddress = QStringLiteral("localhost");
    std::int32_t ServerPort = 25019;
    QString ServerLogin;
    QString ServerIdP;
    // LoadDefaultSettings replaces a value outside 0 to 5 with 1. Values from the settings file do
    // not pass through that check.
    std::int32_t SignIn = 1;
    // LoadDefaultSettings sets this to the value of SignIn, so the initializer lasts only if that
    // step ends early.
    std::int32_t SignOnMode = 1;
    std::int32_t SSPIPackage = 1;
    QString SSPITarget;
    std::int32_t LogonNameFormat = 1;
    // If still empty after the administrator defaults are read, this is filled with the user's
    // domain name, and DefUpnSuffix with the computer's DNS domain.
    QString DefDomain;
    QString DefUpnSuffix;
    std::int32_t ServerIPV = 0;
    // The range service of the breached-password lookup and its key; empty: the deployment's address, no key.
    QString BreachServiceURL;
    // Trimmed before use; when text remains, it is sent as a request header with each breach
    // lookup.
    QString BreachApiKey;
    // The breach lookup does not use this or ReadTimeout; its limits come from
    // TBreachServiceSetup.
    std::int32_t ConnectTimeout = 10000;
    std::int32_t ReadTimeout = 10000;
    bool DefaultColor = true;
    // A system colour is stored as 0xFF000000 plus its index, read as a signed number: -16777216 +
    // 15 = -16777201.
    std::int32_t TopBarColor1 = -16777201; // system colour 15, button face
    std::int32_t TopBarColor2 = -16777198; // system colour 18, button text

    // DizGen
    std::int32_t DizGeneratorTab = 0;
    std::int32_t LengthDizGenerator = 24;
    bool LowerDizGenerator = true;
    bool UppercaseDizGenerator = true;
    bool NumberDizGenerator = true;
    bool SpecialDizGenerator = true;
    bool ExcludeBadDizGenerator = true;
    bool UseCharsDizGenerator = false;
    QString UseOnlyCharsDizGenerator;
    bool ForceDizGenerator = false;
    bool LowerDizGenerator2 = true;
    bool UppercaseDizGenerator2 = true;
    bool NumberDizGenerator2 = true;
    bool SpecialDizGenerator2 = true;
    bool AdditionalDizGenerator = false;
    QString g_AdditionalCharsDizGenerator;
    bool ExcludeBadDizGenerator2 = false;
    bool NoConsecutive = false;
    bool CheckDictionary = true;
    // The five built-in weights are equal and add up to 100.
    std::int32_t LowerDizWeight = 20;
    std::int32_t UpperDizWeight = 20;
    std::int32_t NumberDizWeight = 20;
    std::int32_t SpecialDizWeight = 20;
    std::int32_t AdditionalDizWeight = 20;
    std::int32_t LengthDizGenerator2 = 24;
    std::int32_t DizGeneratorRounds = 10;
    std::int32_t WordsDizGenerator = 5;
    QString SeparatorDizGenerator = QStringLiteral("-");
    bool CapitalizeDizGenerator = false;

    // TopBar
    std::uint8_t TopBarMode = 0;
    std::int32_t Position = 0;
    bool TopBarAutoHide = true;
    bool TopBarAlwaysOnTop = true;
    // Counts monitors from 1, unlike LastMonitor. With 0 MonitorDeviceName returns an empty name.
    std::int32_t TopBarMonitor = 0;
    // Derived from TopBarMonitor when the settings file lacks the key; a stored empty name is
    // kept.
    QString TopBarMonitorDevice;
    std::uint8_t TopBarTransparency = 0;
    bool LargeTopbarButtons = true;
    bool TopBarShowCaptions = true;
    bool ShowServerFileSelector = true;
    bool ShowSearchBox = true;
    bool TopBarUserTextButton = false;
    bool TopBarPasswordTextButton = false;
    std::int32_t TopBarLengthTextButton = 10;
    std::int32_t TopBarDatabaseWidth = 250;
    std::int32_t TopBarFolderWidth = 250;
    std::int32_t TopBarPasswordWidth = 250;
    std::int32_t TopBarSearchWidth = 250;
    std::int32_t TopBarGroupsDropDownHeight = 480;
    std::int32_t TopBarGroupsDropDownWidth = 320;
    std::int32_t TopBarSearchDropDownHeight = 480;
    std::int32_t TopBarSearchDropDownWidth = 320;
    std::int32_t TopBarSearchCol0 = 100;
    std::int32_t TopBarSearchCol1 = 100;
    // Each new TProgramOptions starts with the built-in layout. Loading changes single slots, so a
    // slot missing from the file keeps its current Id, and slot 3 is always hidden afterwards.
    TTopBarLayout TopBarLayout = BuiltInTopBarLayout();

    // PrintLayout
    QString Title;
    std::int32_t PrintLeft = 20;
    std::int32_t PrintTop = 15;
    std::int32_t PrintRight = 15;
    std::int32_t PrintBottom = 15;
    bool PrintLandscape = false;
    bool PrintDateTime = true;
    bool PrintAppName = true;
    bool PrintFileName = true;
    bool PrintPageNumbers = true;
    bool PrintFolders = true;
    std::int32_t PrintSortColumn = 1;
    std::int32_t PrintSortOrder = 1;
    bool PrintDescription = true;
    bool PrintImportance = true;
    bool PrintPassword = true;
    bool PrintCreationDate = true;
    bool PrintExpiryDate = true;
    bool PrintUserName = true;
    bool PrintURL = true;
    bool PrintComment = true;
    bool PrintCategory = true;
    bool PrintCustomFields = true;
    bool PrintTANs = true;
    bool PrintAttachments = true;
    bool PrintType = true;
    bool PrintLastAccessed = true;
    bool PrintTags = true;
    bool PrintAuthor = true;

    // Directories
    QString Passwords;
    // Empty until loading. If the path is not an existing folder, loading sets it to "/Backup"
    // below the default database folder, not below Passwords.
    QString Backups;
    QString LastFile;
    std::uint8_t FileLocation = 0;
    QString LastInternetServer;
    QString LastInternetFile;
    QString LastIconFile;
    std::int32_t LastAuthType = 0;

    // General
    QString DeviceUuid;
    bool ToolbarSmallVisible = true;
    std::int32_t LastUSBDisk = -1;
    bool AddonFill = true;
    bool AddonSuggest = true;

    // Position
    std::int32_t Act = 0;
    // Counts from 0; loading resets it to 0 when no such monitor exists.
    std::int32_t LastMonitor = 0;

    // View
    bool Groups = true;
    bool Details = true;

    // MRUKeys: the recently used key files
    QStringList MRUKeyFiles;

    // Registry only
    std::int32_t UpdateInterval = 1;
    // Loaded from and saved to the registry as decimal text; portable mode does neither.
    std::int32_t UpdateMode = 0;
    // Loading takes this from the registry, but saving the options does not write it back.
    std::int32_t LastCheck = 0;

    // Compares every member, so a new option is included without further work as long as its type
    // has an operator==.
    bool operator==(const TProgramOptions&) const = default;
};

// One shared object: loading changes it in place, and a value no source holds keeps what was there
// before.
extern TProgramOptions ProgramOptions;

} // namespace sv
