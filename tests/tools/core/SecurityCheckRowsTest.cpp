/*
 * Covers the way from a tree of entries to the rows of the security check. Entries are first
 * collected from the tree, then scored one at a time with an estimate and an optional breach
 * result, and the finished rows are drawn as bars and compared by column. The scoring tests use
 * fake password tools with a fixed estimate, so they need no dictionary and no breach lookup.
 */
#include "tools/core/SecurityCheckRows.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "tests/services/support/FakePasswordTools.h"
#include "tests/support/ModelItems.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TInfo2Item* AddScored(TInfo2Items& collection, const QString& title, const QString& password,
                      TInfoClass infoClass = icPassword)
{
    TInfo2Item* entry = test::AddEntry(collection, title, infoClass);
    entry->SetPass(password);
    return entry;
}

// The titles are kept in ID, and comparing them as a list checks both which entries were taken and
// their order.
std::vector<QString> Titles(const std::vector<TInfo2Item*>& entries)
{
    std::vector<QString> titles;
    for (const TInfo2Item* entry : entries)
        titles.push_back(entry->ID);
    return titles;
}

TEST(SecurityCheckEntries, OnlyReadablePasswordsOfPasswordAndCustomEntriesInTreeOrder)
{
    TInfo2Items top;
    AddScored(top, QStringLiteral("Mail"), QStringLiteral("a"));
    AddScored(top, QStringLiteral("Empty"), QString());
    AddScored(top, QStringLiteral("Card"), QStringLiteral("b"), icCreditCard);
    TInfo2Item* folder = test::AddFolder(top, QStringLiteral("Work"));
    AddScored(folder->SubItems(), QStringLiteral("Server"), QStringLiteral("c"), icCustom);
    TInfo2Item* expired = AddScored(top, QStringLiteral("Old"), QStringLiteral("d"));
    expired->EDate = 40000.0; // a day of 2009
    std::vector<TInfo2Item*> entries;
    // With the flag set the expired entry is left out; without it Old appears, behind Server,
    // because the folder comes earlier in the tree.
    CollectQualifyingEntries(top, true, entries);
    EXPECT_EQ(Titles(entries), (std::vector<QString>{QStringLiteral("Mail"), QStringLiteral("Server")}));
    // The vector is used again, so it is emptied to let the second result stand alone.
    entries.clear();
    CollectQualifyingEntries(top, false, entries);
    EXPECT_EQ(Titles(entries),
              (std::vector<QString>{QStringLiteral("Mail"), QStringLiteral("Server"), QStringLiteral("Old")}));
}

TEST(SecurityCheckScore, ABreachSetsTheQualityToOneAndKeepsTheClass)
{
    TInfo2Items top;
    TInfo2Item* entry = AddScored(top, QStringLiteral("Mail"), QStringLiteral("Correct Horse 9"));
    test::FakePasswordTools tools;
    // The bits come first and the dictionary share second; 80.4 bits become 80 in the row.
    tools.Estimates[QStringLiteral("Correct Horse 9")] = {80.4, 12.5};
    // The last argument is the outcome of the breach lookup: no value gives 0 breaches, a positive
    // count forces the quality to 1, and -1 records a failed lookup.
    const TSecurityCheckRow clean = ScoreSecurityCheckRow(*entry, tools, std::nullopt);
    EXPECT_EQ(clean.Bits, 80);
    EXPECT_EQ(clean.Breaches, 0);
    EXPECT_EQ(clean.Length, 15);
    EXPECT_DOUBLE_EQ(clean.Share, 12.5);
    const TSecurityCheckRow breached = ScoreSecurityCheckRow(*entry, tools, 12);
    EXPECT_EQ(breached.Breaches, 12);
    EXPECT_EQ(breached.Quality, 1);
    EXPECT_EQ(breached.Strength, clean.Strength);
    const TSecurityCheckRow failed = ScoreSecurityCheckRow(*entry, tools, -1);
    EXPECT_EQ(failed.Breaches, -1);
    EXPECT_EQ(failed.Quality, clean.Quality) << "a failed lookup leaves the estimate";
}

TEST(SecurityCheckScore, VulnerableIsAtMost33)
{
    EXPECT_TRUE(IsVulnerableQuality(1));
    EXPECT_TRUE(IsVulnerableQuality(33));
    EXPECT_FALSE(IsVulnerableQuality(34));
}

struct FillCase
{
    int Quality;
    int Width;
    int Fill;
};

class SecurityCheckBar : public testing::TestWithParam<FillCase>
{};

TEST_P(SecurityCheckBar, FillsQualityTimesWidthDivHundred)
{
    EXPECT_EQ(SecurityCheckBarFill(GetParam().Quality, GetParam().Width), GetParam().Fill);
}

// The fill stays between 0 and the width: 140 x 57 div 100 would be 79 and is cut to 57, and a
// quality of -5 gives 0.
INSTANTIATE_TEST_SUITE_P(Cells, SecurityCheckBar,
                         testing::Values(FillCase{1, 150, 1}, // 1.5 goes toward zero
                                         FillCase{33, 300, 99}, FillCase{3, 150, 4}, FillCase{100, 57, 57},
                                         FillCase{140, 57, 57}, FillCase{0, 80, 0}, FillCase{-5, 80, 0}));

// In columns 6 and 7 the weaker and shorter row sorts behind the stronger and longer one, whereas
// in 2, 4 and 5 the smaller number comes first.
TEST(SecurityCheckSort, StrengthAndLengthCompareTheOtherWayRound)
{
    TInfo2Items top;
    TInfo2Item* a = test::AddEntry(top, QStringLiteral("alpha"));
    TInfo2Item* b = test::AddEntry(top, QStringLiteral("Beta"));
    // The trailing underscores keep the names clear of the keywords short and long.
    const TSecurityCheckRow short_{a, 10, 0, 10, 20.4, psVeryWeak, 4};
    const TSecurityCheckRow long_{b, 90, 3, 90, 20.6, psVeryStrong, 20};
    EXPECT_LT(CompareSecurityCheckRows(short_, long_, 2), 0);
    EXPECT_LT(CompareSecurityCheckRows(short_, long_, 4), 0);
    EXPECT_LT(CompareSecurityCheckRows(short_, long_, 5), 0);
    EXPECT_GT(CompareSecurityCheckRows(short_, long_, 6), 0);
    EXPECT_GT(CompareSecurityCheckRows(short_, long_, 7), 0);
    // It is the difference that is rounded, not the shares: on their own 20.4 and 20.6 would
    // become 20 and 21 and would differ.
    EXPECT_EQ(CompareSecurityCheckRows(short_, long_, 3), 0) << "shares 0.2 apart round to no difference";
    EXPECT_GT(CompareSecurityCheckRows(short_, long_, 1), 0) << "ordinal: upper case comes first";
}

} // namespace
} // namespace sv
