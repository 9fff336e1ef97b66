// The duplicate search without its window: the candidates, the grouping with its headers, and the CSV lines.
#include "tools/core/DuplicateSearch.h"
#include "tools/core/EntryFieldOrder.h"
#include "tools/core/EqualClasses.h"

#include "core/model/PassFile.h"
#include "tests/support/ModelItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace sv {
namespace {

using test::AddEntry;
using test::AddFolder;

// Takes a list rather than the database, so that it can fill a folder's SubItems as well. An empty
// password makes an entry that DuplicateCandidates leaves out.
TInfo2Item* Entry(TInfo2Items& in, const QString& title, const QString& user, const QString& password,
                  const QString& url = {})
{
    TInfo2Item* entry = AddEntry(in, title);
    entry->SetLogin(user);
    entry->SetPass(password);
    entry->SetURL(url);
    return entry;
}

QStringList RowTitles(const TDuplicateGroup& group)
{
    QStringList titles;
    for (const TInfo2Item* row : group.rows)
        titles << row->ID;
    return titles;
}

// The walk the grouping must equal: every candidate against every later one not grouped yet.
std::vector<TDuplicateGroup> PairwiseReference(const std::vector<TInfo2Item*>& candidates,
                                               const TDuplicateCriteria& criteria)
{
    std::vector<TDuplicateGroup> groups;
    // An entry marked here is skipped as a later partner but can still open a group itself, since
    // the outer loop does not ask for the mark. That is how OR lists one entry in two groups.
    std::vector<bool> grouped(candidates.size());
    // Passwords in the order in which headers first needed them; the position plus one is the
    // number shown. Entries without a partner get no header and so use up no number.
    QStringList passwords;
    const auto holds = [](const QString& a, const QString& b) { return !a.isEmpty() && a == b; };
    const auto key = [&](const TInfo2Item& entry) {
        QString text;
        if (criteria.userName)
            text += "Username: " + entry.GetLogin() + " / ";
        if (criteria.password) {
            if (!passwords.contains(entry.GetReadablePassword()))
                passwords << entry.GetReadablePassword();
            text += "Password #" + QString::number(passwords.indexOf(entry.GetReadablePassword()) + 1) + " / ";
        }
        if (criteria.url)
            text += "URL: " + entry.GetURL() + " / ";
        // Each part ends in " / ": trimming drops the last blank, and chopping two more characters
        // turns "Username: joe /" into "Username: joe".
        text = text.trimmed();
        if (text.size() > 2)
            text.chop(2);
        return text;
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const TInfo2Item& a = *candidates[i];
        TDuplicateGroup* group = nullptr;
        bool shown = false;
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            if (grouped[j])
                continue;
            const TInfo2Item& b = *candidates[j];
            // Holds a verdict for the ticked criteria alone, since a false for an unticked one
            // would spoil AND. With nothing ticked, all_of on the empty list would match every
            // pair, so the masks below leave that case out.
            std::vector<bool> results;
            if (criteria.userName)
                results.push_back(holds(a.Login, b.Login));
            if (criteria.password)
                results.push_back(holds(a.GetReadablePassword(), b.GetReadablePassword()));
            if (criteria.url)
                results.push_back(holds(a.URL, b.URL));
            const bool match = criteria.useAnd ? std::ranges::all_of(results, std::identity())
                                               : std::ranges::any_of(results, std::identity());
            if (!match)
                continue;
            // The group is looked up once per opener, at its first partner, with a header made
            // from the opener alone. A header that already exists is reused, so groups are unique
            // by header.
            if (!group) {
                const QString header = key(a);
                auto found = std::ranges::find(groups, header, &TDuplicateGroup::header);
                if (found == groups.end()) {
                    groups.push_back({header, {}});
                    // push_back may move the elements, so the old iterator is replaced. The
                    // pointer taken from it stays good, because the inner loop adds no further
                    // group once it is set.
                    found = groups.end() - 1;
                }
                group = &*found;
            }
            if (!shown) {
                group->rows.push_back(candidates[i]);
                grouped[i] = true;
                shown = true;
            }
            grouped[j] = true;
            group->rows.push_back(candidates[j]);
        }
    }
    return groups;
}

// googletest builds a new fixture for every test, so each one starts with its own database. Find
// passes true to DuplicateCandidates, which leaves expired entries out before the grouping sees
// them.
class DuplicateSearch : public ::testing::Test
{
protected:
    std::vector<TDuplicateGroup> Find(const TDuplicateCriteria& criteria)
    {
        const std::vector<TInfo2Item*> candidates = DuplicateCandidates(database.Passwords(), true);
        return FindDuplicates(candidates, criteria);
    }

    TPassFile database;
};

TEST_F(DuplicateSearch, AndGroupsOnlyEntriesSharingEveryTickedValue)
{
    Entry(database.Passwords(), "a", "joe", "pw1");
    TInfo2Item* folder = AddFolder(database.Passwords(), "folder");
    Entry(folder->SubItems(), "b", "joe", "pw1");
    Entry(database.Passwords(), "c", "joe", "other");
    Entry(database.Passwords(), "d", "joe", "pw1");

    const auto groups = Find({.userName = true, .password = true, .useAnd = true});
    ASSERT_EQ(groups.size(), 1u);
    // Tree order: the folder's entry comes where the folder stands.
    EXPECT_EQ(RowTitles(groups[0]), QStringList({"a", "b", "d"}));
    EXPECT_EQ(groups[0].header, "Username: joe / Password #1");
}

// a and b share joe, b and c share pw2, and a and c share nothing. b is first taken by a, then
// opens a second group itself; that header carries b's values, with number 2 because the first
// header already used 1 for pw1.
TEST_F(DuplicateSearch, OrPutsAnEntryIntoTheGroupOfEachPartner)
{
    Entry(database.Passwords(), "a", "joe", "pw1");
    Entry(database.Passwords(), "b", "joe", "pw2");
    Entry(database.Passwords(), "c", "ann", "pw2");

    const auto groups = Find({.userName = true, .password = true, .useAnd = false});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(RowTitles(groups[0]), QStringList({"a", "b"}));
    EXPECT_EQ(RowTitles(groups[1]), QStringList({"b", "c"}));
    EXPECT_EQ(groups[1].header, "Username: joe / Password #2");
}

// a and b agree only in empty fields, which count as no match. c and d share user name and URL but
// have no password, so they are no candidates, and neither is the folder; hence the count of 2.
TEST_F(DuplicateSearch, EmptyValuesNeverMatchAndEntriesWithoutPasswordAreNoCandidates)
{
    Entry(database.Passwords(), "a", "", "pw1");
    Entry(database.Passwords(), "b", "", "pw2");
    Entry(database.Passwords(), "c", "joe", "", "https://x");
    Entry(database.Passwords(), "d", "joe", "", "https://x");
    AddFolder(database.Passwords(), "joe");

    EXPECT_TRUE(Find({.userName = true, .useAnd = false}).empty());
    EXPECT_TRUE(Find({.url = true}).empty());
    EXPECT_EQ(DuplicateCandidates(database.Passwords(), false).size(), 2u);
}

TEST_F(DuplicateSearch, ExpiredEntriesAreLeftOutOnlyWhenHidden)
{
    Entry(database.Passwords(), "a", "joe", "pw");
    Entry(database.Passwords(), "b", "joe", "pw")->EDate = 40000;
    EXPECT_EQ(DuplicateCandidates(database.Passwords(), true).size(), 1u);
    EXPECT_EQ(DuplicateCandidates(database.Passwords(), false).size(), 2u);
}

// The texts run against the order: "second" appears first in the tree and so becomes number 1. The
// repeated search must count from 1 again, so no numbering may survive from one call to the next.
TEST_F(DuplicateSearch, PasswordsAreNumberedByFirstAppearanceAndSearchesRepeat)
{
    Entry(database.Passwords(), "a", "u1", "second");
    Entry(database.Passwords(), "b", "u2", "first");
    Entry(database.Passwords(), "c", "u3", "second");
    Entry(database.Passwords(), "d", "u4", "first");
    const TDuplicateCriteria criteria{.password = true};
    const auto groups = Find(criteria);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].header, "Password #1");
    EXPECT_EQ(RowTitles(groups[0]), QStringList({"a", "c"}));
    EXPECT_EQ(groups[1].header, "Password #2");
    const auto again = Find(criteria);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].header, groups[1].header);
    EXPECT_EQ(RowTitles(again[1]), RowTitles(groups[1]));
}

// The two entries would match by user name, so the empty results come from the missing criterion
// and from the callback, whose false stops the search.
TEST_F(DuplicateSearch, NoTickedCriterionAndACancelEndQuietly)
{
    Entry(database.Passwords(), "a", "joe", "pw");
    Entry(database.Passwords(), "b", "joe", "pw");
    EXPECT_TRUE(Find({}).empty());
    const auto candidates = DuplicateCandidates(database.Passwords(), true);
    const auto cancelled = FindDuplicates(candidates, {.userName = true}, [](int, int) { return false; });
    EXPECT_TRUE(cancelled.empty());
}

// Every combination of criteria, with AND and with OR, on values drawn from small pools so that they
// collide, some empty.
class DuplicateSearchRandom : public ::testing::TestWithParam<int>
{};

TEST_P(DuplicateSearchRandom, IndexedGroupingEqualsThePairwiseWalk)
{
    const int mask = GetParam();
    TDuplicateCriteria criteria{
        .userName = bool(mask & 1), .password = bool(mask & 2), .url = bool(mask & 4), .useAnd = bool(mask & 8)};
    std::mt19937 random(1234u + unsigned(mask));
    // Zero becomes the empty value: pick(12) yields "1" to "12" or nothing, so about one in
    // thirteen user names is blank and 400 entries collide often.
    const auto pick = [&random](int pool) {
        const int value = int(random() % unsigned(pool + 1));
        return value == 0 ? QString() : QString::number(value);
    };
    TPassFile database;
    std::vector<TInfo2Item*> made;
    for (int i = 0; i < 400; ++i) {
        made.push_back(Entry(database.Passwords(), QString::number(i), pick(12), pick(15), pick(9)));
        // Now and then a link, which has the password of its master.
        if (i % 23 == 22) {
            // The target is drawn before the link joins the list, so it is an earlier item,
            // possibly itself a link. i = 22, 45 and so on up to 390 give 17 links.
            TInfo2Item* link = AddEntry(database.Passwords(), QStringLiteral("link%1").arg(i));
            link->IsLink = true;
            link->LinkedItem = made[random() % made.size()]->FingerPrint;
            made.push_back(link);
        }
    }
    const auto candidates = DuplicateCandidates(database.Passwords(), false);
    ASSERT_TRUE(std::ranges::any_of(candidates, &TInfo2Item::IsLink));
    const auto expected = PairwiseReference(candidates, criteria);
    const auto actual = FindDuplicates(candidates, criteria);
    // The sizes must agree before the loop indexes actual, and two empty results would pass
    // without comparing anything.
    ASSERT_EQ(actual.size(), expected.size());
    ASSERT_FALSE(expected.empty());
    for (std::size_t g = 0; g < expected.size(); ++g) {
        EXPECT_EQ(actual[g].header, expected[g].header) << g;
        EXPECT_EQ(RowTitles(actual[g]), RowTitles(expected[g])) << g;
    }
}

// Bits: user name 1, password 2, URL 4, AND 8; a mask without criteria searches nothing.
INSTANTIATE_TEST_SUITE_P(Criteria, DuplicateSearchRandom,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15));

// Values whose hashes collide on purpose: the classes still follow the values alone.
TEST(DuplicateSearchClasses, CollidingHashesAreToldApartByTheirValues)
{
    std::mt19937 random(99);
    std::vector<QString> values;
    for (int i = 0; i < 300; ++i)
        values.push_back(random() % 7 == 0 ? QString() : QString::number(random() % 40));
    // The hash is the length plus the parity of the last digit's code: "7" gives 1 + 1 and "12"
    // gives 2 + 0, so two different values share the hash 2. Empty values all get 0 and equal each
    // other, so only the present flag keeps them from forming a class.
    std::vector<std::uint64_t> hashes;
    std::vector<bool> present;
    for (const QString& value : values) {
        // Only four hashes for forty values.
        hashes.push_back(std::uint64_t(value.size() + (value.isEmpty() ? 0 : value.back().unicode() % 2)));
        present.push_back(!value.isEmpty());
    }
    std::vector<std::pair<int, int>> prefetched;
    const std::vector<int> classes = EqualClasses(
        hashes, present, [&](int a, int b) { return values[std::size_t(a)] == values[std::size_t(b)]; },
        [&](int a, int b) { prefetched.emplace_back(a, b); });
    ASSERT_EQ(classes.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].isEmpty()) {
            EXPECT_EQ(classes[i], kNoClass) << i;
            continue;
        }
        // A class is named by the index of the first equal value: "5", "", "5" would give 0,
        // kNoClass, 0.
        const auto first = std::find(values.begin(), values.end(), values[i]) - values.begin();
        EXPECT_EQ(classes[i], int(first)) << i;
    }
    // The pairs asked ahead are pairs of the same hash, the earlier one first.
    ASSERT_FALSE(prefetched.empty());
    for (auto [a, b] : prefetched) {
        EXPECT_LT(a, b);
        EXPECT_EQ(hashes[std::size_t(a)], hashes[std::size_t(b)]);
    }
}

TEST(DuplicateSearchCsv, QuotesSeparatorsQuotesAndBlanks)
{
    std::vector<QStringList> rows{{"a;b", "say \"hi\"", "plain", "", "tab\there", "=1+2", "", "", ""}};
    const QByteArray csv = DuplicateListCsv(rows);
    const QList<QByteArray> lines = csv.split('\n');
    // The header and the row each end in CR LF, so splitting at LF leaves a third, empty piece and
    // a CR at the end of the first two.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(csv.endsWith("\r\n"));
    EXPECT_FALSE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(lines[0], "Description;Type;\"User name\";URL;Created;Expires;\"Last Accessed\";"
                        "\"Frequency of Use\";Attachments\r");
    // Separator, quote, tab and blank force quotes, and inner quotes are doubled; empty fields and
    // =1+2 go out bare.
    EXPECT_EQ(lines[1], "\"a;b\";\"say \"\"hi\"\"\";plain;;\"tab\there\";=1+2;;;\r");
}

// Clicking the current column turns the direction, clicking another one starts it at 1. The first
// click on column 1 already gives -1 because the state begins there.
TEST(ToolListSort, StartsAtTheTypeColumnAscendingSoItsFirstClickSortsDescending)
{
    TListSortState state;
    state.Click(1);
    EXPECT_EQ(state.direction, -1);
    state.Click(4);
    EXPECT_EQ(state.column, 4);
    EXPECT_EQ(state.direction, 1);
    state.Click(4);
    EXPECT_EQ(state.direction, -1);
}

// The sign tells the order: apple comes before banana, 45000 after 0. Neither item has its expiry
// set, so that field ties at 0.
TEST(ToolListSort, ComparesTextsInLocaleOrderAndDatesByValue)
{
    TPassFile database;
    TInfo2Item& a = *database.Passwords().AddNewItem(icPassword);
    TInfo2Item& b = *database.Passwords().AddNewItem(icPassword);
    a.ID = QStringLiteral("apple");
    b.ID = QStringLiteral("banana");
    a.LastAccessed = 45000;
    b.LastAccessed = 0;
    EXPECT_LT(CompareEntryField(TEntryField::Description, a, b), 0);
    EXPECT_GT(CompareEntryField(TEntryField::LastAccess, a, b), 0);
    EXPECT_EQ(CompareEntryField(TEntryField::Expiry, a, b), 0);
}

} // namespace
} // namespace sv
