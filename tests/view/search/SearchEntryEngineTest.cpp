/*
 * Runs query strings against one small in-memory database and compares the titles of the matching
 * entries with an expected set. The table cases go through Matches, which parses the query into
 * one engine and asks it about the items of the top list in turn. The later tests look closer: at
 * size bounds, at the parsed terms and at the reading of date texts. The default locale is shared
 * by the whole process, so the table sets the C locale first, and the date test, which needs a
 * German one, puts C back at its end.
 */
#include "view/search/SearchEntryEngine.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "tests/support/ModelItems.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sv {
namespace {

// Gives the start of that day in local time. One day is 1.0, so adding 0.5 means noon.
TDateTime Day(int year, int month, int day)
{
    return FromQDateTime(QDate(year, month, day).startOfDay());
}

// A small database that holds every kind of text, date and size the query engine looks at.
class SearchDatabase
{
public:
    SearchDatabase()
    {
        TInfo2Item* mail = Add("Mail account", icPassword);
        mail->SetLogin("john");
        mail->SetURL("https://mail.example.org");
        mail->SetComment("work mail");
        // Noon puts this entry exactly on the upper bound of the range query ending "2025-03-05
        // 12:00", and after the plain bound 2025-03-05.
        mail->AssignCDate(Day(2025, 3, 5) + 0.5);
        // The unset date has to be written out: entries left at their default expiry are found by
        // "edate:>2030-01-01".
        mail->EDate = 0;

        TInfo2Item* bank = Add("Bank", icECCard);
        bank->Category = "Finance";
        bank->AssignCDate(Day(2025, 3, 4));
        bank->EDate = Day(2025, 6, 1);

        TInfo2Item* card = Add("Travel card", icCreditCard);
        // The tag is the only place where this entry holds "bank", so "mail OR bank" finds it
        // through its tags.
        card->Tags = "holiday,bank";
        card->AssignCDate(Day(2025, 3, 6));
        card->EDate = kNoExpiry;
        // Random bytes hardly shrink when packed, which keeps the stored size above the 1000 that
        // the size queries use.
        test::AttachRandomBytes(*card, 3000);

        TInfo2Item* notes = Add("Notes", icInformation);
        notes->GetFields()[0]->SetValue("the old archive");
        notes->AssignCDate(Day(2024, 12, 31));

        TInfo2Item* key = Add("Login key", icPasskey);
        key->AssignCDate(Day(2025, 1, 1));

        TInfo2Item* custom = Add("Door", icCustom);
        custom->GetFields().Add()->Name = "PIN code";
        custom->AssignCDate(Day(2025, 1, 2));
        // Even this small attachment keeps the entry out of "size:<1".
        test::AttachRandomBytes(*custom, 10);

        TInfo2Item* folder = m_database.Passwords().AddNewItem(icPassword);
        // The flag outranks the class given at creation: "type:fold" finds this item and
        // "type:pass" does not.
        folder->IsGroup = true;
        folder->ID = "Home bank";
        folder->AssignCDate(Day(2025, 2, 1));
    }

    // The set drops order and repeats, which loses nothing because the titles in this database are
    // all different.
    std::set<std::string> Matches(const QString& query) const
    {
        const TSearchEntryEngine engine(query);
        std::set<std::string> titles;
        for (const TInfo2Item& item : m_database.Passwords())
            if (engine.IsMatch(item))
                titles.insert(item.ID.toStdString());
        return titles;
    }

    // The title must exist, because the result of Find is used without a check.
    qint32 SizeOf(const QString& title) const { return m_database.Passwords().Find(title)->Attachments().TotalSize(); }

private:
    TInfo2Item* Add(const QString& title, TInfoClass infoClass)
    {
        TInfo2Item* item = m_database.Passwords().AddNewItem(infoClass);
        item->ID = title;
        return item;
    }

    TPassFile m_database;
};

struct QueryCase
{
    const char* query;
    std::set<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QueryCase. The quotes make empty and blank queries visible in the output.
void PrintTo(const QueryCase& c, std::ostream* out)
{
    *out << '"' << c.query << '"';
}

class QueryTable : public ::testing::TestWithParam<QueryCase>
{
protected:
    static void SetUpTestSuite() { QLocale::setDefault(QLocale::c()); }
    // Built anew for each query of the table.
    SearchDatabase database;
};

TEST_P(QueryTable, MatchesExactlyTheExpectedEntries)
{
    EXPECT_EQ(database.Matches(QString::fromUtf8(GetParam().query)), GetParam().expected);
}

// Some results follow from less obvious texts: "or" finds "Mail account" through "work" in its
// comment, and "mail OR NOT bank" gives only "Mail account" because NOT takes the place of the OR
// before it, leaving "mail and not bank".
INSTANTIATE_TEST_SUITE_P(
    Queries, QueryTable,
    ::testing::Values(
        // Nothing to look for.
        QueryCase{"", {}}, QueryCase{"AND OR", {}}, QueryCase{"   ", {}},
        // Words, both or either; the deciphered texts are searched too.
        QueryCase{"mail bank", {}}, QueryCase{"mail", {"Mail account"}},
        QueryCase{"mail OR bank", {"Mail account", "Bank", "Travel card", "Home bank"}},
        QueryCase{"JOHN", {"Mail account"}}, QueryCase{"example.org", {"Mail account"}}, QueryCase{"finance", {"Bank"}},
        QueryCase{"holiday", {"Travel card"}},
        // Field names of password and custom entries, the first value of information entries.
        QueryCase{"pin", {"Door"}}, QueryCase{"archive", {"Notes"}},
        QueryCase{"NOT archive", {"Mail account", "Bank", "Travel card", "Login key", "Door", "Home bank"}},
        // Quotes keep blanks but not operator words; lower-case operators are words.
        QueryCase{"\"home bank\"", {"Home bank"}}, QueryCase{"home bank", {"Home bank"}},
        QueryCase{"mail \"OR\" bank", {"Mail account", "Bank", "Travel card", "Home bank"}},
        QueryCase{"or", {"Door", "Mail account"}}, QueryCase{"mail AND", {"Mail account"}},
        QueryCase{"mail OR NOT bank", {"Mail account"}},
        // AND binds tighter than OR.
        QueryCase{"travel bank OR john mail", {"Travel card", "Mail account"}},
        QueryCase{"notes OR travel holiday OR door", {"Notes", "Travel card", "Door"}},
        QueryCase{"notes OR travel finance OR door", {"Notes", "Door"}},
        // Types.
        QueryCase{"type:card", {"Travel card"}}, QueryCase{"type:pass", {"Mail account", "Login key"}},
        QueryCase{"type:fold", {"Home bank"}}, QueryCase{"type:", {}},
        // Unknown field names search the value; so does a leading colon, and an address.
        QueryCase{"user:john", {"Mail account"}}, QueryCase{":john", {"Mail account"}},
        QueryCase{"https://mail.example.org", {"Mail account"}},
        // Change times: ISO bounds, ">" beats "<", ".." beats both, no relation matches nothing.
        QueryCase{"date:<2025-01-01", {"Notes"}}, QueryCase{"date:>2025-03-05", {"Mail account", "Travel card"}},
        QueryCase{"\"date:2025-03-04..2025-03-05 12:00\"", {"Bank", "Mail account"}},
        QueryCase{"date:a<b>2025-03-05", {"Mail account", "Travel card"}}, QueryCase{"date:<x..2025-01-01", {}},
        QueryCase{"date:2025-03-05", {}}, QueryCase{"date:<yesterday", {}}, QueryCase{"NOT date:<yesterday", {}},
        // Expiry: unset is earlier than every date, never-expiring later than every date.
        QueryCase{"edate:<2025-07-01", {"Mail account", "Bank"}},
        QueryCase{"edate:>2030-01-01", {"Travel card", "Notes", "Login key", "Door", "Home bank"}},
        // Attachment sizes as stored; a bound that is no number matches nothing, even inverted.
        QueryCase{"size:>1000", {"Travel card"}}, QueryCase{"size:abc", {}}, QueryCase{"NOT size:abc", {}},
        QueryCase{"size:<1", {"Mail account", "Bank", "Notes", "Login key", "Home bank"}}));

TEST(SearchEntryEngine, SizeRangesIncludeBothBounds)
{
    const SearchDatabase database;
    // The stored size is measured rather than written down, since it need not equal the 3000 bytes
    // put in.
    const qint32 size = database.SizeOf("Travel card");
    ASSERT_GT(size, 1000);
    // A single arg() fills both %1, so the range is one value wide and matches only if both bounds
    // belong to it.
    EXPECT_EQ(database.Matches(QStringLiteral("size:%1..%1").arg(size)), std::set<std::string>{"Travel card"});
    EXPECT_TRUE(database.Matches(QStringLiteral("size:%1..%2").arg(size + 1).arg(size + 100)).empty());
}

TEST(SearchEntryEngine, ParsesOperatorsAndRelationsIntoTerms)
{
    // The double blank and the trailing OR produce no term, so three remain. The unknown field x
    // falls back to a text search, yet its "<" is still split off as the relation, leaving "y" as
    // the value.
    const TSearchEntryEngine engine("a OR NOT b  x:<y OR");
    const auto& terms = engine.Terms();
    ASSERT_EQ(terms.size(), 3u);
    EXPECT_EQ(terms[0].FQOperator, qoAND);
    EXPECT_EQ(terms[1].FQOperator, qoNOT);
    EXPECT_EQ(terms[1].FData1, "b");
    EXPECT_EQ(terms[2].FQOperator, qoAND);
    EXPECT_EQ(terms[2].FQType, qtText);
    EXPECT_EQ(terms[2].FQRelation, qrLess);
    EXPECT_EQ(terms[2].FData1, "y");

    // The quotes hold the blanks together as one term, and the blanks around both bounds are
    // trimmed.
    const TSearchEntryEngine range("\"size: 5 .. 9\"");
    ASSERT_EQ(range.Terms().size(), 1u);
    EXPECT_EQ(range.Terms()[0].FQType, qtSize);
    EXPECT_EQ(range.Terms()[0].FQRelation, qrIn);
    EXPECT_EQ(range.Terms()[0].FData1, "5");
    EXPECT_EQ(range.Terms()[0].FData2, "9");
}

TEST(SearchEntryEngine, DateBoundsAcceptTheLocalShortFormatAndIso)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ReadSearchDate("05.03.25"), Day(2025, 3, 5));
    EXPECT_EQ(ReadSearchDate("2025-03-05"), Day(2025, 3, 5));
    // 14:07 is 847 minutes, about 0.588 of a day. The comparison allows for rounding in the
    // fraction.
    EXPECT_NEAR(*ReadSearchDate("2025-03-05 14:07"), Day(2025, 3, 5) + (14 * 60 + 7) / 1440.0, 1e-9);
    EXPECT_FALSE(ReadSearchDate("03/05/2025x"));
    EXPECT_FALSE(ReadSearchDate(""));
    // A failed EXPECT does not leave the test, so the locale is put back in that case too.
    QLocale::setDefault(QLocale::c());
}

} // namespace
} // namespace sv
