/*
 * Compares two in-memory databases, checks the rows of differences and then applies them to both
 * sides through fake views. A test fills the two databases, builds the rows, may change their
 * action or check mark in place, and runs the applier, which logs each row it handles. Items pair
 * up by fingerprint; an unpaired one is missing, and a pair may be listed as modified, as moved or
 * as both. Later tests cover rows that fail, cancelling, errors thrown in the middle of a run, and
 * how often each view rebuilds its tree.
 */
#include "databases/core/sync/SyncDifferences.h"
#include "databases/core/sync/SyncApply.h"

#include "tests/databases/core/sync/FakeSyncDatabaseView.h"
#include "tests/support/ModelItems.h"
#include "tests/support/TestApplication.h"

#include "core/common/MemoryStream.h"
#include "services/globals/SystemErrorTexts.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace sv::test {
namespace {

// One second as a fraction of a day, because item times are counted in days: 10 * kSecond moves a
// time by ten seconds.
constexpr double kSecond = 1.0 / 86400.0;

// The counterpart of an item of the first database in the second: same fingerprint and values.
TInfo2Item* Twin(TInfo2Items& collection, const TInfo2Item& original)
{
    // The copy does not include a folder's contents; a test that needs them on both sides makes a
    // twin of each inner item in the twin folder's SubItems.
    TInfo2Item* twin = collection.Add();
    original.CopyPropsTo(*twin);
    return twin;
}

// Holds both databases behind their fake views, together with the rows, the log and the progress
// of a run. The log is not cleared between runs, so a second Apply in the same test appends to it.
class SyncDifferencesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureCoreApplication(); }

    TPassFile& First() { return *m_first.Database; }
    TPassFile& Second() { return *m_second.Database; }

    // Starts the comparison afresh, replacing the rows of an earlier call. Check marks and actions
    // set by a test are lost, and references into the old rows must not be used afterwards.
    void Build() { m_rows.Build(First(), Second()); }
    // Returns the list itself rather than a copy, so that a test can tick a row or change its
    // action before Apply.
    std::vector<TSyncNodeData>& Rows(TSyncGroup group) { return m_rows.Rows(group); }

    // Applies the checked rows of every group in the order they are shown.
    int Apply()
    {
        // The rows are gathered into a list of their own, unchecked ones included; it is the
        // applier that passes over those. The result is the number of rows that were carried out.
        std::vector<TSyncNodeData> all;
        for (TSyncGroup group : TSyncDifferences::kGroups)
            for (const TSyncNodeData& row : Rows(group))
                all.push_back(row);
        TSyncApplier applier(
            m_first, m_second, [this](const QString& line) { m_log << line; }, &m_progress);
        const int applied = applier.Apply(all);
        // Kept because the applier ends with this function, while a test may still want to know
        // whether the run was cancelled.
        m_stopped = applier.Stopped();
        return applied;
    }

    FakeSyncDatabaseView m_first{QStringLiteral("/data/First.vltd")};
    FakeSyncDatabaseView m_second{QStringLiteral("/data/Second.vltd")};
    FakeSyncProgress m_progress;
    TSyncDifferences m_rows;
    QStringList m_log;
    bool m_stopped = false;
};

TEST_F(SyncDifferencesTest, EqualDatabasesHaveNoDifferences)
{
    TInfo2Item* folder = AddFolder(First().Passwords(), QStringLiteral("Bank"));
    TInfo2Item* entry = AddEntry(folder->SubItems(), QStringLiteral("Current account"));
    Twin(Twin(Second().Passwords(), *folder)->SubItems(), *entry);

    Build();

    EXPECT_EQ(m_rows.Count(), 0);
    EXPECT_EQ(m_rows.CheckedCount(), 0);
}

TEST_F(SyncDifferencesTest, FingerprintsPairWhateverTheirLetterCase)
{
    // Lower case on either side and mixed case on both, so that folding only one side's
    // fingerprint would fail in at least one of the cases.
    const std::pair<QString, QString> cases[] = {{QStringLiteral("8f0c-aa"), QStringLiteral("8F0C-AA")},
                                                 {QStringLiteral("8F0C-AA"), QStringLiteral("8f0c-aa")},
                                                 {QStringLiteral("8f0C-aa"), QStringLiteral("8F0c-AA")}};
    for (const auto& [firstFingerprint, secondFingerprint] : cases) {
        SCOPED_TRACE(firstFingerprint.toStdString() + " / " + secondFingerprint.toStdString());
        // Fresh databases for each case; items left over from the one before would add rows and
        // spoil the counts.
        m_first.Database = std::make_unique<TPassFile>();
        m_second.Database = std::make_unique<TPassFile>();
        TInfo2Item* entry = AddEntry(First().Passwords(), QStringLiteral("Mail"));
        entry->FingerPrint = firstFingerprint;
        TInfo2Item* twin = Twin(Second().Passwords(), *entry);
        twin->FingerPrint = secondFingerprint;
        Build();
        EXPECT_EQ(m_rows.Count(), 0);

        // The second build shows that the items were really paired: had they not been, the change
        // would appear as two missing items instead of one modified pair.
        twin->Category = QStringLiteral("Changed");
        Build();
        ASSERT_EQ(Rows(TSyncGroup::Modified).size(), 1u);
        EXPECT_EQ(Rows(TSyncGroup::Modified)[0].Item2, twin);
        EXPECT_EQ(m_rows.Count(), 1) << "the pair is listed once, from the first side";
    }
}

TEST_F(SyncDifferencesTest, ALaterItemWithTheSameFingerprintIsComparedOnItsOwn)
{
    TInfo2Item* entry = AddEntry(First().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* twin = Twin(Second().Passwords(), *entry);
    // The second database now holds two items for one fingerprint, the later one in lower case.
    // Both are compared with the same entry: the first is equal and gives no row, the second
    // differs in category and gives one.
    TInfo2Item* lowerCopy = Twin(Second().Passwords(), *entry);
    lowerCopy->FingerPrint = entry->FingerPrint.toLower();
    lowerCopy->Category = QStringLiteral("Copy");

    Build();

    ASSERT_EQ(Rows(TSyncGroup::Modified).size(), 1u);
    EXPECT_EQ(Rows(TSyncGroup::Modified)[0].Item1, entry);
    EXPECT_EQ(Rows(TSyncGroup::Modified)[0].Item2, lowerCopy)
        << "the first one, " << twin->ID.toStdString() << ", equals the entry";
    EXPECT_EQ(m_rows.Count(), 1);
}

TEST_F(SyncDifferencesTest, ItemsOfOneSideAreAddedCheckedAndAFolderComesBeforeItsContents)
{
    TInfo2Item* folder = AddFolder(First().Passwords(), QStringLiteral("Bank"));
    TInfo2Item* inside = AddEntry(folder->SubItems(), QStringLiteral("Current account"));
    TInfo2Item* onlySecond = AddEntry(Second().Passwords(), QStringLiteral("Mail"));

    Build();

    // The folder's row must precede that of the entry inside it, so that the folder already exists
    // in the other database, with its own fingerprint, when the entry is copied.
    const std::vector<TSyncNodeData>& missing = Rows(TSyncGroup::Missing);
    ASSERT_EQ(missing.size(), 3u);
    EXPECT_EQ(missing[0].Item1, folder);
    EXPECT_EQ(missing[0].Action, kSyncAddToSecond);
    EXPECT_EQ(missing[1].Item1, inside);
    EXPECT_EQ(missing[2].Item2, onlySecond);
    EXPECT_EQ(missing[2].Action, kSyncAddToFirst);
    // Missing items start out checked, unlike modified and moved ones, so all three are applied
    // without further action.
    EXPECT_EQ(m_rows.CheckedCount(), 3);

    EXPECT_EQ(Apply(), 3);
    TInfo2Item* copiedFolder = Second().Passwords().FindByFinger(folder->FingerPrint, false);
    ASSERT_NE(copiedFolder, nullptr);
    EXPECT_NE(copiedFolder->SubItems().FindByFinger(inside->FingerPrint, false), nullptr);
    EXPECT_NE(First().Passwords().FindByFinger(onlySecond->FingerPrint, false), nullptr);
    // Each row writes two lines, one that announces it and one with its result. Row n therefore
    // begins at index 2 * n, and the third row's text is found at 4.
    EXPECT_EQ(m_log.size(), 6);
    EXPECT_EQ(m_log[0], QStringLiteral("Copying item \"Bank\" from Database #1 to Database #2..."));
    EXPECT_EQ(m_log[1], QStringLiteral("OK"));
    EXPECT_EQ(m_log[4], QStringLiteral("Copying item \"Mail\" from Database #2 to Database #1..."));

    Build();
    EXPECT_EQ(m_rows.Count(), 0) << "the copies keep fingerprint, time and author, so they pair up";
}

TEST_F(SyncDifferencesTest, AnAddedEntryKeepsTheSourcesTimeAndAuthor)
{
    TInfo2Item* entry = AddEntry(First().Passwords(), QStringLiteral("Mail"));
    entry->AssignCDate(40000.5);
    // The fake view stamps every registered item with the present time and the author
    // "synchroniser". The source's values can be there at the end only if the applier sets them
    // again after the registration.
    entry->Author = QStringLiteral("alice");
    Build();
    ASSERT_EQ(Apply(), 1);
    const TInfo2Item* copy = Second().Passwords().FindByFinger(entry->FingerPrint, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->CDate(), 40000.5);
    EXPECT_EQ(copy->Author, QStringLiteral("alice"));
    // Shows that the copy went through the view's registration and was not just added to the
    // collection.
    EXPECT_EQ(m_second.Created, 1);
}

struct TimeCase
{
    const char* name;
    // Positive when the first database's item is the later one.
    double firstMinusSecond; // seconds
    // The action straight after Build, chosen by the exact times.
    int initial;
    // The action after RecommendActions, which treats times less than a second apart as equal.
    int recommended;
    bool recommendedChecked;
};

class SyncTimesTest : public SyncDifferencesTest, public ::testing::WithParamInterface<TimeCase>
{};

TEST_P(SyncTimesTest, InitialActionByExactTimeRecommendedWithinASecond)
{
    TInfo2Item* entry = AddEntry(First().Passwords(), QStringLiteral("Mail"));
    // The first item's time is offset from 45000.25: for the case 0.5 it lies half a second after
    // its twin's, for -5 five seconds before.
    entry->AssignCDate(45000.25 + GetParam().firstMinusSecond * kSecond);
    TInfo2Item* twin = Twin(Second().Passwords(), *entry);
    twin->AssignCDate(45000.25);
    // A different time alone produces no row, so another value has to differ for the pair to be
    // listed at all.
    twin->Category = QStringLiteral("Changed elsewhere");

    Build();
    ASSERT_EQ(Rows(TSyncGroup::Modified).size(), 1u);
    const TSyncNodeData& row = Rows(TSyncGroup::Modified)[0];
    EXPECT_GT(row.Value, 0);
    EXPECT_EQ(row.Action, GetParam().initial);
    EXPECT_FALSE(row.Checked);

    m_rows.RecommendActions(First(), Second());
    // The recommendation changes the existing row in place, so the reference taken before it shows
    // the new action. At half a second apart the update turns into a skip; at five seconds it
    // stays and the row is checked.
    EXPECT_EQ(row.Action, GetParam().recommended);
    EXPECT_EQ(row.Checked, GetParam().recommendedChecked);
}

INSTANTIATE_TEST_SUITE_P(Times, SyncTimesTest,
                         ::testing::Values(TimeCase{"FirstHalfASecondLater", 0.5, kSyncUpdateSecond, kSyncSkip, false},
                                           TimeCase{"SecondHalfASecondLater", -0.5, kSyncUpdateFirst, kSyncSkip, false},
                                           TimeCase{"FirstLater", 5, kSyncUpdateSecond, kSyncUpdateSecond, true},
                                           TimeCase{"SecondLater", -5, kSyncUpdateFirst, kSyncUpdateFirst, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SyncDifferencesTest, AnUpdateCopiesTheNewerVersion)
{
    TInfo2Item* entry = AddEntry(First().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* twin = Twin(Second().Passwords(), *entry);
    // The twin is ten seconds newer, so the row's action becomes an update of the first database.
    // Modified rows start unchecked, which is why the test ticks the row itself.
    twin->Category = QStringLiteral("Work");
    twin->AssignCDate(entry->CDate() + 10 * kSecond);
    Build();
    ASSERT_EQ(Rows(TSyncGroup::Modified).size(), 1u);
    Rows(TSyncGroup::Modified)[0].Checked = true;

    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(entry->Category, QStringLiteral("Work"));
    EXPECT_EQ(m_log.value(0), QStringLiteral("Updating item \"Mail\" from Database #2 to Database #1..."));
    // The update must bring over everything that is compared, or the pair would be listed again.
    Build();
    EXPECT_EQ(m_rows.Count(), 0);
}

TEST_F(SyncDifferencesTest, AMovedEntryIsListedOnceAndAlsoAsModifiedWhenItDiffers)
{
    TInfo2Item* home = AddFolder(First().Passwords(), QStringLiteral("Home"));
    TInfo2Item* work = AddFolder(First().Passwords(), QStringLiteral("Work"));
    TInfo2Item* entry = AddEntry(home->SubItems(), QStringLiteral("Mail"));
    Twin(Second().Passwords(), *home);
    // The entry lies in "Home" in the first database and in "Work" in the second, while both
    // folders exist on both sides. The move therefore has a target and the folders themselves give
    // no rows.
    TInfo2Item* work2 = Twin(Second().Passwords(), *work);
    TInfo2Item* twin = Twin(work2->SubItems(), *entry);
    twin->AssignCDate(entry->CDate() + 10 * kSecond);

    Build();
    ASSERT_EQ(Rows(TSyncGroup::Moved).size(), 1u);
    EXPECT_EQ(Rows(TSyncGroup::Moved)[0].Action, kSyncMoveFirst) << "the second database's version is newer";
    EXPECT_FALSE(Rows(TSyncGroup::Moved)[0].Checked);
    EXPECT_TRUE(Rows(TSyncGroup::Modified).empty()) << "the time alone is no difference";

    twin->Category = QStringLiteral("Moved and changed");
    Build();
    // Place and content are judged separately, so the one pair now has a row in each of the two
    // groups.
    EXPECT_EQ(Rows(TSyncGroup::Moved).size(), 1u);
    EXPECT_EQ(Rows(TSyncGroup::Modified).size(), 1u);

    // The modified row stays unchecked, so one change is applied although two rows exist.
    Rows(TSyncGroup::Moved)[0].Checked = true;
    EXPECT_EQ(Apply(), 1);
    // The entry is moved, not copied and deleted: the same object now belongs to the first
    // database's own "Work" folder.
    EXPECT_EQ(entry->Collection(), &work->SubItems());
    EXPECT_EQ(m_log.value(0), QStringLiteral("Database #1: Moving item \"Home/Mail\" to \"Work/Mail\"..."));
}

TEST_F(SyncDifferencesTest, ItemsInsideAMovedFolderAreComparedButNotMoved)
{
    TInfo2Item* parent = AddFolder(First().Passwords(), QStringLiteral("Parent"));
    TInfo2Item* folder = AddFolder(parent->SubItems(), QStringLiteral("Moved"));
    TInfo2Item* entry = AddEntry(folder->SubItems(), QStringLiteral("Inside"));
    Twin(Second().Passwords(), *parent);
    // Only the folder has changed its parent. The entry still lies in the matching folder on both
    // sides, so it gets a modified row but no move of its own; moving it separately would repeat
    // what the folder's move already does.
    TInfo2Item* folder2 = Twin(Second().Passwords(), *folder);
    Twin(folder2->SubItems(), *entry)->Category = QStringLiteral("Changed");

    Build();
    ASSERT_EQ(Rows(TSyncGroup::Moved).size(), 1u);
    EXPECT_EQ(Rows(TSyncGroup::Moved)[0].Item1, folder);
    ASSERT_EQ(Rows(TSyncGroup::Modified).size(), 1u);
    EXPECT_EQ(Rows(TSyncGroup::Modified)[0].Item1, entry);
}

TEST_F(SyncDifferencesTest, AnEntryDeletedOnTheOtherSideIsRecommendedForDeletion)
{
    TInfo2Item* entry = AddEntry(First().Passwords(), QStringLiteral("Old mail"));
    // The other side's copy lies in its trash can, which tells a deleted entry from a new one.
    // "New mail" has no such trace and stays an addition.
    Twin(Second().TrashCan(), *entry);
    TInfo2Item* fresh = AddEntry(First().Passwords(), QStringLiteral("New mail"));

    Build();
    ASSERT_EQ(Rows(TSyncGroup::Missing).size(), 2u);
    // Build by itself proposes to copy the entry back; the trash can is taken into account in
    // RecommendActions.
    EXPECT_EQ(Rows(TSyncGroup::Missing)[0].Action, kSyncAddToSecond);
    m_rows.RecommendActions(First(), Second());
    EXPECT_EQ(Rows(TSyncGroup::Missing)[0].Action, kSyncDelete);
    EXPECT_EQ(Rows(TSyncGroup::Missing)[1].Action, kSyncAddToSecond);

    EXPECT_EQ(Apply(), 2);
    // Deleting moves the entry to its own database's trash can, so the object still exists and the
    // pointer stays valid.
    EXPECT_EQ(entry->Collection(), &First().TrashCan());
    EXPECT_EQ(m_log.value(0), QStringLiteral("Deleting item \"Old mail\" from Database #1..."));
    EXPECT_NE(Second().Passwords().FindByFinger(fresh->FingerPrint, false), nullptr);
}

TEST_F(SyncDifferencesTest, ItemsThatMayNotBeChangedTakeNoPartWithEverythingInside)
{
    TInfo2Item* locked = AddFolder(First().Passwords(), QStringLiteral("Locked"));
    // The mark is on the folder alone, yet the entry inside must not be listed either: leaving out
    // a folder leaves out its whole contents.
    locked->AccessDenyFlag = 8; // delete
    AddEntry(locked->SubItems(), QStringLiteral("Inside"));
    TInfo2Item* readOnly = AddEntry(Second().Passwords(), QStringLiteral("Read only"));
    readOnly->AccessDenyFlag = 2; // modify
    TInfo2Item* entry = AddEntry(First().Passwords(), QStringLiteral("Mail"));
    // This pair differs in its access flag, and one side is protected. Treating the protected twin
    // as absent would list "Mail" as missing and add a second copy of it.
    Twin(Second().Passwords(), *entry)->AccessDenyFlag = 2;

    Build();
    EXPECT_EQ(m_rows.Count(), 0) << "a match that may not be changed is ignored, not missing";
}

TEST_F(SyncDifferencesTest, TheFolderChainIsMadeLevelByLevelWithNewFingerprints)
{
    TInfo2Item* a = AddFolder(First().Passwords(), QStringLiteral("Bank"));
    TInfo2Item* b = AddFolder(a->SubItems(), QStringLiteral("Cards"));
    TInfo2Item* entry = AddEntry(b->SubItems(), QStringLiteral("Visa"));
    // Has the title "bank" and a fingerprint of its own, so it can be found for the path
    // "Bank/Cards/Visa" by its title alone, whatever the letter case.
    TInfo2Item* sameTitle = AddFolder(Second().Passwords(), QStringLiteral("bank"));

    Build();
    // Only the entry: its folders come from its path.
    for (TSyncNodeData& row : Rows(TSyncGroup::Missing))
        row.Checked = row.Item1 == entry;
    ASSERT_EQ(Apply(), 1);
    // "Bank" is matched by the existing folder, so only "Cards" has to be made below it.
    ASSERT_EQ(sameTitle->SubItems().Count(), 1) << "the level of the same title is taken";
    TInfo2Item& cards = *sameTitle->SubItems()[0];
    EXPECT_TRUE(cards.IsGroup);
    EXPECT_EQ(cards.ID, QStringLiteral("Cards"));
    // A folder made for a path is a new item and not a copy of the source folder, so it must not
    // carry that one's fingerprint. The entry in it is a real copy and keeps its own.
    EXPECT_NE(cards.FingerPrint.compare(b->FingerPrint, Qt::CaseInsensitive), 0);
    ASSERT_EQ(cards.SubItems().Count(), 1);
    EXPECT_EQ(cards.SubItems()[0]->FingerPrint, entry->FingerPrint);
}

TEST_F(SyncDifferencesTest, ARowThatMayNotInsertFailsAndTheOthersApply)
{
    TInfo2Item* folder = AddFolder(First().Passwords(), QStringLiteral("Shared"));
    TInfo2Item* entry = AddEntry(folder->SubItems(), QStringLiteral("Mail"));
    TInfo2Item* closed = Twin(Second().Passwords(), *folder);
    // The folders still pair up with this flag, so only "Mail" and "Other" are missing; the
    // refusal comes later, when the copy of "Mail" is to be placed inside.
    closed->AccessDenyFlag = 4; // insert
    TInfo2Item* other = AddEntry(First().Passwords(), QStringLiteral("Other"));

    Build();
    ASSERT_EQ(Rows(TSyncGroup::Missing).size(), 2u);
    EXPECT_EQ(Apply(), 1);
    ASSERT_EQ(m_log.size(), 4);
    EXPECT_EQ(m_log[0], QStringLiteral("Copying item \"Shared/Mail\" from Database #1 to Database #2..."));
    // The failed row logs the system's text in place of "OK". It is not counted in the result, and
    // the run goes on with the next row.
    EXPECT_EQ(m_log[1], SysErrorMessage(ERROR_ACCESS_DENIED));
    EXPECT_EQ(m_log[3], QStringLiteral("OK"));
    EXPECT_EQ(closed->SubItems().Count(), 0);
    EXPECT_NE(Second().Passwords().FindByFinger(other->FingerPrint, false), nullptr);
    (void)entry;
}

TEST_F(SyncDifferencesTest, AMoveIntoAFolderThatIsMissingFailsWithAccessDenied)
{
    TInfo2Item* entry = AddEntry(First().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* onlySecond = AddFolder(Second().Passwords(), QStringLiteral("New"));
    // The second database holds the newer version inside a folder that the first does not have, so
    // the proposed action is to move the first one's entry there.
    Twin(onlySecond->SubItems(), *entry)->AssignCDate(entry->CDate() + 10 * kSecond);
    Build();
    ASSERT_EQ(Rows(TSyncGroup::Moved).size(), 1u);
    // Just the move is applied, without the row that would add the folder. A move does not create
    // its target as a copy does, so it fails and the entry stays where it was. This applier also
    // runs without a progress display.
    std::vector<TSyncNodeData> rows{Rows(TSyncGroup::Moved)[0]};
    rows[0].Checked = true;
    TSyncApplier applier(m_first, m_second, [this](const QString& line) { m_log << line; });
    EXPECT_EQ(applier.Apply(rows), 0);
    EXPECT_EQ(m_log.value(1), SysErrorMessage(ERROR_ACCESS_DENIED));
    EXPECT_EQ(entry->Collection(), &First().Passwords());
}

TEST_F(SyncDifferencesTest, ACheckedSkipWritesNothing)
{
    AddEntry(First().Passwords(), QStringLiteral("Mail"));
    Build();
    // The row remains checked, so it is the action that must keep it from being logged, counted or
    // written.
    Rows(TSyncGroup::Missing)[0].Action = kSyncSkip;
    EXPECT_EQ(Apply(), 0);
    EXPECT_TRUE(m_log.isEmpty());
    EXPECT_EQ(Second().Passwords().Count(), 0);
}

TEST_F(SyncDifferencesTest, EachViewRebuildsItsTreeOnceAfterTheRunNotPerRow)
{
    TInfo2Item* folder = AddFolder(First().Passwords(), QStringLiteral("Bank"));
    // Odd numbers go into the folder and even ones to the top level, 20 each. With the folder and
    // "Stale" that makes 42 missing rows: 41 additions to the second database and one deletion
    // from the first.
    for (int index = 0; index < 40; ++index)
        AddEntry(index % 2 ? folder->SubItems() : First().Passwords(), QStringLiteral("Entry %1").arg(index));
    TInfo2Item* stale = AddEntry(First().Passwords(), QStringLiteral("Stale"));
    Build();
    for (TSyncNodeData& row : Rows(TSyncGroup::Missing))
        if (row.Item1 == stale)
            row.Action = kSyncDelete;

    EXPECT_EQ(Apply(), 42);
    EXPECT_EQ(m_second.Created, 41);
    // The fake asks for a tree build with each new item but holds it back while an update is open,
    // so 41 additions end in one build when the run closes the update.
    EXPECT_EQ(m_second.TreeBuilds, 1) << "the rows' additions rebuild once";
    EXPECT_EQ(m_first.TreeBuilds, 1) << "a deletion, which tells the view nothing, rebuilds too";
    // Zero means that each BeginUpdate was matched by an EndUpdate. With a count left open, later
    // tree builds would be put off for good.
    EXPECT_EQ(m_first.Updates, 0);
    EXPECT_EQ(m_second.Updates, 0);

    // A run that changes nothing on a side leaves its tree alone.
    AddEntry(First().Passwords(), QStringLiteral("Late"));
    // "Stale" is in the trash can by now, so the one new entry is the single row. It changes the
    // second database, whose build count rises to 2, while the first stays at 1.
    Build();
    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(m_second.TreeBuilds, 2);
    EXPECT_EQ(m_first.TreeBuilds, 1);
}

TEST_F(SyncDifferencesTest, AnErrorOutsideTheRowsStillEndsTheViewsUpdates)
{
    for (const QString& title : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
        AddEntry(First().Passwords(), title);
    Build();
    // A copy of the rows, passed to an applier with a log of its own. The first row logs two
    // lines, so the third line announces the second row and the exception comes before anything of
    // that row is written.
    std::vector<TSyncNodeData> rows = Rows(TSyncGroup::Missing);
    int lines = 0;
    TSyncApplier applier(
        m_first, m_second,
        [&lines](const QString&) {
            // The log of the second row fails.
            if (++lines == 3)
                throw std::runtime_error("log full");
        },
        &m_progress);

    // An error from the log is no row failure: it leaves Apply instead of being logged. The
    // updates must still be closed and the progress hidden on the way out, and the first row's
    // entry stays.
    EXPECT_THROW(applier.Apply(rows), std::runtime_error);
    EXPECT_EQ(Second().Passwords().Count(), 1);
    EXPECT_EQ(m_second.Updates, 0);
    EXPECT_EQ(m_second.TreeBuilds, 1);
    EXPECT_FALSE(m_progress.Shown);
}

TEST_F(SyncDifferencesTest, CancelStopsBeforeTheNextRowAndKeepsWhatWasApplied)
{
    AddEntry(First().Passwords(), QStringLiteral("One"));
    AddEntry(First().Passwords(), QStringLiteral("Two"));
    AddEntry(First().Passwords(), QStringLiteral("Three"));
    // The user presses Cancel while the first row is applied.
    m_second.OnCreate = [this](TInfo2Item&) { m_progress.Cancelled = true; };
    Build();

    EXPECT_EQ(Apply(), 1);
    EXPECT_TRUE(m_stopped);
    EXPECT_EQ(Second().Passwords().Count(), 1);
    EXPECT_EQ(m_log.last(), QStringLiteral("Stopped by the user; 1 of 3 items were processed."));
    EXPECT_FALSE(m_progress.Shown) << "the progress is hidden";
    EXPECT_EQ(m_second.TreeBuilds, 1) << "the tree shows what was applied";
    EXPECT_EQ(m_second.Updates, 0);

    m_second.OnCreate = nullptr;
    Build();
    // Three entries less the one applied: the comparison starts from the present state, so an
    // interrupted run can be taken up again without a record of where it stopped.
    EXPECT_EQ(m_rows.Count(), 2) << "what is left shows again";
}

TEST_F(SyncDifferencesTest, ADocumentEntryCarriesItsDocumentIntoTheOtherContainer)
{
    TempDir dir;
    TKey256 key{};
    // The bytes run 5, 8, 11 and so on; both containers get the same key.
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(3 * i + 5);
    for (FakeSyncDatabaseView* view : {&m_first, &m_second}) {
        view->File.FileType = ftVLTE;
        view->File.EncType = etAES_GCM;
        view->File.Key = key;
    }
    // The files lie in the temporary folder because a document is stored in the container on disk,
    // not in the database object. The default paths of the fakes need no real file, as the other
    // tests do not touch the disk.
    m_first.File.LocalFileName = dir.File(QStringLiteral("first.vlte"));
    m_second.File.LocalFileName = dir.File(QStringLiteral("second.vlte"));
    TInfo2Item* document = AddEntry(First().Passwords(), QStringLiteral("Contract"), icDocument);
    TMemoryStream content(Span(QByteArrayLiteral("scanned contract")));
    // The content must be in the first container before the run, since that is where the applier
    // has to fetch it.
    m_first.File.SaveDocumentToDB(*document, content);

    Build();
    // If the copy fails, the joined log shows the reason that the row reported.
    ASSERT_EQ(Apply(), 1) << m_log.join(u'\n').toStdString();
    const TInfo2Item* copy = Second().Passwords().FindByFinger(document->FingerPrint, false);
    ASSERT_NE(copy, nullptr);
    // Finding the entry is not enough: its content has to be in the second container's file as
    // well, and is read back from there below.
    ASSERT_TRUE(m_second.File.IsDocumentInDB(*copy));
    TMemoryStream back;
    m_second.File.LoadDocumentFromDB(*copy, back);
    EXPECT_EQ(StreamByteArray(back), "scanned contract");
}

} // namespace
} // namespace sv::test
