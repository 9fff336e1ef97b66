/*
 * Exercises the policy container: which master passwords it accepts, which features and storage
 * locations it lets through, and what survives a save and reload. A refusal surfaces in two ways:
 * CheckPassword throws ESVBadRequest with the text, while CheckFeature hands the text to the
 * installed notifier and throws EAbort. The file tests write a container with SaveLocalPolicy;
 * LoadLocalPolicy then compares its token with the caller's and settles the state on which the
 * feature and location answers depend.
 */
#include "services/policy/PolicyContainer.h"

#include "core/common/Exceptions.h"

#include "tests/support/ScopedInstall.h"
#include "tests/support/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

namespace sv {
namespace {

const QString kBreak = "\r\n";
const QString kNotMeet = "The password you entered does not comply with the Master Password Policy. Please choose "
                         "another password that meets the following criteria:";
const QString kAllGroups = "  - Lowercase letters (a-z)\r\n  - UPPERCASE letters (A-Z)\r\n  - Numerals (0-9)\r\n"
                           "  - Special symbols (&, !, #, ...)";

// One password with the two group settings that judge it. Length and the required number of groups
// stay at the container's defaults, 8 and 3 by the expected texts.
struct TPasswordCase
{
    const char* Label;
    const char16_t* Password;
    // Bit mask of character groups: 15 selects four of them, 3 the lowercase and uppercase ones.
    quint32 SelectedGroups;
    // True asks for a minimum number of the selected groups, false for the presence of each one.
    bool IncludeAtLeast;
    QString Broken; // empty: the password complies
};

class CheckPassword : public ::testing::TestWithParam<TPasswordCase>
{};

// The thrown message must be the heading followed by the broken rules, joined by line breaks.
// Comparing the whole text catches a missing rule, an extra one and a changed order alike.
TEST_P(CheckPassword, ListsEveryBrokenRule)
{
    TPolicyContainer policy;
    policy.MasterPassword.SelectedGroups = GetParam().SelectedGroups;
    policy.MasterPassword.IncludeAtLeast = GetParam().IncludeAtLeast;
    const QString password = QString::fromUtf16(GetParam().Password);
    if (GetParam().Broken.isEmpty()) {
        EXPECT_NO_THROW(policy.CheckPassword(password));
        return;
    }
    try {
        policy.CheckPassword(password);
        FAIL() << "the password passed";
    } catch (const ESVBadRequest& error) {
        EXPECT_EQ(error.Message(), kNotMeet + kBreak + GetParam().Broken);
    }
}

// Failing passwords other than abc break a single rule. abcdefgh has 8 characters but one group;
// aB1! covers four groups with 4 characters; the eight accented letters meet the length yet belong
// to no group; four letters and four blanks still make one group. abc breaks two rules and so
// fixes their order, length before groups. The labels become test names, for which GoogleTest
// accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    InitialRules, CheckPassword,
    ::testing::Values(
        TPasswordCase{"eight_lower_case", u"abcdefgh", 15, true,
                      "- it includes at least 3 of the following 4 groups of characters:" + kBreak + kAllGroups},
        TPasswordCase{"three_groups", u"abcdABC1", 15, true, {}},
        TPasswordCase{"four_characters_of_each_group", u"aB1!", 15, true, "- it contains at least 8 symbols;"},
        TPasswordCase{"accented_letters_count_in_no_group", u"\u00e9\u00e8\u00ea\u00eb\u00e0\u00e2\u00e4\u00f6", 15,
                      true, "- it includes at least 3 of the following 4 groups of characters:" + kBreak + kAllGroups},
        TPasswordCase{"blanks_count_in_no_group", u"abcd    ", 15, true,
                      "- it includes at least 3 of the following 4 groups of characters:" + kBreak + kAllGroups},
        TPasswordCase{"all_selected_groups_present", u"abcdEFGH", 3, false, {}},
        TPasswordCase{"all_selected_groups_missing", u"1234!!!!", 3, false,
                      "- it includes the following groups of characters:" + kBreak +
                          "  - Lowercase letters (a-z)\r\n  - UPPERCASE letters (A-Z)"},
        TPasswordCase{"short_and_simple", u"abc", 15, true,
                      "- it contains at least 8 symbols;" + kBreak +
                          "- it includes at least 3 of the following 4 groups of characters:" + kBreak + kAllGroups}),
    [](const auto& info) { return std::string(info.param.Label); });

// A database's master-password history as the policy sees it.
struct TFakeHistory : IMasterPasswordHistory
{
    QStringList Passwords;
    std::optional<TDateTime> Changed;

    bool ContainsPassword(QStringView password) const override { return Passwords.contains(password.toString()); }
    std::optional<TDateTime> LastChange() const override { return Changed; }
};

struct TRecordingNotifier : IPolicyNotifier
{
    void ShowPolicyRefusal(const QString& title, const QString& text) override
    {
        Titles.append(title);
        Texts.append(text);
    }
    QStringList Titles;
    QStringList Texts;
    // Members are initialised in this order, so both lists exist before the notifier is
    // registered, and this member is destroyed before them.
    test::TScopedInstall<IPolicyNotifier> Registration{SetPolicyNotifier, this};
};

// Current local time as a TDateTime, which counts in days: Now() - 0.25 is six hours ago.
TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

// abcdABC1 meets the length and group rules, so the history rule is the one left to refuse it. The
// 12 in the message is the container's default for History.
TEST(PolicyContainer, ARecentlyUsedPasswordIsRefused)
{
    TPolicyContainer policy;
    TFakeHistory history;
    history.Passwords = {"abcdABC1"};
    try {
        policy.CheckPassword(u"abcdABC1", &history);
        FAIL() << "the password passed";
    } catch (const ESVBadRequest& error) {
        EXPECT_EQ(error.Message(),
                  kNotMeet + kBreak + "- it must not be identical to 12 recently used master passwords;");
    }
    // Zero switches the rule off, although the password is still in the list.
    policy.MasterPassword.History = 0;
    EXPECT_NO_THROW(policy.CheckPassword(u"abcdABC1", &history));
}

TEST(PolicyContainer, CheckFeatureShowsTheRefusalAndAbortsSilently)
{
    TRecordingNotifier notifier;
    TPolicyContainer policy;
    EXPECT_THROW(policy.CheckFeature(kFeatureSetMasterPassword, {u"short"}), EAbort);
    ASSERT_EQ(notifier.Texts.size(), 1);
    EXPECT_EQ(notifier.Titles[0], "Sentrova Vault - Local Policy");
    EXPECT_TRUE(notifier.Texts[0].startsWith(kNotMeet));
    EXPECT_NO_THROW(policy.CheckFeature(kFeatureSetMasterPassword, {u"abcdABC1"}));
    EXPECT_NO_THROW(policy.CheckFeature(0x99999));
}

// Two opposite limits on one date. A recent change blocks altering the sign-in but not using the
// password; an old one blocks using the password but not altering the sign-in, which leaves the
// user a way out once it has expired.
TEST(PolicyContainer, MasterPasswordAgeRules)
{
    TRecordingNotifier notifier;
    TPolicyContainer policy;
    TFakeHistory history;

    // Six hours old: the minimum age has not passed, and the time left is reported in whole days,
    // here 1.
    history.Changed = Now() - 0.25;
    EXPECT_THROW(policy.CheckFeature(kFeatureChangeSignIn, {{}, &history}), EAbort);
    EXPECT_EQ(notifier.Texts.last(), "You will be able to change the authentication settings in 1 day(s).");
    EXPECT_NO_THROW(policy.CheckFeature(kFeatureUseMasterPassword, {{}, &history}));

    history.Changed = Now() - 61;
    EXPECT_THROW(policy.CheckFeature(kFeatureUseMasterPassword, {{}, &history}), EAbort);
    EXPECT_EQ(notifier.Texts.last(),
              "Your master password has expired. Please change the master password in the next dialog box.");
    EXPECT_NO_THROW(policy.CheckFeature(kFeatureChangeSignIn, {{}, &history}));

    history.Changed.reset();
    EXPECT_NO_THROW(policy.CheckFeature(kFeatureUseMasterPassword, {{}, &history})) << "an empty history never expires";
    EXPECT_NO_THROW(policy.CheckFeature(kFeatureChangeSignIn, {{}, &history}));
}

// The last two tokens differ in letter case alone, so a comparison that ignored case would fail
// here.
TEST(PolicyContainer, TokensCompareExactly)
{
    TPolicyContainer policy;
    EXPECT_TRUE(policy.CheckToken(""));
    policy.Token = "S-1-5-21-ABC";
    EXPECT_TRUE(policy.CheckToken("S-1-5-21-ABC"));
    EXPECT_FALSE(policy.CheckToken("s-1-5-21-abc"));
}

class LocalPolicy : public ::testing::Test
{
protected:
    static void BindTo(TPolicyContainer& policy, const QString& token)
    {
        policy.Token = token;
        policy.AllowedLocations.local = true;
    }

    test::TempDir dir;
    // Computed from dir, so it has to be declared after it.
    QString fileName = LocalPolicyFileName(dir.Path());
};

// Zero and false must be stored like other values: if the writer left out MinLength 0 as empty,
// the reload would bring back the default of 8.
TEST_F(LocalPolicy, RulesSurviveASaveAndReloadDefaultsIncluded)
{
    TPolicyContainer policy;
    policy.MasterPassword.History = 24;
    policy.MasterPassword.MaxAge = 42;
    policy.MasterPassword.MinLength = 0;
    policy.MasterPassword.MeetCompexity = false;
    policy.OptionsPolicy.DefDomain = "corp";
    policy.OptionsPolicy.UseAddOnPassword = 2;
    policy.TimeStamp = 45293.5;
    SaveLocalPolicy(policy, fileName);
    EXPECT_TRUE(fileName.endsWith("/Data/default.localpolicy"));

    TPolicyContainer loaded;
    ASSERT_TRUE(loaded.LoadFromFile(fileName));
    EXPECT_EQ(loaded.MasterPassword.History, 24);
    EXPECT_EQ(loaded.MasterPassword.MaxAge, 42);
    EXPECT_EQ(loaded.MasterPassword.MinLength, 0);
    EXPECT_FALSE(loaded.MasterPassword.MeetCompexity);
    EXPECT_EQ(loaded.OptionsPolicy.DefDomain, "corp");
    EXPECT_EQ(loaded.OptionsPolicy.UseAddOnPassword, 0) << "not stored";
    EXPECT_EQ(loaded.TimeStamp, 45293.5);
}

// NoFile leaves features and locations unrestricted. The password rules do not depend on the
// state, so the container's defaults still refuse a password of five characters.
TEST_F(LocalPolicy, WithoutAFileEverythingPassesButTheMasterPasswordRules)
{
    TPolicyContainer policy;
    LoadLocalPolicy(policy, fileName, "me");
    EXPECT_EQ(policy.State, TPolicyState::NoFile);
    EXPECT_FALSE(policy.Active);
    EXPECT_NO_THROW(policy.CheckFeature(kFeatureExport));
    EXPECT_NO_THROW(policy.CheckFeature(kFeaturePrint));
    EXPECT_TRUE(policy.IsLocationAllowed(flLocal));
    EXPECT_EQ(policy.EnforcedOptions(), nullptr);
    EXPECT_THROW(policy.CheckPassword(u"short"), ESVBadRequest);
}

TEST_F(LocalPolicy, AFileBoundToThisUserBindsItsActionsAndLocations)
{
    TPolicyContainer written;
    BindTo(written, "me");
    written.MasterPassword.MinLength = 12;
    SaveLocalPolicy(written, fileName);

    TRecordingNotifier notifier;
    TPolicyContainer policy;
    LoadLocalPolicy(policy, fileName, "me");
    EXPECT_EQ(policy.State, TPolicyState::Enforced);
    EXPECT_EQ(policy.MasterPassword.MinLength, 12);
    // The written policy never touched its action rules, so by default they forbid the export and
    // permit copying and auto-complete.
    EXPECT_THROW(policy.CheckFeature(kFeatureExport), EAbort);
    EXPECT_EQ(notifier.Texts.last(), "This action is disabled by the local policy.");
    EXPECT_NO_THROW(policy.CheckFeature(kFeatureCopyToClipboard));
    EXPECT_NO_THROW(policy.CheckFeature(kFeatureAutoComplete));
    EXPECT_TRUE(policy.IsLocationAllowed(flLocal));
    EXPECT_FALSE(policy.IsLocationAllowed(flDropbox));
    EXPECT_TRUE(policy.IsLocationAllowed(flDIZServer));
    EXPECT_NE(policy.EnforcedOptions(), nullptr);
}

// Refused closes the local location even though the stored policy permits it, while the server
// location and the export stay open. A foreign token and unreadable content lead to the same
// state.
TEST_F(LocalPolicy, AForeignOrUnreadableFileRefusesLocalDatabasesAndStaysInPlace)
{
    TPolicyContainer written;
    BindTo(written, "someone else");
    SaveLocalPolicy(written, fileName);
    TPolicyContainer policy;
    LoadLocalPolicy(policy, fileName, "me");
    EXPECT_EQ(policy.State, TPolicyState::Refused);
    EXPECT_FALSE(policy.IsLocationAllowed(flLocal));
    EXPECT_TRUE(policy.IsLocationAllowed(flDIZServer));
    EXPECT_NO_THROW(policy.CheckFeature(kFeatureExport));

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("damaged");
    file.close();
    TPolicyContainer again;
    LoadLocalPolicy(again, fileName, "me");
    EXPECT_EQ(again.State, TPolicyState::Refused);
    EXPECT_FALSE(again.IsLocationAllowed(flLocal));
    EXPECT_TRUE(QFileInfo::exists(fileName)) << "never moved: the next start must refuse again";
}

class HostilePolicyCount : public LocalPolicy, public ::testing::WithParamInterface<quint32>
{};

// Takes a file that would be enforced for this user and changes just the four-byte little-endian
// count at offset 44, so the refusal can be put down to that count. The reader has to check it
// before deriving a key, since 0xFFFFFFFF rounds would hold up the load for a very long time.
TEST_P(HostilePolicyCount, AHeaderAskingForEndlessDerivationIsRefusedAtOnce)
{
    TPolicyContainer written;
    BindTo(written, "me");
    SaveLocalPolicy(written, fileName);
    QFile file(fileName);
    // ReadWrite keeps the existing content; in Qt, WriteOnly alone would truncate the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(44));
    std::uint8_t count[4];
    qToLittleEndian<quint32>(GetParam(), count);
    file.write(reinterpret_cast<const char*>(count), 4);
    file.close();

    TPolicyContainer read;
    EXPECT_FALSE(read.LoadFromFile(fileName));
    EXPECT_EQ(read.LoadError(), "Invalid file format.");
    TPolicyContainer policy;
    LoadLocalPolicy(policy, fileName, "me");
    EXPECT_EQ(policy.State, TPolicyState::Refused);
    EXPECT_FALSE(policy.IsLocationAllowed(flLocal));
    EXPECT_TRUE(policy.Token.isEmpty()) << "nothing taken from the file";
    EXPECT_EQ(policy.MasterPassword.MinLength, TPolicyContainer().MasterPassword.MinLength);
    EXPECT_TRUE(QFileInfo::exists(fileName)) << "kept: a damaged policy must go on refusing";
}

INSTANTIATE_TEST_SUITE_P(Counts, HostilePolicyCount,
                         ::testing::Values(0xFFFFFFFFu, 100000000u, kMaxSettingsIterations + 1));

// Without a token the state stays NoFile and the export passes, although the stored action rules
// would forbid it in a bound file. The password rules are taken over all the same, here a minimum
// length of 20.
TEST_F(LocalPolicy, AFileWithoutTokenBringsOnlyItsPasswordRules)
{
    TPolicyContainer written;
    written.MasterPassword.MinLength = 20;
    SaveLocalPolicy(written, fileName);

    TPolicyContainer policy;
    LoadLocalPolicy(policy, fileName, "me");
    EXPECT_EQ(policy.State, TPolicyState::NoFile);
    EXPECT_EQ(policy.MasterPassword.MinLength, 20);
    EXPECT_NO_THROW(policy.CheckFeature(kFeatureExport));
    EXPECT_TRUE(policy.IsLocationAllowed(flLocal));
}

// Values are set in several separate parts, so one forgotten by AssignTo would show up as a
// default in the target.
TEST_F(LocalPolicy, AssignCopiesEveryPart)
{
    TPolicyContainer source;
    BindTo(source, "me");
    source.Active = true;
    source.TimeStamp = 2;
    source.ActionPolicy.ExportEnabled = true;
    source.OptionsPolicy.ClipDel = 5;
    TPolicyContainer target;
    source.AssignTo(target);
    EXPECT_TRUE(target.Active);
    EXPECT_EQ(target.Token, "me");
    EXPECT_EQ(target.TimeStamp, 2);
    EXPECT_TRUE(target.AllowedLocations.local);
    EXPECT_TRUE(target.ActionPolicy.ExportEnabled);
    EXPECT_EQ(target.OptionsPolicy.ClipDel, 5);
}

} // namespace
} // namespace sv
