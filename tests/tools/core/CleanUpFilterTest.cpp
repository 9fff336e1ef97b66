// The clean-up's filter without its window: each condition at its edge, AND, OR and no filter ticked.
#include "tools/core/CleanUpFilter.h"

#include "core/model/PassFile.h"
#include "tests/support/ModelItems.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::AddEntry;
using test::AddFolder;

// A TDateTime counts days and keeps the time of day in the fraction, so kDay + 0.5 is noon of this
// date.
constexpr TDateTime kDay = 46000; // the chosen date, at midnight

// One row of the table: prepare changes a fresh entry, then the filter must give the expected
// answer.
struct TCleanUpCase
{
    const char* name;
    TCleanUpFilter filter;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*prepare)(TInfo2Item&);
    bool matches;
};

// For cases in which the entry stays as the test body made it.
void Nothing(TInfo2Item&) {}

class CleanUpCases : public ::testing::TestWithParam<TCleanUpCase>
{};

TEST_P(CleanUpCases, MatchesAtTheEdges)
{
    TPassFile database;
    TInfo2Item* entry = AddEntry(database.Passwords(), "entry");
    // Used five days after the chosen date, so an entry that prepare leaves alone counts neither
    // as never used nor as not used since then.
    entry->LastAccessed = kDay + 5;
    GetParam().prepare(*entry);
    EXPECT_EQ(MatchesCleanUp(*entry, GetParam().filter), GetParam().matches);
}

const TCleanUpFilter kExpired{.expired = true, .expiredBefore = kDay};
// The fraction is there to be ignored: an entry used at kDay + 0.5 lies before kDay + 0.75, yet
// must not match, because the comparison is made with midnight of the date.
const TCleanUpFilter kNotUsed{.notUsed = true, .notUsedAfter = kDay + 0.75};
// 10 KB are 10 * 1024 = 10240 bytes, the size attached in the case at the edge.
const TCleanUpFilter kAttached{.attachments = true, .attachmentsKB = 10};
const TCleanUpFilter kHistory{.withHistory = true};
// This filter and the next differ only in useAnd, so the same entry with just a custom icon fails
// here and matches there.
const TCleanUpFilter kUnusedAndIcon{.neverUsed = true, .customIcon = true, .useAnd = true};
const TCleanUpFilter kUnusedOrIcon{.neverUsed = true, .customIcon = true, .useAnd = false};

// Dates match up to and including the chosen day, and LastAccessed = 0 stands for an entry never
// used. The last case matters most for a clean-up: with no condition ticked, a plain AND over
// nothing would be true and list every entry, so false is demanded. The closing lambda turns the
// name into part of the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Filters, CleanUpCases,
    ::testing::Values(
        TCleanUpCase{"ExpiryOnTheDate", kExpired, [](TInfo2Item& e) { e.EDate = kDay; }, true},
        TCleanUpCase{"ExpiryAfterTheDate", kExpired, [](TInfo2Item& e) { e.EDate = kDay + 1; }, false},
        TCleanUpCase{"NeverExpires", kExpired, &Nothing, false},
        TCleanUpCase{"NeverUsed", {.neverUsed = true}, [](TInfo2Item& e) { e.LastAccessed = 0; }, true},
        TCleanUpCase{"Used", {.neverUsed = true}, &Nothing, false},
        TCleanUpCase{"UsedAtMidnight", kNotUsed, [](TInfo2Item& e) { e.LastAccessed = kDay; }, true},
        TCleanUpCase{"UsedLaterThatDay", kNotUsed, [](TInfo2Item& e) { e.LastAccessed = kDay + 0.5; }, false},
        TCleanUpCase{"NeverUsedCountsAsNotUsed", kNotUsed, [](TInfo2Item& e) { e.LastAccessed = 0; }, true},
        TCleanUpCase{"AttachmentsAtTheSize", kAttached, [](TInfo2Item& e) { test::AttachRandomBytes(e, 10240); }, true},
        TCleanUpCase{"NoAttachments", kAttached, &Nothing, false},
        TCleanUpCase{"CustomIcon", {.customIcon = true}, [](TInfo2Item& e) { e.UseCustomImage = true; }, true},
        TCleanUpCase{"WithHistory", kHistory, [](TInfo2Item& e) { e.AddToHistory(e.HistoryItems()); }, true},
        TCleanUpCase{"WithoutHistory", kHistory, &Nothing, false},
        TCleanUpCase{"AndNeedsBoth", kUnusedAndIcon, [](TInfo2Item& e) { e.UseCustomImage = true; }, false},
        TCleanUpCase{"AndWithBoth", kUnusedAndIcon,
                     [](TInfo2Item& e) {
                         e.UseCustomImage = true;
                         e.LastAccessed = 0;
                     },
                     true},
        TCleanUpCase{"OrWithOne", kUnusedOrIcon, [](TInfo2Item& e) { e.UseCustomImage = true; }, true},
        TCleanUpCase{"OrWithNone", kUnusedOrIcon, &Nothing, false},
        TCleanUpCase{"NoFilterTicked", {.useAnd = true}, [](TInfo2Item& e) { e.LastAccessed = 0; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CleanUpFilter, AttachmentsOneByteBelowTheSizeDoNotMatch)
{
    TPassFile database;
    TInfo2Item* entry = AddEntry(database.Passwords(), "entry");
    test::AttachRandomBytes(*entry, 10240);
    // The limits are derived from the size the entry reports, so the test holds even if that
    // differs from the 10240 bytes attached. Dividing rounds down: 10300 bytes would give a limit
    // of 10 KB, which is still reached.
    const qint64 stored = entry->Attachments().TotalSize();
    EXPECT_TRUE(MatchesCleanUp(*entry, {.attachments = true, .attachmentsKB = stored / 1024}));
    // The next whole KB lies above the stored size: for 10240 bytes it is 11 KB, or 11264 bytes.
    TCleanUpFilter above{.attachments = true, .attachmentsKB = stored / 1024 + 1};
    EXPECT_EQ(MatchesCleanUp(*entry, above), stored >= above.attachmentsKB * 1024);
    EXPECT_FALSE(MatchesCleanUp(*entry, {.attachments = true, .attachmentsKB = 10000}));
}

TEST(CleanUpFilter, WalksFoldersInTreeOrderAndStopsOnCancel)
{
    TPassFile database;
    AddEntry(database.Passwords(), "a")->LastAccessed = 0;
    TInfo2Item* folder = AddFolder(database.Passwords(), "folder");
    // The folder meets the condition too, yet is missing from the titles below: only entries are
    // returned, while the walk still goes into the folder.
    folder->LastAccessed = 0;
    AddEntry(folder->SubItems(), "b")->LastAccessed = 0;
    AddEntry(database.Passwords(), "c")->LastAccessed = kDay;
    AddEntry(database.Passwords(), "d")->LastAccessed = 0;

    const TCleanUpFilter unused{.neverUsed = true};
    QStringList titles;
    for (const TInfo2Item* entry : CleanUpEntries(database.Passwords(), unused))
        titles << entry->ID;
    EXPECT_EQ(titles, QStringList({"a", "b", "d"}));

    int steps = 0;
    // The callback allows two steps and refuses the third. The folder uses up a step as well, so a
    // and the folder pass, the walk ends before b, and the one entry found so far is still
    // returned.
    const auto found = CleanUpEntries(database.Passwords(), unused, [&steps] { return ++steps <= 2; });
    EXPECT_EQ(found.size(), 1u);
}

TEST(CleanUpFilter, ResetIconGivesUpTheCustomIcon)
{
    TPassFile database;
    TInfo2Item* entry = AddEntry(database.Passwords(), "entry");
    entry->UseCustomImage = true;
    entry->ImageIndex = 7;
    entry->ImageName = "bank";
    // All three icon fields have to be reset together; afterwards the entry no longer matches the
    // filter that would have listed it.
    ResetEntryIcon(*entry);
    EXPECT_FALSE(entry->UseCustomImage);
    EXPECT_EQ(entry->ImageIndex, -1);
    EXPECT_TRUE(entry->ImageName.isEmpty());
    EXPECT_FALSE(MatchesCleanUp(*entry, {.customIcon = true}));
}

} // namespace
} // namespace sv
