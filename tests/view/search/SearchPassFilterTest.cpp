/*
 * Checks the search by criteria: a test fills a fresh in-memory database, sets one or two criteria
 * and compares the titles that TSearchPassFilter returns. Criteria left at their defaults let
 * ordinary entries through, so a test sees the effect of just what it sets. Found compares titles
 * as a set, while the folder test compares them as a list because order is its subject. The
 * unlocked keys live outside the fixture and would outlast a test, so the fixture's destructor
 * empties them.
 */
#include "view/search/SearchPassFilter.h"

#include "core/crypto/KeyDerivation.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "core/model/UnlockedKeys.h"
#include "tests/support/ModelItems.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sv {
namespace {

using test::AddEntry;
using test::AddFolder;

using TTitles = std::set<std::string>;

// A full hour in March 2025, local time.
TDateTime At(int day, int hour)
{
    return FromQDateTime(QDateTime(QDate(2025, 3, day), QTime(hour, 0)));
}

// Keeps the order and any repeats of the search result, unlike Found.
std::vector<std::string> TitlesOf(const std::vector<TInfo2Item*>& items)
{
    std::vector<std::string> titles;
    for (const TInfo2Item* item : items)
        titles.push_back(item->ID.toStdString());
    return titles;
}

class SearchPassFilterTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT leaves a test early, so no key reaches the next test.
    ~SearchPassFilterTest() override { UnlockedKeys().Clear(); }

    TTitles Found(const TSearchPassCriteria& criteria) const
    {
        const std::vector<std::string> titles = TitlesOf(TSearchPassFilter(criteria).Search(m_database.Passwords()));
        return {titles.begin(), titles.end()};
    }

    // Adds to the top list and returns the item so that the test can go on filling it.
    TInfo2Item* Entry(const char* title, TInfoClass type = icPassword)
    {
        return AddEntry(m_database.Passwords(), QString::fromUtf8(title), type);
    }

    TPassFile m_database;
};

struct TWildcardCase
{
    const char* Filter;
    TTitles Expected;
};

void PrintTo(const TWildcardCase& wildcardCase, std::ostream* os)
{
    *os << '"' << wildcardCase.Filter << '"';
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DescriptionFilter : public SearchPassFilterTest, public ::testing::WithParamInterface<TWildcardCase>
{};

TEST_P(DescriptionFilter, ContainsWithoutWildcardsAndMatchesWholeValueWithThem)
{
    // The titles differ in where "mail" stands and in case; the last two hold a "[" that nothing
    // closes.
    for (const char* title : {"Mail account", "my MAIL", "Mailbox", "Bank", "alpha [b", "xA[By"})
        Entry(title);
    TSearchPassCriteria criteria;
    criteria.Description = QString::fromUtf8(GetParam().Filter);
    EXPECT_EQ(Found(criteria), GetParam().Expected) << GetParam().Filter;
}

// "ailbo?" finds nothing because, with a wildcard, the whole title must fit and "Mailbox" has an
// "M" in front. "a[b" finds "xA[By" as contained text, but not "alpha [b", where a blank stands
// between the two parts.
INSTANTIATE_TEST_SUITE_P(
    Filters, DescriptionFilter,
    ::testing::Values(TWildcardCase{"mail", {"Mail account", "my MAIL", "Mailbox"}},
                      TWildcardCase{"*mail*", {"Mail account", "my MAIL", "Mailbox"}},
                      TWildcardCase{"mail*", {"Mail account", "Mailbox"}}, TWildcardCase{"*mail", {"my MAIL"}},
                      TWildcardCase{"?ailbox", {"Mailbox"}}, TWildcardCase{"mailbo", {"Mailbox"}},
                      TWildcardCase{"mailbo?", {"Mailbox"}}, TWildcardCase{"ailbo?", {}},
                      // An unclosed "[" is an ordinary character; without a wildcard it is never a set.
                      TWildcardCase{"a*[b", {"alpha [b"}}, TWildcardCase{"a[b", {"xA[By"}},
                      TWildcardCase{"[ab]*", {"alpha [b", "Bank"}},
                      TWildcardCase{"", {"Mail account", "my MAIL", "Mailbox", "Bank", "alpha [b", "xA[By"}}));

TEST_F(SearchPassFilterTest, EveryTextFilterReadsItsOwnValue)
{
    TInfo2Item* mail = Entry("Mail");
    mail->SetLogin(QStringLiteral("john"));
    mail->SetURL(QStringLiteral("https://mail.example.org"));
    mail->SetComment(QStringLiteral("work account"));
    mail->Tags = QStringLiteral("private,web");
    mail->Category = QStringLiteral("Internet");
    TInfo2Item* card = Entry("Card", icCreditCard);
    card->GetFields()[0]->SetValue(QStringLiteral("4111 2222"));
    // Holds none of the searched values, so a filter that was ignored would return this entry and
    // fail the check.
    Entry("Other");

    // Each call starts from fresh criteria, so no filter carries over to the next. The lambdas
    // passed in capture nothing, which lets them convert to the function pointer.
    const auto found = [this](void (*set)(TSearchPassCriteria&)) {
        TSearchPassCriteria criteria;
        set(criteria);
        return Found(criteria);
    };
    EXPECT_EQ(found([](TSearchPassCriteria& c) { c.UserName = "JOHN"; }), TTitles{"Mail"});
    EXPECT_EQ(found([](TSearchPassCriteria& c) { c.URL = "https://*.org"; }), TTitles{"Mail"});
    EXPECT_EQ(found([](TSearchPassCriteria& c) { c.Comments = "work"; }), TTitles{"Mail"});
    EXPECT_EQ(found([](TSearchPassCriteria& c) { c.Tags = "web"; }), TTitles{"Mail"});
    EXPECT_EQ(found([](TSearchPassCriteria& c) { c.Category = "INTER"; }), TTitles{"Mail"});
    EXPECT_EQ(found([](TSearchPassCriteria& c) { c.CustomFields = "4111*"; }), TTitles{"Card"});
    EXPECT_EQ(found([](TSearchPassCriteria& c) { c.CustomFields = "2222"; }), TTitles{"Card"});
}

TEST_F(SearchPassFilterTest, PasswordIsCaseSensitiveAndNeverFindsPasskeysOrLockedEntries)
{
    Entry("Plain")->SetPass(QStringLiteral("my Secret 1"));
    Entry("Lower")->SetPass(QStringLiteral("my secret 1"));
    TInfo2Item* passkey = Entry("Passkey", icPasskey);
    // The same word as the one searched for, so its absence from the results comes from the entry
    // type.
    passkey->SetPass(QStringLiteral("Secret"));
    const TSecondPasswordHash second = HashSecondPassword(u"second");
    UnlockedKeys().Add(second.Hash, second.Key);
    TInfo2Item* guarded = Entry("Guarded");
    guarded->SetPass(QStringLiteral("Secret too"));
    // From here on the entry needs the second key. It is found only while that key is among the
    // unlocked ones.
    ASSERT_TRUE(guarded->ModifySecondKey(second.Hash, second.Key));

    TSearchPassCriteria criteria;
    criteria.Password.Assign(QStringLiteral("Secret"));
    EXPECT_EQ(Found(criteria), (TTitles{"Plain", "Guarded"}));
    // Same criteria and same entries; only the key is gone, and "Guarded" drops out with it.
    UnlockedKeys().Clear();
    EXPECT_EQ(Found(criteria), TTitles{"Plain"});
    // A wildcard in the password is an ordinary character.
    criteria.Password.Assign(QStringLiteral("Sec*"));
    EXPECT_EQ(Found(criteria), TTitles{});
}

TEST_F(SearchPassFilterTest, DatesCompareWithTheTimeOfDay)
{
    Entry("Morning")->AssignCDate(At(5, 9));
    Entry("Afternoon")->AssignCDate(At(5, 15));
    Entry("Next day")->AssignCDate(At(6, 9));
    TInfo2Item* expiring = Entry("Expiring");
    expiring->AssignCDate(At(5, 13));
    expiring->EDate = At(10, 12);

    TSearchPassCriteria before;
    // "Expiring" changed at 13:00 on the same day and stays out, so the hour counts and not just
    // the date.
    before.ModifiedBefore = At(5, 12);
    EXPECT_EQ(Found(before), TTitles{"Morning"});
    TSearchPassCriteria after;
    // Exactly the time of "Afternoon", which is found: the lower bound is inclusive.
    after.ModifiedAfter = At(5, 15);
    EXPECT_EQ(Found(after), (TTitles{"Afternoon", "Next day"}));
    TSearchPassCriteria expiry;
    // Both bounds name the same moment, so the entry is found only if both are inclusive. The
    // other entries keep their default expiry and stay out.
    expiry.ExpiredAfter = At(10, 12);
    expiry.ExpiredBefore = At(10, 12);
    EXPECT_EQ(Found(expiry), TTitles{"Expiring"});
}

TEST_F(SearchPassFilterTest, AttachmentsMustExceedTheKilobytesOnTheStoredSize)
{
    test::AttachRandomBytes(*Entry("Big"), 3000);
    test::AttachRandomBytes(*Entry("Small"), 10);
    Entry("None");
    TSearchPassCriteria criteria;
    // Zero is a real limit, not "no filter": an entry without attachments is not larger than 0 and
    // drops out.
    criteria.AttachmentsLargerThan = 0;
    EXPECT_EQ(Found(criteria), (TTitles{"Big", "Small"}));
    criteria.AttachmentsLargerThan = 2;
    EXPECT_EQ(Found(criteria), TTitles{"Big"});
    // "Big" passes at 2 and fails at 3, so its stored size lies above two kilobytes but not above
    // three.
    criteria.AttachmentsLargerThan = 3;
    EXPECT_EQ(Found(criteria), TTitles{});
}

TEST_F(SearchPassFilterTest, ImportanceTypesAndHistoryNarrowTheResult)
{
    Entry("High")->Importance = 0;
    Entry("Low", icCreditCard)->Importance = 2;
    TInfo2Item* kept = Entry("Kept");
    kept->HistoryItems().Add();

    TSearchPassCriteria high;
    // The criterion is one higher than the stored value: 1 finds importance 0, and 3 finds
    // importance 2.
    high.Importance = 1;
    EXPECT_EQ(Found(high), TTitles{"High"});
    TSearchPassCriteria low;
    low.Importance = 3;
    EXPECT_EQ(Found(low), TTitles{"Low"});
    TSearchPassCriteria cards;
    // All types are on by default, so they are cleared before the one wanted is set.
    cards.Types.fill(false);
    cards.Types[icCreditCard] = true;
    EXPECT_EQ(Found(cards), TTitles{"Low"});
    TSearchPassCriteria history;
    history.WithHistory = true;
    EXPECT_EQ(Found(history), TTitles{"Kept"});
}

TEST_F(SearchPassFilterTest, SubFoldersComeBeforeTheirFolderAndOnlyWhenAsked)
{
    // The tree is Bank holding Card and Old, Old holding "Old card", and Mail beside Bank.
    TInfo2Item* bank = AddFolder(m_database.Passwords(), QStringLiteral("Bank"));
    AddEntry(bank->SubItems(), QStringLiteral("Card"));
    TInfo2Item* old = AddFolder(bank->SubItems(), QStringLiteral("Old"));
    AddEntry(old->SubItems(), QStringLiteral("Old card"));
    Entry("Mail");

    TSearchPassCriteria criteria;
    // Folders are results too. The walk enters Bank first, giving Card, then "Old card" before
    // Old, and only then Bank itself, followed by Mail.
    EXPECT_EQ(TitlesOf(TSearchPassFilter(criteria).Search(m_database.Passwords())),
              (std::vector<std::string>{"Card", "Old card", "Old", "Bank", "Mail"}));
    criteria.IncludeSubGroups = false;
    EXPECT_EQ(TitlesOf(TSearchPassFilter(criteria).Search(m_database.Passwords())),
              (std::vector<std::string>{"Bank", "Mail"}));
    // The search starts at the list it is given, so a subfolder's list works as the root.
    EXPECT_EQ(TitlesOf(TSearchPassFilter(criteria).Search(bank->SubItems())),
              (std::vector<std::string>{"Card", "Old"}));
}

} // namespace
} // namespace sv
