/*
 * Checks how a title gets a number when a collection already holds it. A table fills flat
 * collections, and a last test shows that a folder's contents don't count for the level above.
 */
#include "core/entrytexts/UniqueTitle.h"

#include "core/model/Info2Items.h"

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

struct TitleCase
{
    std::vector<QString> present;
    QString title;
    QString expected;
};

class UniqueTitles : public ::testing::TestWithParam<TitleCase>
{};

TEST_P(UniqueTitles, TakeTheFirstFreeNumber)
{
    TInfo2Items items;
    for (const QString& title : GetParam().present)
        items.Add()->ID = title;
    EXPECT_EQ(MakeUniqueTitle(items, GetParam().title), GetParam().expected);
}

// Titles are compared without regard to case, also for umlauts, and the requested spelling is
// kept. "Bank (3)" alone doesn't occupy "BANK". The title with %2 shows that a percent sign and
// digit survive the numbering.
INSTANTIATE_TEST_SUITE_P(Titles, UniqueTitles,
                         ::testing::Values(TitleCase{{"Bank", "bank (2)"}, "BANK", "BANK (3)"},
                                           TitleCase{{"Bank"}, "BANK", "BANK (2)"},
                                           TitleCase{{"Mail", "Bank (3)"}, "BANK", "BANK"},
                                           TitleCase{{}, "Bank", "Bank"}, TitleCase{{"ärzte"}, "ÄRZTE", "ÄRZTE (2)"},
                                           TitleCase{{"100%2", "100%2 (2)"}, "100%2", "100%2 (3)"}));

TEST(UniqueTitles, OnlyTheItemsOfTheCollectionCount)
{
    TInfo2Items items;
    TInfo2Item* folder = items.Add();
    folder->IsGroup = true;
    folder->ID = "Private";
    folder->SubItems().Add()->ID = "Bank";
    EXPECT_EQ(MakeUniqueTitle(items, "Bank"), "Bank");
    EXPECT_EQ(MakeUniqueTitle(folder->SubItems(), "Bank"), "Bank (2)");
}

} // namespace
} // namespace sv
