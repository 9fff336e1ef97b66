/*
 * Pins down the keys of the settings files through tables, with one test run per row. The first
 * table lists what saving writes for each built-in value. The second feeds numbers around both
 * bounds of a key through the settings file and reads the resulting option back. The third does
 * the same for the defaults file, whose rule for bad numbers differs. The rows reach the options
 * through small getter functions, and the tests work on the global ProgramOptions, so the helpers
 * that load repeatedly reset it before each load.
 */
#include "services/options/OptionsStore.h"
#include "tests/services/support/OptionsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace sv {
namespace {

// Every key of the settings file with the text its built-in value is written as; nullptr: never written.
struct DefaultCase
{
    const char* Section;
    const char* Key;
    // An empty text and nullptr mean different things: with "" the key has to be present with an
    // empty value, with nullptr it has to be absent from the saved file.
    const char* Written;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// DefaultCase. Failures then name the row, such as Options/Language, instead of dumping the bytes
// of the struct.
void PrintTo(const DefaultCase& c, std::ostream* out)
{
    *out << c.Section << "/" << c.Key;
}

// Rows hold the stored text, not the typed value: flags appear as 0 or 1, colours as signed
// decimal numbers and hot keys as the sum of key and modifier bits. GlobalHotkey, for instance, is
// 16384 + 32768 + 82 = 49234. A changed built-in value needs its row changed too, and a new key is
// covered only once it has a row here.
const std::vector<DefaultCase>& AllKeys()
{
    // Built on the first call, so the table is ready whenever the test registration asks for it,
    // whatever the order in which globals are initialised.
    static const std::vector<DefaultCase> keys = {
        {"Options", "Language", "1"},
        {"Options", "ColorTheme", "0"},
        {"Options", "Mode", "0"},
        {"Options", "StartState", "0"},
        {"Options", "LastState", "0"},
        {"Options", "StartLocked", "0"},
        {"Options", "UseLastFileAtStart", "1"},
        {"Options", "FileWasClosed", "0"},
        {"Options", "StoreSession", "0"},
        {"Options", "StoreMRU", "1"},
        {"Options", "CloseAsMinimize", "0"},
        {"Options", "MinimizeToTray", "0"},
        {"Options", "AutoMinimizeT", "0"},
        {"Options", "IdleMinimizeT", "300"},
        {"Options", "AutoMinimizeLock", "0"},
        {"Options", "AutoLockOnMinimize", "0"},
        {"Options", "SuspendMinimize", "1"},
        {"Options", "SessionChangeMinimize", "1"},
        {"Options", "NoSounds", "1"},
        {"Options", "ToolbarMainVisible", "1"},
        {"Options", "StatusbarVisible", "1"},
        {"Options", "ToolbarShowCaptions", "1"},
        {"Options", "ToolbarIconSize", "1"},
        {"Options", "MinibarIconSize", "1"},
        {"Options", "TopbarIconSize", "1"},
        {"Options", "CommentsVisible", "0"},
        {"Options", "VKbdVisible", "0"},
        {"Options", "FLG1Show", "0"},
        {"Options", "WordWrapMemo", "1"},
        {"Options", "GlobalPassFontName", "Consolas"},
        {"Options", "GlobalPassFontSize", "10"},
        {"Options", "GlobalViewFontName", "Segoe UI"},
        {"Options", "GlobalViewFontSize", "10"},
        {"Options", "TreeSort", "1"},
        {"Options", "GroupMode", "1"},
        {"Options", "DblClckAction1", "1"},
        {"Options", "DblClckAction2", "0"},
        {"Options", "ExpiryMode", "0"},
        {"Options", "CheckExpired", "1"},
        {"Options", "DaysWarnExpired", "10"},
        {"Options", "HideExpiredList", "0"},
        {"Options", "HideExpiredSearch", "1"},
        {"Options", "DefaultACM", "3"},
        {"Options", "DefaultSequence", "<USER><TAB><PASS><ENTER>"},
        {"Options", "OpenURLonAutoComplete", "0"},
        {"Options", "DragDelay", "200"},
        {"Options", "AutoCompletePos", "2"},
        {"Options", "AutoClosePasswordSelect", "10"},
        {"Options", "PrimaryBrowser", "<System Default>"},
        {"Options", "ClipDel", "60"},
        {"Options", "ClipboardDelay", "400"},
        {"Options", "ActivateCMA", "1"},
        {"Options", "CheckSP", "1"},
        {"Options", "SearchDelay", "200"},
        {"Options", "DepthLimitedSearch", "0"},
        {"Options", "LastRndTemplate", ""},
        {"Options", "GlobalHotkey", "49234"},
        {"Options", "GlobalTopbar", "49236"},
        {"Options", "GlobalUser", "49237"},
        {"Options", "GlobalPass", "49232"},
        {"Options", "GlobalTOTP", "49231"},
        {"Options", "GlobalAuto", "49217"},
        {"Options", "GlobalUserSelected", "57429"},
        {"Options", "GlobalPassSelected", "57424"},
        {"Options", "GlobalTOTPSelected", "57423"},
        {"Options", "GlobalAutoSelected", "57409"},
        {"Options", "AutoSave", "1"},
        {"Options", "BackuponOpen", "1"},
        {"Options", "BackuponSave", "0"},
        {"Options", "NumberOfBackups", "7"},
        {"Options", "AutoDeleteISFile", "1"},
        {"Options", "StoreServerFile", "1"},
        {"Options", "ShowServerFiles", "1"},
        {"Options", "ReconnectAuto", "1"},
        {"Options", "ReconnectAttempts", "3"},
        {"Options", "ReconnectInterval", "30"},
        {"Options", "AutoOffline", "0"},
        {"Options", "ServerAddress", "localhost"},
        {"Options", "ServerPort", "25019"},
        {"Options", "ServerLogin", ""},
        {"Options", "ServerIdP", ""},
        {"Options", "SignIn", "1"},
        {"Options", "SignOnMode", "1"},
        {"Options", "SSPIPackage", "1"},
        {"Options", "SSPITarget", ""},
        {"Options", "LogonNameFormat", "1"},
        {"Options", "DefDomain", ""},
        {"Options", "DefUpnSuffix", ""},
        {"Options", "ServerIPV", "0"},
        {"Options", "ConnectTimeout", nullptr},
        {"Options", "ReadTimeout", nullptr},
        {"Options", "g_GroupMode", nullptr},
        {"Options", "DefaultColor", "1"},
        {"Options", "TopBarColor1", "-16777201"},
        {"Options", "TopBarColor2", "-16777198"},
        {"Options", "BreachServiceURL", ""},
        {"Options", "BreachApiKey", ""},
        {"DizGen", "DizGeneratorTab", "0"},
        {"DizGen", "LengthDizGenerator", "24"},
        {"DizGen", "LowerDizGenerator", "1"},
        {"DizGen", "UppercaseDizGenerator", "1"},
        {"DizGen", "NumberDizGenerator", "1"},
        {"DizGen", "SpecialDizGenerator", "1"},
        {"DizGen", "ExcludeBadDizGenerator", "1"},
        {"DizGen", "UseCharsDizGenerator", "0"},
        {"DizGen", "UseOnlyCharsDizGenerator", ""},
        {"DizGen", "ForceDizGenerator", "0"},
        {"DizGen", "LowerDizGenerator2", "1"},
        {"DizGen", "UppercaseDizGenerator2", "1"},
        {"DizGen", "NumberDizGenerator2", "1"},
        {"DizGen", "SpecialDizGenerator2", "1"},
        {"DizGen", "AdditionalDizGenerator", "0"},
        {"DizGen", "g_AdditionalCharsDizGenerator", ""},
        {"DizGen", "ExcludeBadDizGenerator2", "0"},
        {"DizGen", "NoConsecutive", "0"},
        {"DizGen", "CheckDictionary", "1"},
        {"DizGen", "LowerDizWeight", "20"},
        {"DizGen", "UpperDizWeight", "20"},
        {"DizGen", "NumberDizWeight", "20"},
        {"DizGen", "SpecialDizWeight", "20"},
        {"DizGen", "AdditionalDizWeight", "20"},
        {"DizGen", "LengthDizGenerator2", "24"},
        {"DizGen", "DizGeneratorRounds", "10"},
        {"DizGen", "WordsDizGenerator", "5"},
        {"DizGen", "SeparatorDizGenerator", "-"},
        {"DizGen", "CapitalizeDizGenerator", "0"},
        {"TopBar", "TopBarMode", "0"},
        {"TopBar", "Position", "0"},
        {"TopBar", "TopBarAutoHide", "1"},
        {"TopBar", "TopBarAlwaysOnTop", "1"},
        {"TopBar", "TopBarMonitor", "0"},
        {"TopBar", "TopBarMonitorDevice", ""},
        {"TopBar", "TopBarTransparency", "0"},
        {"TopBar", "LargeTopbarButtons", "1"},
        {"TopBar", "TopBarShowCaptions", "1"},
        {"TopBar", "ShowServerFileSelector", "1"},
        {"TopBar", "ShowSearchBox", "1"},
        {"TopBar", "TopBarUserTextButton", "0"},
        {"TopBar", "TopBarPasswordTextButton", "0"},
        {"TopBar", "TopBarLengthTextButton", "10"},
        {"TopBar", "TopBarDatabaseWidth", "250"},
        {"TopBar", "TopBarFolderWidth", "250"},
        {"TopBar", "TopBarPasswordWidth", "250"},
        {"TopBar", "TopBarSearchWidth", "250"},
        {"TopBar", "TopBarGroupsDropDownHeight", "480"},
        {"TopBar", "TopBarGroupsDropDownWidth", "320"},
        {"TopBar", "TopBarSearchDropDownHeight", "480"},
        {"TopBar", "TopBarSearchDropDownWidth", "320"},
        {"TopBar", "TopBarSearchCol0", "100"},
        {"TopBar", "TopBarSearchCol1", "100"},
        {"PrintLayout", "Title", ""},
        {"PrintLayout", "PrintLeft", "20"},
        {"PrintLayout", "PrintTop", "15"},
        {"PrintLayout", "PrintRight", "15"},
        {"PrintLayout", "PrintBottom", "15"},
        {"PrintLayout", "PrintLandscape", "0"},
        {"PrintLayout", "PrintDateTime", "1"},
        {"PrintLayout", "PrintAppName", "1"},
        {"PrintLayout", "PrintFileName", "1"},
        {"PrintLayout", "PrintPageNumbers", "1"},
        {"PrintLayout", "PrintFolders", "1"},
        {"PrintLayout", "PrintSortColumn", "1"},
        {"PrintLayout", "PrintSortOrder", "1"},
        {"PrintLayout", "Description", "1"},
        {"PrintLayout", "Importance", "1"},
        {"PrintLayout", "Password", "1"},
        {"PrintLayout", "Creation Date", "1"},
        {"PrintLayout", "Expiry Date", "1"},
        {"PrintLayout", "User Name", "1"},
        {"PrintLayout", "URL", "1"},
        {"PrintLayout", "Comment", "1"},
        {"PrintLayout", "Category", "1"},
        {"PrintLayout", "CustomFields", "1"},
        {"PrintLayout", "PrintTANs", "1"},
        {"PrintLayout", "PrintAttachments", "1"},
        {"PrintLayout", "PrintType", "1"},
        {"PrintLayout", "PrintLastAccessed", "1"},
        {"PrintLayout", "PrintTags", "1"},
        {"PrintLayout", "PrintAuthor", "1"},
        {"Directories", "Passwords", ""},
        {"Directories", "Backups", ""},
        {"Directories", "LastFile", ""},
        {"Directories", "FileLocation", "0"},
        {"Directories", "LastInternetServer", ""},
        {"Directories", "LastInternetFile", ""},
        {"Directories", "LastIconFile", ""},
        {"Directories", "LastAuthType", "0"},
        {"General", "DeviceUuid", ""},
        {"General", "ToolbarSmallVisible", "1"},
        {"General", "LastUSBDisk", "-1"},
        {"General", "AddonFill", "1"},
        {"General", "AddonSuggest", "1"},
        {"Position", "Act", "0"},
        {"Position", "LastMonitor", "0"},
        {"View", "Groups", "1"},
        {"View", "Details", "1"},
    };
    return keys;
}

// Joins the options fixture with the row parameter, so every row gets a fixture object of its own
// and its own save.
class OptionDefaults : public test::OptionsTest, public ::testing::WithParamInterface<DefaultCase>
{};

TEST_P(OptionDefaults, TheBuiltInValueIsWrittenUnderItsKey)
{
    const DefaultCase& c = GetParam();
    // Nothing is loaded or assigned in this test before saving, so the file shows the options as
    // the fixture provides them.
    const TSVIniFile saved = SaveToNewFile();
    // Rows without a text end here; going on would demand that the key exists. ConnectTimeout is
    // such a row: it is read from the file when present, but saving does not add it.
    if (!c.Written) {
        EXPECT_FALSE(saved.ValueExists(c.Section, c.Key)) << "never written";
        return;
    }
    // This must come before the comparison. ReadString gets an empty default, so a missing key
    // would otherwise pass for each row whose expected text is empty, such as DefDomain.
    ASSERT_TRUE(saved.ValueExists(c.Section, c.Key));
    EXPECT_EQ(saved.ReadString(c.Section, c.Key, {}), QString::fromUtf8(c.Written));
}

// ValuesIn copies the rows, and without a name generator the tests are numbered by position.
// Inserting a row in the middle therefore shifts the numbers of the later ones, which matters to
// anyone filtering tests by number.
INSTANTIATE_TEST_SUITE_P(EveryKey, OptionDefaults, ::testing::ValuesIn(AllKeys()));

using TOptionGetter = std::function<int(const TProgramOptions&)>;

// A number read from the settings file one below, at and one above each bound.
struct BoundCase
{
    const char* Section;
    const char* Key;
    // Low and High are themselves accepted values, so the test expects both to come back
    // unchanged.
    int Low;
    int High;
    int Below; // what a value under Low becomes
    int Above; // what a value over High becomes
    // Fetches the option the key is loaded into, as an int, so that one test body can compare
    // options of different types.
    TOptionGetter Option;
};

// Has to stay beside BoundCase for GoogleTest to find it. It also keeps the getter, which has no
// readable form, out of the failure text.
void PrintTo(const BoundCase& c, std::ostream* out)
{
    *out << c.Section << "/" << c.Key;
}

// A lambda without captures that fits TOptionGetter. The cast to int lets flags, enumerations and
// integers share one signature, and the member name is checked when the tests are compiled.
#define OPTION(member) [](const TProgramOptions& o) { return int(o.member); }

// Three rules occur among the rows. Some keys clamp: ToolbarIconSize turns -1 into 0 and 3 into 2.
// Others use one substitute on both sides: ConnectTimeout turns 999 and 60001 into 10000.
// AutoClosePasswordSelect goes to 0, which lies outside its own range of 5 to 60. The substitute
// need not be the built-in value either: ClipboardDelay starts at 400 but falls back to 200, and
// ExpiryMode starts at 0 but falls back to 6.
const std::vector<BoundCase>& BoundedKeys()
{
    static const std::vector<BoundCase> keys = {
        {"Options", "ColorTheme", 0, 2, 0, 0, OPTION(ColorTheme)},
        {"Options", "ToolbarIconSize", 0, 2, 0, 2, OPTION(ToolbarIconSize)},
        {"Options", "MinibarIconSize", 0, 2, 0, 2, OPTION(MinibarIconSize)},
        {"Options", "TopbarIconSize", 0, 2, 0, 2, OPTION(TopbarIconSize)},
        {"Options", "ExpiryMode", 0, 8, 6, 6, OPTION(ExpiryMode)},
        {"Options", "DefaultACM", 1, 5, 3, 3, OPTION(DefaultACM)},
        {"Options", "AutoCompletePos", 0, 3, 2, 2, OPTION(AutoCompletePos)},
        {"Options", "AutoClosePasswordSelect", 5, 60, 0, 0, OPTION(AutoClosePasswordSelect)},
        {"Options", "ClipboardDelay", 100, 2000, 200, 200, OPTION(ClipboardDelay)},
        {"Options", "SignIn", 0, 5, 1, 1, OPTION(SignIn)},
        {"Options", "SignOnMode", 0, 5, 1, 1, OPTION(SignOnMode)},
        {"Options", "SSPIPackage", 0, 2, 1, 1, OPTION(SSPIPackage)},
        {"Options", "LogonNameFormat", 0, 2, 1, 1, OPTION(LogonNameFormat)},
        {"Options", "ServerIPV", 0, 2, 0, 0, OPTION(ServerIPV)},
        {"Options", "ConnectTimeout", 1000, 60000, 10000, 10000, OPTION(ConnectTimeout)},
        {"Options", "ReadTimeout", 6000, 60000, 10000, 10000, OPTION(ReadTimeout)},
        {"TopBar", "TopBarLengthTextButton", 4, 20, 10, 10, OPTION(TopBarLengthTextButton)},
        {"TopBar", "TopBarDatabaseWidth", 100, 800, 250, 250, OPTION(TopBarDatabaseWidth)},
        {"TopBar", "TopBarFolderWidth", 100, 800, 250, 250, OPTION(TopBarFolderWidth)},
        {"TopBar", "TopBarPasswordWidth", 100, 800, 250, 250, OPTION(TopBarPasswordWidth)},
        {"TopBar", "TopBarSearchWidth", 100, 800, 250, 250, OPTION(TopBarSearchWidth)},
        {"TopBar", "TopBarGroupsDropDownHeight", 200, 800, 200, 800, OPTION(TopBarGroupsDropDownHeight)},
        {"TopBar", "TopBarGroupsDropDownWidth", 200, 1000, 200, 1000, OPTION(TopBarGroupsDropDownWidth)},
        {"TopBar", "TopBarSearchDropDownHeight", 200, 800, 200, 800, OPTION(TopBarSearchDropDownHeight)},
        {"TopBar", "TopBarSearchDropDownWidth", 200, 1000, 200, 1000, OPTION(TopBarSearchDropDownWidth)},
        {"PrintLayout", "PrintSortColumn", 0, 8, 1, 1, OPTION(PrintSortColumn)},
        {"PrintLayout", "PrintSortOrder", -1, 1, 1, 1, OPTION(PrintSortOrder)},
    };
    return keys;
}

// Adds to the fixture a helper that takes one number through the whole load path for the key of
// the current row.
class OptionBounds : public test::OptionsTest, public ::testing::WithParamInterface<BoundCase>
{
protected:
    int Read(int value)
    {
        // The test calls Read four times on the same global object. Without the reset, a key that
        // is not assigned by a load would still show the number from the call before.
        ProgramOptions = TProgramOptions();
        // The first arg call fills %1 and %2 together, which leaves %3 for the number. The
        // ExpiryMode row with 9 gives a file with the section line [Options] and the line
        // ExpiryMode=9.
        LoadFrom(QStringLiteral("[%1]\n%2=%3\n").arg(GetParam().Section, GetParam().Key).arg(value).toUtf8());
        return GetParam().Option(ProgramOptions);
    }
};

// For the ExpiryMode row the four reads pass -1, 0, 8 and 9 and expect 6, 0, 8 and 6. Testing
// directly at each bound and one step beyond catches a comparison that is off by one.
TEST_P(OptionBounds, ValuesOutsideTheRangeFollowTheKeysRule)
{
    const BoundCase& c = GetParam();
    EXPECT_EQ(Read(c.Low - 1), c.Below);
    EXPECT_EQ(Read(c.Low), c.Low);
    EXPECT_EQ(Read(c.High), c.High);
    EXPECT_EQ(Read(c.High + 1), c.Above);
}

INSTANTIATE_TEST_SUITE_P(EveryBoundedKey, OptionBounds, ::testing::ValuesIn(BoundedKeys()));

// "DefSettings.ini": an out-of-range value leaves the option as it was.
struct DefaultsBoundCase
{
    // No section is stored because Read puts each key under [Options]. That holds even for
    // TopBarMode, which the settings file keeps under [TopBar].
    const char* Key;
    // These ranges are separate from those of the settings file and may differ: DefaultACM accepts
    // 0 here, while the settings file starts at 1 and turns 0 into 3.
    int Low;
    int High;
    TOptionGetter Option;
};

// Prints the key alone, as the rows share one section.
void PrintTo(const DefaultsBoundCase& c, std::ostream* out)
{
    *out << c.Key;
}

// Counterpart of OptionBounds for the defaults file. It needs no substitute values in its rows,
// since a rejected number changes nothing.
class DefaultsBounds : public test::OptionsTest, public ::testing::WithParamInterface<DefaultsBoundCase>
{
protected:
    int Read(int value)
    {
        // Essential here, because a rejected number keeps whatever the option holds. After the
        // read of High, the next one would keep High instead of the built-in value and the last
        // check would fail.
        ProgramOptions = TProgramOptions();
        // The file has to be written before LoadDefaultSettings runs, since that call takes no
        // argument and reads what WriteDefaults left on disk.
        WriteDefaults(QStringLiteral("[Options]\n%1=%2\n").arg(GetParam().Key).arg(value).toUtf8());
        LoadDefaultSettings();
        return GetParam().Option(ProgramOptions);
    }
};

// ColorTheme is built in as 0 and allows 0 to 2, so the reads of -1, 0, 2 and 3 expect 0, 0, 2 and
// 0. The last one tells keeping from clamping, which would give 2.
TEST_P(DefaultsBounds, KeepTheCurrentValueOutsideTheRange)
{
    const DefaultsBoundCase& c = GetParam();
    // Taken from a fresh object instead of being spelled out in the row, so this test follows a
    // changed built-in value by itself.
    const int builtIn = c.Option(TProgramOptions());
    EXPECT_EQ(Read(c.Low - 1), builtIn);
    EXPECT_EQ(Read(c.Low), c.Low);
    EXPECT_EQ(Read(c.High), c.High);
    EXPECT_EQ(Read(c.High + 1), builtIn);
}

// The prefix is the same as for OptionBounds, which is allowed because the fixture name is part of
// the full test name and keeps the two sets apart.
INSTANTIATE_TEST_SUITE_P(EveryBoundedKey, DefaultsBounds,
                         ::testing::Values(DefaultsBoundCase{"ColorTheme", 0, 2, OPTION(ColorTheme)},
                                           DefaultsBoundCase{"ServerIPV", 0, 2, OPTION(ServerIPV)},
                                           DefaultsBoundCase{"StartState", 0, 3, OPTION(StartState)},
                                           DefaultsBoundCase{"UpdateMode", 0, 2, OPTION(UpdateMode)},
                                           DefaultsBoundCase{"DblClckAction1", 0, 7, OPTION(DblClckAction1)},
                                           DefaultsBoundCase{"DblClckAction2", 0, 7, OPTION(DblClckAction2)},
                                           DefaultsBoundCase{"DefaultACM", 0, 5, OPTION(DefaultACM)},
                                           DefaultsBoundCase{"LogonNameFormat", 0, 2, OPTION(LogonNameFormat)},
                                           DefaultsBoundCase{"TopBarMode", 0, 2, OPTION(TopBarMode)}));

} // namespace
} // namespace sv
