/*
 * Checks how a history of used passwords keeps hashes in place of the texts, prunes itself while
 * adding, and copies itself. The fixture adds three passwords through AddNew and then overwrites
 * their times, so order and age can be checked without the clock. The pruning tests read the
 * hashes back in list order, oldest first, and compare them with GetHash of the expected
 * passwords.
 */
#include "core/model/MPHistoryItems.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

TEST(MPHistoryHash, IsTheSha1OfTheUtf8BytesInLowerCaseHex)
{
    // FIPS 180-4 example.
    EXPECT_EQ(TMPHistoryItems::GetHash(u"abc"), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // The letters outside ASCII make the encoding visible: the euro sign takes three bytes in
    // UTF-8, so hashing Latin-1 or UTF-16 bytes would give another result.
    const QString password = QStringLiteral("P\u00e4ssw\u00f6rd \u20ac");
    EXPECT_EQ(TMPHistoryItems::GetHash(password),
              QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex()));
}

// Three recorded passwords "one", "two", "three", oldest first.
class MPHistory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The limit of 10 lies above the three additions, so nothing is pruned while the fixture
        // fills.
        for (const char16_t* password : {u"one", u"two", u"three"})
            ASSERT_NE(history.AddNew(password, 10), nullptr);
        history[0]->Created = 44000;
        history[1]->Created = 44100;
        history[2]->Created = 44200;
    }
    std::vector<QString> Hashes() const
    {
        std::vector<QString> hashes;
        for (const TMPHistoryItem& item : history)
            hashes.push_back(item.Hash);
        return hashes;
    }
    static QString Hash(const char16_t* password) { return TMPHistoryItems::GetHash(password); }

    TMPHistoryItems history;
};

TEST_F(MPHistory, FindByHashIgnoresCase)
{
    EXPECT_EQ(history.FindByHash(Hash(u"two").toUpper()), history[1]);
    EXPECT_EQ(history.FindByHash(Hash(u"four")), nullptr);
}

TEST_F(MPHistory, EmptyPasswordRecordsNothing)
{
    // Limits 2, 0 and -1 would shorten the list for a real password; an empty one must leave it
    // alone even then.
    for (int limit : {-1, 0, 2, 3, 10}) {
        EXPECT_EQ(history.AddNew(u"", limit), nullptr);
        EXPECT_EQ(Hashes(), (std::vector<QString>{Hash(u"one"), Hash(u"two"), Hash(u"three")}));
    }
}

TEST_F(MPHistory, FullHistoryDropsTheOldest)
{
    // AddNew stamps the entry with the current time, so its value must fall between two readings
    // of the clock.
    const TDateTime before = Now();
    TMPHistoryItem* added = history.AddNew(u"four", 3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(history[2], added);
    EXPECT_EQ(Hashes(), (std::vector<QString>{Hash(u"two"), Hash(u"three"), Hash(u"four")}));
    EXPECT_GE(added->Created, before);
    EXPECT_LE(added->Created, Now());
}

TEST_F(MPHistory, ShorterLimitPrunesDownToIt)
{
    EXPECT_NE(history.AddNew(u"four", 2), nullptr);
    EXPECT_EQ(Hashes(), (std::vector<QString>{Hash(u"three"), Hash(u"four")}));
    // A larger limit later does not bring back pruned entries: two are left, and one more makes
    // three.
    EXPECT_NE(history.AddNew(u"five", 10), nullptr);
    EXPECT_EQ(history.Count(), 3);
}

TEST_F(MPHistory, LimitZeroOrBelowKeepsNothing)
{
    // The first pass already empties the list, so -4 is tried on an empty history.
    for (int limit : {0, -4}) {
        EXPECT_EQ(history.AddNew(u"four", limit), nullptr);
        EXPECT_TRUE(history.IsEmpty());
    }
}

TEST_F(MPHistory, PassAgeIsTheNewestItemsTime)
{
    EXPECT_EQ(history.GetPassAge(), 44200);
    EXPECT_EQ(TMPHistoryItems().GetPassAge(), 0);
}

TEST_F(MPHistory, AssignMakesAnIndependentCopy)
{
    TMPHistoryItems copy;
    copy.AddNew(u"other", 5);
    copy.Assign(history);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_NE(copy[0], history[0]);
    EXPECT_EQ(copy[0]->Hash, history[0]->Hash);
    EXPECT_EQ(copy[0]->Created, history[0]->Created);
    // Changing the copy must not reach the source, which proves that the items themselves were
    // duplicated.
    copy[0]->Hash.clear();
    EXPECT_EQ(history[0]->Hash, Hash(u"one"));

    TMPHistoryItem item;
    item.Hash = Hash(u"x");
    copy.SetItem(1, item);
    EXPECT_EQ(copy.GetItem(1)->Hash, Hash(u"x"));
}

} // namespace
} // namespace sv
