/*
 * Checks the password policy at two levels: PasswordPolicyFailure returns the text of a broken
 * rule or an empty string, and CheckPasswordPolicy turns such a failure into a question or a
 * silent refusal. The table covers length and character groups with the dictionary switched off.
 * The fixture below it adds a fake dictionary of one word and recorded message boxes.
 */
#include "databases/core/saving/PasswordPolicy.h"

#include "core/model/PassFile.h"

#include "tests/services/support/FakePasswordTools.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedInstall.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct PolicyCase
{
    const char* name;
    // A set of bits: 1 for lowercase, 2 for uppercase, 4 for numerals and 8 for symbols, so 15
    // selects all four.
    int selectedGroups;
    // When true, minGroups of any groups are enough and the selection does not bind: "Abcdefg1"
    // has three groups and passes although 8 selects symbols. When false, each selected group is
    // required.
    bool includeAtLeast;
    int minGroups;
    const char* password;
    const char* failure; // empty: complies
};

class PasswordPolicyTable : public ::testing::TestWithParam<PolicyCase>
{};

TEST_P(PasswordPolicyTable, ReportsOnlyTheFirstRuleBroken)
{
    const PolicyCase& c = GetParam();
    TPassFile database;
    // Switched off so that length and groups alone decide the result.
    database.DictionaryCheck = false;
    database.PolicyForce = true;
    database.PolicyMinLength = 8;
    database.PolicySelectedGroups = c.selectedGroups;
    database.PolicyIncludeAtLeast = c.includeAtLeast;
    database.PolicyMinGroups = c.minGroups;
    EXPECT_EQ(PasswordPolicyFailure(database, QString::fromUtf8(c.password)), QString::fromUtf8(c.failure));
}

constexpr const char* kDoesNotComply =
    "The password does not comply with the Password Policy. Please make sure it includes at least ";
// The table keeps pointers from c_str(), so these strings must live as long as the tests do.
const std::string kDigitsOnly =
    std::string(kDoesNotComply) + "1 of the following 1 groups of characters:\n - Numerals (1, 2, 3, ...)";
const std::string kTooShort =
    "The password does not comply with the Password Policy. The password entered is too short. "
    "Please use at least 8 characters.";

// Passwords here reach the minimum of 8 exactly, apart from the short one: the emoji gives 2 units
// and its letters 6, and the accents row has 4 letters and 4 blanks. The emoji literal is split
// because the letters a to f would otherwise be read as part of the hex escape before them.
INSTANTIATE_TEST_SUITE_P(
    Policies, PasswordPolicyTable,
    ::testing::Values(
        PolicyCase{"LowerOnlyMissesDigits", 1 | 4, false, 0, "abcdefgh", kDigitsOnly.c_str()},
        PolicyCase{"LowerAndDigitsPass", 1 | 4, false, 0, "abcd1234", ""},
        PolicyCase{"AtLeastThreeOfAnySelection", 8, true, 3, "Abcdefg1", ""},
        PolicyCase{"ShortReportsOnlyTheLength", 15, false, 0, "aB1!", kTooShort.c_str()},
        // Length counts UTF-16 units: one emoji is two.
        PolicyCase{"LengthInUtf16Units", 0, false, 0,
                   "\xF0\x9F\x94\x91"
                   "abcdef",
                   ""},
        // Accented letters and blanks belong to no group.
        PolicyCase{"AccentsCountForNoGroup", 1, false, 0, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9    ",
                   "The password does not comply with the Password Policy. Please make sure it includes at least 1 "
                   "of the following 1 groups of characters:\n - Lowercase letters (a, b, c, ...)"},
        PolicyCase{"EveryMissingSelectedGroupIsListed", 15, false, 0, "abcdefgh",
                   "The password does not comply with the Password Policy. Please make sure it includes at least 3 "
                   "of the following 3 groups of characters:\n - UPPERCASE letters (A, B, C, ...)\n - Numerals (1, "
                   "2, 3, ...)\n - Special symbols (&, !, #, ...)"},
        PolicyCase{"SymbolRangesAtTheirEdges", 8, false, 0, "abcdefg~", ""}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

class PasswordPolicyCheck : public ::testing::Test
{
protected:
    PasswordPolicyCheck()
    {
        auto tools = std::make_unique<test::FakePasswordTools>();
        tools->Dictionary = {"dragon"};
        m_toolsInstall.emplace(SetPasswordTools, std::move(tools));
        // Low enough for the 6 letters of "dragon", so the dictionary is what makes that password
        // fail.
        database.PolicyMinLength = 4;
    }

    TPassFile database;
    test::TRecordingMessageBoxes boxes;

private:
    std::optional<test::TScopedInstall<IPasswordTools>> m_toolsInstall;
};

TEST_F(PasswordPolicyCheck, ADictionaryWordIsReportedEvenWhenThePolicyIsNotEnforced)
{
    database.PolicyForce = false;
    // The word is found inside a longer password and regardless of case, and the message quotes it
    // as the dictionary spells it.
    EXPECT_TRUE(PasswordPolicyFailure(database, "xxDRAGONxx").contains("\"dragon\""));
    database.DictionaryCheck = false;
    EXPECT_TRUE(PasswordPolicyFailure(database, "xxDRAGONxx").isEmpty());
}

TEST_F(PasswordPolicyCheck, AskingOffersTheExemptionAndReadsItBack)
{
    bool exempt = false;
    // Accepts the question with the check box ticked; the tick comes back through exempt.
    boxes.Answer(true, true);
    EXPECT_TRUE(CheckPasswordPolicy(database, "dragon", false, exempt, false));
    EXPECT_TRUE(exempt);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Caption, "Passwords Policy Warning");
    EXPECT_TRUE(boxes.Shown()[0].Text.endsWith("\n\nAre you sure you want to continue?"));
    EXPECT_EQ(boxes.Shown()[0].CheckBoxText, "Ignore password policies for this entry");

    boxes.Answer(false);
    // With true as the third argument the box offers no exemption. exempt is still true from the
    // first call, and the question is asked all the same.
    EXPECT_FALSE(CheckPasswordPolicy(database, "dragon", true, exempt, false));
    EXPECT_TRUE(boxes.Shown()[1].CheckBoxText.isEmpty());
}

TEST_F(PasswordPolicyCheck, ASilentCheckRefusesWithoutAsking)
{
    bool exempt = false;
    EXPECT_FALSE(CheckPasswordPolicy(database, "dragon", false, exempt, true));
    // This password holds no dictionary word and is long enough, so a silent check can still
    // succeed.
    EXPECT_TRUE(CheckPasswordPolicy(database, "Tr0ub4dor&3", false, exempt, true));
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
} // namespace sv
