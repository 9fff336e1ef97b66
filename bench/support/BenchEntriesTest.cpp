// The bench data must be the peer's data: the expected values were written by its generator
// ("gen 700", seed 1), so any slip in the random rules or the order of draws shows here.
#include "bench/support/BenchEntries.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"

#include <gtest/gtest.h>

namespace sv::bench {
namespace {

// Pins the random rules apart from the data. When this fails, look here before the tests below,
// whose values come from the same rules. When only those fail, suspect the order of the draws or
// the lists picked from.
TEST(ReferenceRandom, GivesTheReferenceSequence)
{
    // The first draws of the reference twister seeded with 1, and its fraction and ranges.
    TReferenceRandom random(1);
    EXPECT_EQ(random.Next32(), 577090037U);
    EXPECT_EQ(random.Next32(), 2444712010U);
    // A fresh generator, since a fraction consumes draws: with the same seed it starts from the
    // first draw above, and 577090037 / 2^32 is about 0.13436, the leading digits expected here.
    TReferenceRandom fractions(1);
    EXPECT_DOUBLE_EQ(fractions.Fraction(), 0.13436424411240122);
    TReferenceRandom ranges(5);
    // The range holds 9,000,000,000 values, more than 2^33, so a candidate takes 34 bits and two
    // words. This catches words joined in the wrong order, which small ranges cannot show.
    EXPECT_EQ(ranges.Between(1000000000, 9999999999), 7970309701);
    // Continues the same sequence, so the value also depends on how many draws the wide range
    // consumed.
    EXPECT_EQ(ranges.Between(16, 24), 21);
}

// Shares one data set of 700 entries between the tests that only read it.
class BenchEntries700 : public ::testing::Test
{
protected:
    static const TBenchGroup& Root()
    {
        // Built on the first call and kept for the later ones; it is const, so no test can change
        // what another sees.
        static const TBenchGroup root = MakeBenchEntries(700);
        return root;
    }
};

TEST_F(BenchEntries700, HasTheGeneratorsFolders)
{
    const TBenchGroup& root = Root();
    EXPECT_EQ(root.Uuid, "itDztjZDYBvh7080qZz+Qg==");
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(root.Groups.size(), 12U);
    EXPECT_EQ(root.Groups[0].Name, "Personal");
    EXPECT_EQ(root.Groups[11].Name, "Utilities");
    ASSERT_EQ(root.Groups[0].Groups.size(), 1U);
    EXPECT_EQ(root.Groups[0].Groups[0].Name, "Shop 00001");
    ASSERT_EQ(root.Groups[1].Groups.size(), 1U);
    EXPECT_EQ(root.Groups[1].Groups[0].Name, "Travel 00002");
    EXPECT_TRUE(root.Groups[2].Groups.empty());
    int entries = 0, withFields = 0;
    for (const TBenchGroup& top : root.Groups) {
        EXPECT_EQ(top.Entries.size(), 50U) << top.Name.toStdString();
        // Visits a top folder and its subfolder, if it has one. 700 / 50 gives 14 folders: twelve
        // at the top and two below, of 50 entries each.
        for (const TBenchGroup* group : {&top, top.Groups.empty() ? nullptr : &top.Groups[0]}) {
            if (!group)
                continue;
            for (const TBenchEntry& entry : group->Entries) {
                ++entries;
                withFields += !entry.Fields.empty();
            }
        }
    }
    EXPECT_EQ(entries, 700);
    EXPECT_EQ(withFields, 141);
}

TEST_F(BenchEntries700, HasTheGeneratorsEntries)
{
    const TBenchGroup& root = Root();
    const TBenchEntry& first = root.Groups[0].Entries.front();
    EXPECT_EQ(first.Uuid, "M6wyg/v4HuNeWnL+8j4yvw==");
    EXPECT_EQ(first.Icon, 40);
    EXPECT_EQ(first.Created, "2023-11-19T17:18:33Z");
    EXPECT_EQ(first.Modified, "2023-11-19T17:18:33Z");
    EXPECT_EQ(first.UsageCount, 40);
    EXPECT_EQ(first.Title, "Zircon Bank 000001");
    EXPECT_EQ(first.UserName, "eva.dubois494@example.net");
    EXPECT_EQ(first.Password, "0zb)W%!jZ=%//2fT6ayM");
    EXPECT_EQ(first.URL, "https://www.zircon.net/auth");
    EXPECT_EQ(first.Notes, "Device support security support renew email security device renew invoice read shared "
                           "old key account.");
    EXPECT_TRUE(first.Fields.empty());

    // The numbers in the titles fit entries dealt in turn to the 14 folders, a subfolder coming
    // right after its parent: entry 690 has index 689, and 689 mod 14 = 3, the fourth folder,
    // which is the second one's subfolder.
    const TBenchEntry& sub = root.Groups[1].Groups[0].Entries.back();
    EXPECT_EQ(sub.Title, "Pulsar Shop 000690");
    EXPECT_EQ(sub.Created, "2019-05-22T05:23:53Z");
    EXPECT_EQ(sub.Modified, "2020-02-09T00:08:21Z");
    EXPECT_EQ(sub.URL, "https://id.pulsar.com/");

    const TBenchEntry& withFields = root.Groups[9].Entries.back();
    EXPECT_EQ(withFields.Title, "Arbor Phone 000698");
    EXPECT_EQ(withFields.Password, "?T:;*wW!#$I1cMJk1>gI#q");
    ASSERT_EQ(withFields.Fields.size(), 2U);
    EXPECT_EQ(withFields.Fields[0].Name, "Account number");
    EXPECT_EQ(withFields.Fields[0].Value, "7203287095");
    EXPECT_FALSE(withFields.Fields[0].Protected);
    EXPECT_EQ(withFields.Fields[1].Name, "Security answer");
    EXPECT_EQ(withFields.Fields[1].Value, "eiqvbmtzatgn");
    EXPECT_TRUE(withFields.Fields[1].Protected);

    const TBenchEntry& last = root.Groups[11].Entries.back();
    EXPECT_EQ(last.Uuid, "6RtXJp6t52/54xqVj6EDIg==");
    EXPECT_EQ(last.Title, "Vale Cloud 000700");
    EXPECT_EQ(last.Notes, "Token limit contact account with contact recovery rotated home migrated account reset "
                          "licence with cancelled.");
}

TEST(BenchEntries, RoundHalfACountOfFoldersToEven)
{
    // 125 entries make 2.5 folders: the generator rounds to 2.
    EXPECT_EQ(MakeBenchEntries(125).Groups.size(), 2U);
    // Ten entries make 0.2 folders, which would round to none, yet one folder must remain to hold
    // them.
    EXPECT_EQ(MakeBenchEntries(10).Groups.size(), 1U);
}

TEST(BenchEntries, FillTheDatabaseWithReadableTexts)
{
    TPassFile database;
    AddBenchEntries(database, MakeBenchEntries(700));
    // Only the top folders count here: the data set's root is not added as a folder of its own.
    ASSERT_EQ(database.Passwords().Count(), 12);
    TInfo2Item* archive = database.Passwords()[8];
    EXPECT_EQ(archive->ID, "Archive");
    // Archive has no subfolder in this data, so its last item is an entry.
    TInfo2Item* entry = archive->SubItems()[archive->SubItems().Count() - 1];
    EXPECT_EQ(entry->ID, "Wren Travel 000697");
    EXPECT_EQ(entry->GetLogin(), "eva.haddad127@example.co.uk");
    EXPECT_EQ(entry->GetPass(), ",/7^@^(-I6pJ)sRl.g+T5");
    EXPECT_EQ(entry->GetURL(), "https://www.wren.com/");
    const TPswField* answer = entry->GetFields().Find("Security answer");
    // Stops the test when the field is missing, before the pointer is used.
    ASSERT_NE(answer, nullptr);
    // The answer is a protected field, yet its value must read back as plain text.
    EXPECT_EQ(answer->GetValue(), "pwgucejtqzoo");
}

} // namespace
} // namespace sv::bench
