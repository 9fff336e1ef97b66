/*
 * Checks how names in angle brackets are replaced by an entry's login, password and field values.
 * The fixture holds an entry with a login, a password and two fields; a table covers plain
 * expansions, and separate tests cover precedence, typed layouts and addresses.
 */
#include "core/entrytexts/Placeholders.h"

#include "core/model/Info2Items.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

class Placeholders : public ::testing::Test
{
protected:
    // Binds entry to an item owned by items, so items has to be declared before entry.
    Placeholders() : entry(*items.Add())
    {
        entry.SetLogin("anna");
        entry.SetPass("pa ss");
        AddField("Host", "db.test");
        AddField("Port", "5432");
    }

    void AddField(const QString& name, const QString& value)
    {
        TPswField* field = entry.GetFields().Add();
        field->Name = name;
        field->SetValue(value);
    }

    TInfo2Items items;
    TInfo2Item& entry;
};

struct ExpandCase
{
    QString text;
    QString expected;
};

// Takes the parameter through WithParamInterface because the fixture already derives from Test.
class PlaceholderTexts : public Placeholders, public ::testing::WithParamInterface<ExpandCase>
{};

TEST_P(PlaceholderTexts, ExpandWithTheEntrysValues)
{
    EXPECT_EQ(ExpandPlaceholders(GetParam().text, entry), GetParam().expected);
}

// Names match in any case. Unknown names and unclosed brackets stay as they are, and in "<<USER>>"
// only the inner pair is replaced.
INSTANTIATE_TEST_SUITE_P(Texts, PlaceholderTexts,
                         ::testing::Values(ExpandCase{"", ""},
                                           ExpandCase{"no placeholders <here>", "no placeholders <here>"},
                                           ExpandCase{"-u <USER> -p <pass>", "-u anna -p pa ss"},
                                           ExpandCase{"<user><User><USER>", "annaannaanna"},
                                           ExpandCase{"ssh://<host>:<PORT>/", "ssh://db.test:5432/"},
                                           ExpandCase{"<<USER>>", "<anna>"}, ExpandCase{"<USER", "<USER"},
                                           ExpandCase{"tail <", "tail <"}));

// The text is passed over once: the login "<PASS>" goes in literally, whatever the password is.
TEST_F(Placeholders, InsertedValuesAreNotExpandedAgain)
{
    entry.SetLogin("<PASS>");
    AddField("Note", "<USER>");
    EXPECT_EQ(ExpandPlaceholders("<USER>|<Note>", entry), "<PASS>|<USER>");
}

TEST_F(Placeholders, UserAndPasswordComeBeforeFieldsOfTheSameName)
{
    AddField("User", "field user");
    EXPECT_EQ(ExpandPlaceholders("<user>", entry), "anna");
}

TEST_F(Placeholders, TypedLayoutFieldsAreExpanded)
{
    TInfo2Item& card = *items.Add();
    card.SetInfoClass(icCreditCard);
    card.GetFields().GetField("IDS_CardNumber").SetValue("4111");
    EXPECT_EQ(ExpandPlaceholders("n=<ids_cardnumber>", card), "n=4111");
}

// A text that isn't empty takes the place of the entry's own address.
TEST_F(Placeholders, AnEmptyAddressTextExpandsTheEntrysAddress)
{
    entry.SetURL("https://x/?u=<user>&h=<Host>");
    EXPECT_EQ(ExpandURLPlaceholders(entry, ""), "https://x/?u=anna&h=db.test");
    EXPECT_EQ(ExpandURLPlaceholders(entry, "https://y/<USER>"), "https://y/anna");
    entry.SetURL("");
    EXPECT_EQ(ExpandURLPlaceholders(entry, ""), "");
}

} // namespace
} // namespace sv
