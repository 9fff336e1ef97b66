/*
 * Google Test cases for the item collections: creating items, searching, counting and, above all,
 * moving items between folders, the recycle bin and databases. Each case builds a small tree in a
 * TPassFile, changes it through a collection or an item, and compares the titles, paths and back
 * references that result. Moves keep the item objects themselves, so pointers taken while building
 * the tree are used again for the checks afterwards.
 */
#include "core/model/Info2Items.h"

#include "core/common/Exceptions.h"
#include "core/model/PassFile.h"
#include "tests/support/ModelItems.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::Titles;

using test::AddEntry;
using test::AddFolder;

// The folder's values are copied when the entry is created, so they have to be set before
// AddNewItem. The credit card class also brings its own ten fields.
TEST(Info2Items, NewEntriesInheritTheirFolder)
{
    TPassFile database;
    TInfo2Item* bank = AddFolder(database.Passwords(), "Bank");
    bank->Category = "Bank";
    bank->Importance = 2;
    bank->Tags = "money";
    bank->EDate = 47000;
    bank->Hash = "folder hash";
    TInfo2Item* card = bank->SubItems().AddNewItem(icCreditCard);
    EXPECT_EQ(card->GetFields().Count(), 10);
    EXPECT_EQ(card->Category, "Bank");
    EXPECT_EQ(card->Importance, 2);
    EXPECT_EQ(card->Tags, "money");
    EXPECT_EQ(card->EDate, 47000);
    EXPECT_EQ(card->Hash, "folder hash");
    EXPECT_EQ(card->FingerPrint.size(), 36);
    // Adding an entry raises the folder's change time to at least that of the entry.
    EXPECT_GE(bank->CDate(), card->CDate());
}

// Insert puts the item at the front and, unlike Add, gives it neither a fingerprint nor the
// database's hash.
TEST(Info2Items, InsertGivesOnlyTheDefaults)
{
    TPassFile database;
    database.Hash = "db hash";
    database.Passwords().Add()->ID = "second";
    TInfo2Item* first = database.Passwords().Insert();
    EXPECT_EQ(database.Passwords()[0], first);
    EXPECT_TRUE(first->FingerPrint.isEmpty());
    EXPECT_TRUE(first->Hash.isEmpty());
}

// The second argument of FindByFinger decides whether sub-folders are searched. Fingerprints and
// titles match whatever their letter case.
TEST(Info2Items, FindsByTitleDateAndFingerprint)
{
    TPassFile database;
    TInfo2Item* a = AddFolder(database.Passwords(), "A");
    TInfo2Item* b = AddFolder(a->SubItems(), "B");
    TInfo2Item* c = AddFolder(b->SubItems(), "C");
    TInfo2Item* deep = c->SubItems().AddNewItem(icPassword);
    deep->ID = "Deep";
    deep->SetCDate(45000.25);

    EXPECT_EQ(database.Passwords().FindByFinger(deep->FingerPrint.toLower(), true), deep);
    EXPECT_EQ(database.Passwords().FindByFinger(deep->FingerPrint, false), nullptr);
    EXPECT_EQ(database.Passwords().FindByFinger(a->FingerPrint, false), a);
    EXPECT_EQ(c->SubItems().Find("DEEP"), deep);
    EXPECT_EQ(database.Passwords().Find("Deep"), nullptr) << "titles are not searched in sub-folders";
    EXPECT_EQ(c->SubItems().FindByDate(45000.25), deep);
    // TDateTime counts days, so 0.002 / 86400 is two milliseconds; a time that far off no longer
    // matches.
    EXPECT_EQ(c->SubItems().FindByDate(45000.25 + 0.002 / 86400), nullptr);
    EXPECT_EQ(database.FindItem(deep->FingerPrint), deep);
}

// Totals cover all levels below a collection. There are two folders and three entries, and the
// document counts both as an entry and as a document.
TEST(Info2Items, CountsFoldersEntriesAndDocuments)
{
    TPassFile database;
    TInfo2Item* one = AddFolder(database.Passwords(), "One");
    TInfo2Item* two = AddFolder(one->SubItems(), "Two");
    one->SubItems().AddNewItem(icPassword);
    two->SubItems().AddNewItem(icDocument);
    database.Passwords().AddNewItem(icLicense);
    // Computes the totals that the getters below are read for, including those of the sub-folders.
    database.Passwords().UpdateItemsCount();
    EXPECT_EQ(database.Passwords().GroupsCount(), 2);
    EXPECT_EQ(database.Passwords().ItemsCount(), 3);
    EXPECT_EQ(database.Passwords().DocumentsCount(), 1);
    EXPECT_EQ(one->GetGroupsCount(), 1);
    EXPECT_EQ(one->GetPasswordsCount(), 2);
}

// CanMoveTo is stricter than IsOutsideItem. The collection the folder is already in lies outside
// it, yet is no valid target because nothing would change; its own sub-items fail both tests.
TEST(Info2Items, MovesStayOutsideTheMovedFolder)
{
    TPassFile database;
    TInfo2Item* folder = AddFolder(database.Passwords(), "Folder");
    TInfo2Item* sub = AddFolder(folder->SubItems(), "Sub");
    TInfo2Item* sibling = AddFolder(database.Passwords(), "Sibling");
    EXPECT_FALSE(TInfo2Items::CanMoveTo(*folder, sub->SubItems()));
    EXPECT_FALSE(TInfo2Items::CanMoveTo(*folder, folder->SubItems()));
    EXPECT_FALSE(TInfo2Items::CanMoveTo(*folder, database.Passwords()));
    EXPECT_TRUE(TInfo2Items::CanMoveTo(*folder, sibling->SubItems()));
    EXPECT_TRUE(TInfo2Items::IsOutsideItem(*folder, database.Passwords()));
    EXPECT_FALSE(TInfo2Items::IsOutsideItem(*folder, sub->SubItems()));

    folder->MoveTo(sibling->SubItems());
    EXPECT_EQ(folder->ParentItem(), sibling);
    EXPECT_EQ(sub->FullPath(), "Sibling\\Folder\\Sub");
    // Only Sibling is left at the top level.
    EXPECT_EQ(database.Passwords().Count(), 1);
}

// Items arrive behind those already in the target, in the order of the list rather than of their
// old folders.
TEST(Info2Items, ABatchMoveAppendsInTheOrderGivenAndLeavesTheRestInTheirs)
{
    TPassFile database;
    TInfo2Item* left = AddFolder(database.Passwords(), "Left");
    TInfo2Item* right = AddFolder(database.Passwords(), "Right");
    TInfo2Item* target = AddFolder(database.Passwords(), "Target");
    TInfo2Item* kept = AddEntry(target->SubItems(), "Kept");
    for (const char* title : {"L1", "L2", "L3", "L4"})
        AddEntry(left->SubItems(), title);
    for (const char* title : {"R1", "R2"})
        AddEntry(right->SubItems(), title);
    // The indexes are read while the argument list is built, before anything moves, so both uses
    // of l[3] mean L4.
    TInfo2Items& l = left->SubItems();
    TInfo2Items& r = right->SubItems();

    // From two folders, interleaved, one named twice, one already there.
    const qsizetype moved = target->SubItems().MoveItemsHere({l[3], r[0], kept, l[1], l[3], r[1]});

    // Six items are named, but the second L4 and the entry already in the target do not count,
    // which leaves four.
    EXPECT_EQ(moved, 4);
    EXPECT_EQ(Titles(target->SubItems()), (QStringList{"Kept", "L4", "R1", "L2", "R2"}));
    EXPECT_EQ(Titles(l), (QStringList{"L1", "L3"}));
    EXPECT_TRUE(r.IsEmpty());
    // Each item must point to its new collection, or later moves and paths would start from the
    // old one.
    for (const TInfo2Item& item : target->SubItems())
        EXPECT_EQ(item.Collection(), &target->SubItems());
    EXPECT_EQ(target->SubItems().MoveItemsHere({}), 0);
}

// The folder takes its whole subtree along. Child is also named itself, so it ends up beside the
// folder instead of inside it.
TEST(Info2Items, ABatchMoveTakesAFolderWithItsContentsAndANamedChildOutOfIt)
{
    TPassFile source;
    TPassFile other;
    TInfo2Item* folder = AddFolder(source.Passwords(), "Folder");
    TInfo2Item* sub = AddFolder(folder->SubItems(), "Sub");
    TInfo2Item* deep = AddEntry(sub->SubItems(), "Deep");
    TInfo2Item* child = AddEntry(folder->SubItems(), "Child");

    other.Passwords().MoveItemsHere({folder, child});

    EXPECT_EQ(Titles(other.Passwords()), (QStringList{"Folder", "Child"}));
    EXPECT_EQ(Titles(folder->SubItems()), QStringList{"Sub"}) << "the named child left its folder, as it would alone";
    // The path and the database of an item two levels down follow without it being named in the
    // call.
    EXPECT_EQ(deep->FullPath(), "Folder\\Sub\\Deep");
    EXPECT_EQ(deep->PassFile(), &other);
    EXPECT_EQ(child->PassFile(), &other);
    EXPECT_TRUE(source.Passwords().IsEmpty());
}

// The whole list is checked before the first move. Entry comes before the offending folder and
// could be moved, yet it stays where it was.
TEST(Info2Items, AMoveIntoTheItemItselfOrBelowItIsRefusedBeforeAnythingMoves)
{
    TPassFile database;
    TInfo2Item* folder = AddFolder(database.Passwords(), "Folder");
    TInfo2Item* sub = AddFolder(folder->SubItems(), "Sub");
    TInfo2Item* below = AddFolder(sub->SubItems(), "Below");
    TInfo2Item* entry = AddEntry(database.Passwords(), "Entry");

    // Tries the folder's own list and two levels below it, since each of them would make the
    // folder its own ancestor.
    for (TInfo2Items* into : {&folder->SubItems(), &sub->SubItems(), &below->SubItems()}) {
        EXPECT_THROW(into->MoveItemsHere({entry, folder}), EInvalidOperation);
        EXPECT_THROW(folder->MoveTo(*into), EInvalidOperation);
    }
    EXPECT_EQ(Titles(database.Passwords()), (QStringList{"Folder", "Entry"})) << "nothing moved, not even the entry";
    EXPECT_EQ(below->FullPath(), "Folder\\Sub\\Below");

    // Belongs to no collection, so there is nothing to take it out of and the move is refused.
    TInfo2Item loose;
    EXPECT_THROW(database.Passwords().MoveItemsHere({&loose}), EInvalidOperation);
}

// Each item gets the fingerprint of its own former folder, even within one call.
TEST(Info2Items, ABatchIntoTheRecycleBinRecordsWhereEachCameFromAndOutForgetsIt)
{
    TPassFile database;
    TInfo2Item* bank = AddFolder(database.Passwords(), "Bank");
    TInfo2Item* inner = AddEntry(bank->SubItems(), "Inner");
    TInfo2Item* top = AddEntry(database.Passwords(), "Top");
    // An old value has to be overwritten. If it stayed, the top-level entry would seem to come
    // from some folder.
    top->SourceID = "stale";

    database.TrashCan().MoveItemsHere({inner, top});
    EXPECT_EQ(inner->SourceID, bank->FingerPrint);
    EXPECT_TRUE(top->SourceID.isEmpty());

    database.Passwords().MoveItemsHere({inner});
    EXPECT_TRUE(inner->SourceID.isEmpty());
}

// The new database must be visible from every depth, and also from the history list of an entry,
// which is a collection of its own.
TEST(Info2Items, MovingToAnotherDatabaseReachesEveryLevel)
{
    TPassFile source;
    TPassFile target;
    TInfo2Item* folder = AddFolder(source.Passwords(), "Folder");
    TInfo2Item* sub = AddFolder(folder->SubItems(), "Sub");
    TInfo2Item* deep = sub->SubItems().AddNewItem(icPassword);
    folder->MoveTo(target.Passwords());
    EXPECT_EQ(deep->PassFile(), &target);
    EXPECT_EQ(deep->HistoryItems().PassFile(), &target);
}

// A sub-folder's collection has no name of its own, so SetID renames the folder. The top-level
// list has no folder, so it answers with a fixed name and ignores the change.
TEST(Info2Items, TheCollectionNameIsItsFolderTitle)
{
    TPassFile database;
    EXPECT_EQ(database.Passwords().ID(), "TInfo2Items");
    database.Passwords().SetID("ignored");
    EXPECT_EQ(database.Passwords().ID(), "TInfo2Items");
    TInfo2Item* folder = AddFolder(database.Passwords(), "Folder");
    folder->SubItems().SetID("Renamed");
    EXPECT_EQ(folder->ID, "Renamed");
}

} // namespace
} // namespace sv
