/*
 * Exercises FindTextItems and ReplaceInItem, which search and replace text in the items of a
 * password database. The fixture holds one in-memory database and one set of options; a test adds
 * items, narrows the options and compares the titles found or the fields left after a replace. The
 * tests of a second password also use the shared store behind UnlockedKeys(): while the key is in
 * it a guarded password can be read, and clearing the store locks it again. The parameterized
 * tests at the end check when a replace leaves a version in the history.
 */
#include "view/search/TextReplace.h"

#include "core/crypto/KeyDerivation.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "core/model/UnlockedKeys.h"
#include "tests/support/ModelItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sv::test {
namespace {

// The base from which a test switches on just the kinds it wants to check. Used as it stands, it
// finds nothing, even in an entry that has the text in four fields.
constexpr TReplaceFields kNoFields{false, false, false, false, false, false};

// Turns items into their titles in the order given, so a failed comparison prints names instead of
// pointers.
std::vector<std::string> Titles(const std::vector<TInfo2Item*>& items)
{
    std::vector<std::string> titles;
    for (const TInfo2Item* item : items)
        titles.push_back(item->ID.toStdString());
    return titles;
}

class TextReplaceTest : public ::testing::Test
{
protected:
    // The key store outlives the fixture. A key left in it would still be there for the next test,
    // where a locked entry might then be readable.
    ~TextReplaceTest() override { UnlockedKeys().Clear(); }

    TInfo2Item* Entry(const char* title, TInfoClass type = icPassword)
    {
        return AddEntry(m_database.Passwords(), QString::fromUtf8(title), type);
    }
    std::vector<std::string> Found(const QString& text) const
    {
        // The options are read at each call, so a test can change m_options between two searches
        // of the same items.
        return Titles(FindTextItems(m_database.Passwords(), text, m_options));
    }
    static TPswField& AddField(TInfo2Item& item, const char* name, const char* value)
    {
        TPswField& field = *item.OwnFields().Add();
        field.Name = QString::fromUtf8(name);
        field.SetValue(QString::fromUtf8(value));
        return field;
    }

    TPassFile m_database;
    // The tests lean on the defaults: case is matched, subfolders are searched, own fields count
    // and expired entries are listed. They set only what differs.
    TReplaceOptions m_options;
};

TEST_F(TextReplaceTest, MatchCaseDecidesWhatIsFoundAndReplaced)
{
    Entry("Mail");
    Entry("MAIL box");
    Entry("mail");
    Entry("Bank");
    EXPECT_EQ(Found(QStringLiteral("mail")), (std::vector<std::string>{"mail"}));

    m_options.MatchCase = false;
    // Searches as Found does, but keeps the item pointers, because the replace works on the items
    // themselves.
    const std::vector<TInfo2Item*> found = FindTextItems(m_database.Passwords(), QStringLiteral("mail"), m_options);
    ASSERT_EQ(Titles(found), (std::vector<std::string>{"Mail", "MAIL box", "mail"}));
    for (TInfo2Item* item : found)
        EXPECT_EQ(
            ReplaceInItem(*item, QStringLiteral("mail"), QStringLiteral("post"), m_options, QStringLiteral("bob")),
            TReplaceResult::Changed);
    // Only the matched part changes, and the new text goes in as typed, whatever the case of the
    // old: "MAIL box" becomes "post box".
    EXPECT_EQ(Titles(found), (std::vector<std::string>{"post", "post box", "post"}));
    // The last argument of ReplaceInItem ends up as the author of a changed item.
    EXPECT_EQ(found[0]->Author, QStringLiteral("bob"));
}

TEST_F(TextReplaceTest, SubFoldersReplaceTheFolderTestWithTheirContents)
{
    TInfo2Item* folder = AddFolder(m_database.Passwords(), QStringLiteral("Mail folder"));
    AddEntry(folder->SubItems(), QStringLiteral("Mail inside"));
    Entry("Mail outside");

    // "Mail folder" has the text in its own title but is not listed while subfolders are on: only
    // its contents are tested. With them off it is the other way round, and "Mail inside" is not
    // reached.
    EXPECT_EQ(Found(QStringLiteral("Mail")), (std::vector<std::string>{"Mail inside", "Mail outside"}));
    m_options.SubGroups = false;
    EXPECT_EQ(Found(QStringLiteral("Mail")), (std::vector<std::string>{"Mail folder", "Mail outside"}));
}

TEST_F(TextReplaceTest, FieldNamesCountOnlyForPasswordAndCustomEntries)
{
    AddField(*Entry("Login"), "PIN", "1234");
    AddField(*Entry("Template", icCustom), "PIN", "1234");
    AddField(*Entry("Card", icCreditCard), "PIN", "1234");
    AddField(*Entry("Card with value", icCreditCard), "Code", "PI 77");

    // "Card" has the text only in the field name "PIN", which does not count for a credit card.
    // "Card with value" is of the same class but matches through its value "PI 77".
    EXPECT_EQ(Found(QStringLiteral("PI")), (std::vector<std::string>{"Login", "Template", "Card with value"}));
    // This one option covers names and values alike, so all three hits go.
    m_options.Fields.CustomFields = false;
    EXPECT_TRUE(Found(QStringLiteral("PI")).empty());
}

TEST_F(TextReplaceTest, TheFieldKindsAreTestedOnlyWhenChosen)
{
    TInfo2Item* entry = Entry("Entry");
    entry->SetLogin(QStringLiteral("alice"));
    entry->SetPass(QStringLiteral("alice-pass"));
    entry->SetURL(QStringLiteral("https://alice.example"));
    entry->SetComment(QStringLiteral("alice's"));
    m_options.Fields = kNoFields;
    EXPECT_TRUE(Found(QStringLiteral("alice")).empty());
    // Each round switches on one flag through a member pointer. The title "Entry" does not hold
    // the text, so the single hit must come from that one field.
    for (bool TReplaceFields::*kind :
         {&TReplaceFields::UserName, &TReplaceFields::Password, &TReplaceFields::URL, &TReplaceFields::Comments}) {
        m_options.Fields = kNoFields;
        m_options.Fields.*kind = true;
        EXPECT_EQ(Found(QStringLiteral("alice")).size(), 1u);
    }
    m_options.Fields = kNoFields;
    m_options.Fields.URL = true;
    // The text stands in four fields and only the URL is chosen, which shows that a replace obeys
    // the same field options as a search.
    ReplaceInItem(*entry, QStringLiteral("alice"), QStringLiteral("carol"), m_options, {});
    EXPECT_EQ(entry->GetURL(), QStringLiteral("https://carol.example"));
    EXPECT_EQ(entry->GetLogin(), QStringLiteral("alice")) << "a kind not chosen stays";
    EXPECT_EQ(entry->GetPass(), QStringLiteral("alice-pass"));
}

TEST_F(TextReplaceTest, ALockedSecondPasswordKeepsThePasswordAndProtectedValues)
{
    const TSecondPasswordHash second = HashSecondPassword(u"second");
    // The key stays in the store while the entry is guarded and its stored texts are noted; the
    // Clear below is what locks the entry.
    UnlockedKeys().Add(second.Hash, second.Key);
    TInfo2Item* guarded = Entry("Secret notes");
    guarded->SetPass(QStringLiteral("Secret pass"));
    AddField(*guarded, "Extra", "Secret value");
    ASSERT_TRUE(guarded->ModifySecondKey(second.Hash, second.Key));
    // The stored forms are compared later, not the readable ones: GetPass gives an empty text
    // while the entry is locked and could not show that nothing changed.
    const QString storedPass = guarded->Pass;
    // The field just added is taken as the last one, whatever the entry had before it.
    const QString storedValue = guarded->OwnFields()[guarded->OwnFields().Count() - 1]->Value;
    UnlockedKeys().Clear();

    m_options.Fields = kNoFields;
    m_options.Fields.Password = true;
    m_options.Fields.CustomFields = true;
    EXPECT_TRUE(Found(QStringLiteral("pass")).empty()) << "a locked password is never read";
    EXPECT_TRUE(Found(QStringLiteral("value")).empty());

    m_options.Fields = kNoFields;
    m_options.Fields.Description = true;
    EXPECT_EQ(Found(QStringLiteral("Secret")), std::vector<std::string>{"Secret notes"});
    m_options.Fields.Password = true;
    m_options.Fields.CustomFields = true;
    // The title can be changed, so the result is Changed although the password and the own fields
    // were chosen too. The locked parts are passed over and do not make the whole replace fail.
    EXPECT_EQ(ReplaceInItem(*guarded, QStringLiteral("Secret"), QStringLiteral("Open"), m_options, {}),
              TReplaceResult::Changed);
    EXPECT_EQ(guarded->ID, QStringLiteral("Open notes"));
    EXPECT_EQ(guarded->Pass, storedPass);
    EXPECT_EQ(guarded->OwnFields()[guarded->OwnFields().Count() - 1]->Value, storedValue);

    // With the key back, the old password must come out whole: the replace has neither altered it
    // nor broken its protection.
    UnlockedKeys().Add(second.Hash, second.Key);
    EXPECT_EQ(guarded->GetPass(), QStringLiteral("Secret pass"));
}

TEST_F(TextReplaceTest, AnUnlockedPasswordIsReplacedAndStaysProtectedWithItsKey)
{
    const TSecondPasswordHash second = HashSecondPassword(u"second");
    UnlockedKeys().Add(second.Hash, second.Key);
    TInfo2Item* guarded = Entry("Guarded");
    guarded->SetPass(QStringLiteral("Secret pass"));
    ASSERT_TRUE(guarded->ModifySecondKey(second.Hash, second.Key));
    EXPECT_EQ(ReplaceInItem(*guarded, QStringLiteral("Secret"), QStringLiteral("Open"), m_options, {}),
              TReplaceResult::Changed);
    EXPECT_EQ(guarded->GetPass(), QStringLiteral("Open pass"));
    // Clearing the keys shows how the new password was stored. If the replace had written it back
    // without protection, GetPass would still return "Open pass" here.
    UnlockedKeys().Clear();
    EXPECT_EQ(guarded->GetPass(), QString()) << "still guarded by the second password";
}

TEST_F(TextReplaceTest, LinksAndEntriesWithoutTheModifyRightStayAsTheyAre)
{
    TInfo2Item* link = Entry("Mail link");
    link->IsLink = true;
    TInfo2Item* readOnly = Entry("Mail read only");
    readOnly->AccessDenyFlag = 2;
    EXPECT_EQ(Found(QStringLiteral("Mail")).size(), 2u) << "they are still listed";
    // Skipped is not the same as Unchanged: the text is there, but the item must not be altered.
    // No version may go into its history either.
    for (TInfo2Item* item : {link, readOnly}) {
        EXPECT_EQ(ReplaceInItem(*item, QStringLiteral("Mail"), QStringLiteral("Post"), m_options, {}),
                  TReplaceResult::Skipped);
        EXPECT_TRUE(item->ID.startsWith(QStringLiteral("Mail")));
        EXPECT_EQ(item->HistoryItems().Count(), 0);
    }
}

TEST_F(TextReplaceTest, ExpiredEntriesAreHiddenWhenTheOptionSaysSo)
{
    // The date is a day number that falls in 2009, so the entry has expired. "Mail new" gets no
    // date and stays listed.
    Entry("Mail old")->EDate = 40000;
    Entry("Mail new");
    EXPECT_EQ(Found(QStringLiteral("Mail")).size(), 2u);
    m_options.HideExpired = true;
    EXPECT_EQ(Found(QStringLiteral("Mail")), std::vector<std::string>{"Mail new"});
}

struct HistoryCase
{
    // As the cases below pair them, 1 keeps a version even if the database does not, 0 keeps none
    // even if it does, and 2 follows the database.
    int entryKeeps;
    bool databaseKeeps;
    int versions;
};

class ReplaceHistoryTest : public TextReplaceTest, public ::testing::WithParamInterface<HistoryCase>
{};

TEST_P(ReplaceHistoryTest, OneVersionWhereTheRulesSaySo)
{
    m_database.KeepHistory = GetParam().databaseKeeps;
    TInfo2Item* entry = Entry("Mail");
    entry->KeepHistory = GetParam().entryKeeps;
    ASSERT_EQ(ReplaceInItem(*entry, QStringLiteral("Mail"), QStringLiteral("Post"), m_options, {}),
              TReplaceResult::Changed);
    ASSERT_EQ(entry->HistoryItems().Count(), GetParam().versions);
    if (GetParam().versions > 0) {
        // The version holds the title from before the replace, while the entry itself now reads
        // "Post".
        EXPECT_EQ(entry->HistoryItems()[0]->ID, QStringLiteral("Mail"));
    }
    // The first replace left no "Mail" in the entry, so the same call now finds nothing to change
    // and must not add a second version.
    EXPECT_EQ(ReplaceInItem(*entry, QStringLiteral("Mail"), QStringLiteral("Post"), m_options, {}),
              TReplaceResult::Unchanged);
    EXPECT_EQ(entry->HistoryItems().Count(), GetParam().versions) << "an entry without the text is not touched";
}

INSTANTIATE_TEST_SUITE_P(Rules, ReplaceHistoryTest,
                         ::testing::Values(HistoryCase{1, false, 1}, HistoryCase{0, true, 0}, HistoryCase{2, true, 1},
                                           HistoryCase{2, false, 0}));

} // namespace
} // namespace sv::test
