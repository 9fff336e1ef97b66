/*
 * Exercises a whole database object: its defaults, completion after loading, trimming of the
 * recycle bin, access rights, clearing, lookups and the sweep over documents on disk. The tests
 * build a small tree in memory, run an operation and compare titles, fingerprints or flags. With
 * access rights the order of calls matters: permissions are filled in first, then
 * ApplyAccessRights takes unusable items out of the tree, and WithWithheldItems puts them back for
 * the length of a callback. Fingerprints and file names needed afterwards are therefore read
 * before the rights are applied.
 */
#include "core/model/PassFile.h"

#include "core/common/Exceptions.h"

#include "tests/support/ModelItems.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::Titles;

using test::AddEntry;
using test::AddFolder;

TEST(PassFile, FreshObjectsHaveTheDeclaredDefaults)
{
    TPassFile database;
    EXPECT_EQ(database.EncType, etAES_ECB);
    EXPECT_EQ(database.KDFType, kdfLMD);
    EXPECT_EQ(database.PolicyMinLength, 10);
    EXPECT_EQ(database.PolicyExcludeBadChars, QString::fromUtf8("oO0LlI1,\u00B4`'\""));
    EXPECT_EQ(database.RecycleKeepNumber, 1000);
    EXPECT_EQ(database.InfoClasses, 2147483647u);
    EXPECT_TRUE(database.FingerPrint.isEmpty());
    EXPECT_TRUE(database.TrashCan().FIsTrash);
    EXPECT_TRUE(database.InfoTemplates().FIsTemplates);
}

// Loaded fills in what a stored database may lack: a fingerprint of 36 characters and the standard
// sequence, which goes in front of the stored ones. The second call finds that sequence present
// and adds nothing, so repeating Loaded does not grow the list.
TEST(PassFile, LoadedCompletesTheDatabase)
{
    TPassFile database;
    database.Templates = {"<USER><ENTER>"};
    database.Loaded();
    EXPECT_EQ(database.FingerPrint.size(), 36);
    EXPECT_EQ(database.Templates, QStringList({"<USER><TAB><PASS><ENTER>", "<USER><ENTER>"}));
    database.Loaded();
    EXPECT_EQ(database.Templates.size(), 2);
}

TEST(PassFile, TheRecycleBinKeepsItsNewestItems)
{
    TPassFile database;
    // With 1005 items and the default limit of 1000, the five oldest (0 to 4) go, which leaves "5"
    // in first place.
    for (int i = 0; i < 1005; ++i)
        AddEntry(database.TrashCan(), QString::number(i));
    database.ApplyRecycleBinSettings();
    EXPECT_EQ(database.TrashCan().Count(), 1000);
    EXPECT_EQ(database.TrashCan()[0]->ID, "5");
    EXPECT_TRUE(database.Modified);

    // With the bin already at its limit nothing is dropped, and an unchanged database must not be
    // marked as modified.
    database.Modified = false;
    database.ApplyRecycleBinSettings();
    EXPECT_FALSE(database.Modified);
}

// Bin, oldest first: folder "Old" holding the document "Deed" one level down, the document "Lease",
// the password entry "Login" and the document "Kept".
struct TFullRecycleBin
{
    TFullRecycleBin()
    {
        TInfo2Item* old = AddFolder(database.TrashCan(), "Old");
        AddEntry(AddFolder(old->SubItems(), "Inner")->SubItems(), "Deed", icDocument);
        AddEntry(database.TrashCan(), "Lease", icDocument);
        AddEntry(database.TrashCan(), "Login");
        AddEntry(database.TrashCan(), "Kept", icDocument);
        // Keeping one item out of four top-level ones drops Old, Lease and Login; the nested
        // folder and its document go with Old.
        database.RecycleKeepNumber = 1;
    }
    TPassFile database;
};

TEST(PassFile, TheDroppedRecycleBinItemsTakeTheirDocumentsAlong)
{
    TFullRecycleBin bin;
    QStringList removed;
    // The callback hears of dropped documents alone, nested ones included, so that their files can
    // be removed too. Login is dropped without a call because it is no document, and Kept is not
    // reported because it stays.
    bin.database.ApplyRecycleBinSettings([&](const TInfo2Item& document) { removed << document.ID; });
    EXPECT_EQ(removed, QStringList({"Deed", "Lease"}));
    EXPECT_EQ(Titles(bin.database.TrashCan()), QStringList({"Kept"}));
    EXPECT_TRUE(bin.database.Modified);
}

TEST(PassFile, AFailedDocumentRemovalStillTrimsTheRecycleBin)
{
    TFullRecycleBin bin;
    QStringList removed;
    // The callback fails for each document it is given. Seeing both Deed and Lease in the list
    // shows that the first exception does not stop the remaining removals.
    const auto removeDocument = [&](const TInfo2Item& document) {
        removed << document.ID;
        throw ESVException(QStringLiteral("cannot remove"));
    };
    // The exception still reaches the caller, but after the bin has been trimmed and the database
    // marked as modified.
    EXPECT_THROW(bin.database.ApplyRecycleBinSettings(removeDocument), ESVException);
    EXPECT_EQ(removed, QStringList({"Deed", "Lease"}));
    EXPECT_EQ(Titles(bin.database.TrashCan()), QStringList({"Kept"}));
    EXPECT_TRUE(bin.database.Modified);
}

TEST(PassFile, ItemRightsOfActivePermissionsAreMerged)
{
    TPassFile database;
    TPWDAccessRights* first = database.AccessPermissions().Add();
    first->ItemAllowRights = {"ABC=1"};
    TPWDAccessRights* second = database.AccessPermissions().Add();
    // Names are matched without regard to case and their bits are joined: 1 from the first
    // permission and 2 from this one give ABC=3, under the spelling met first.
    second->ItemAllowRights = {"abc=2", "DEF=4"};
    second->AttrDeny = rights::Delete;
    TPWDAccessRights* expired = database.AccessPermissions().Add();
    // An expiry one day in the past takes this permission out of the merge; otherwise its 8 would
    // turn ABC=3 into ABC=11.
    expired->ExpiryDate = Now() - 1;
    expired->ItemAllowRights = {"ABC=8"};
    database.UpdateAccessRights(Now());
    EXPECT_EQ(database.AccessAllow, QStringList({"ABC=3", "DEF=4"}));
    // A right denied by one active permission is taken away from the merged rights, even though
    // the other permission does not deny it.
    EXPECT_EQ(database.AccessRights, rights::DefaultPermission & ~rights::Delete);
    EXPECT_FALSE(database.CanDelete);
    EXPECT_TRUE(database.CanModify);
}

// Folder Shared holds Visible and Hidden; Secret is a top-level entry; the user may use nothing but
// what is granted by item.
struct TPolicyDatabase
{
    TPolicyDatabase()
    {
        shared = AddFolder(database.Passwords(), "Shared");
        visible = AddEntry(shared->SubItems(), "Visible");
        hidden = AddEntry(shared->SubItems(), "Hidden");
        secret = AddEntry(database.Passwords(), "Secret");
        database.AccessPolicy = true;
        TPWDAccessRights* mine = database.AccessPermissions().Add();
        mine->Attr = rights::Use | rights::Read;
        // Hidden has no entry of its own; it is covered by the denial on its folder Shared.
        // Visible lies in the same folder but is granted by its own fingerprint, which outweighs
        // the folder's denial.
        mine->ItemDenyRights = {shared->FingerPrint + "=8192", secret->FingerPrint + "=8192"};
        mine->ItemAllowRights = {visible->FingerPrint + "=8193"};
    }
    TPassFile database;
    TInfo2Item* shared;
    TInfo2Item* visible;
    TInfo2Item* hidden;
    TInfo2Item* secret;
};

TEST(PassFile, WithoutTheUseRightNothingOpensAndNothingIsRemoved)
{
    TPolicyDatabase policy;
    // Without rights::Use the call returns false and leaves the tree whole, so a caller has to go
    // by the result and cannot expect an emptied tree.
    policy.database.AccessPermissions()[0]->Attr = rights::Read;
    EXPECT_FALSE(policy.database.ApplyAccessRights());
    EXPECT_EQ(Titles(policy.database.Passwords()), QStringList({"Shared", "Secret"}));
}

TEST(PassFile, UnusableItemsAreWithheldAndFoldersOfGrantedItemsStay)
{
    TPolicyDatabase policy;
    TPassFile& database = policy.database;
    // Read now because the item leaves the tree in the next step and can no longer be found there.
    const QString secretFingerprint = policy.secret->FingerPrint;
    ASSERT_TRUE(database.ApplyAccessRights());
    // Shared is denied itself but stays as the way to Visible, while Secret has nothing granted
    // beneath it and goes.
    EXPECT_EQ(Titles(database.Passwords()), QStringList({"Shared"}));
    EXPECT_EQ(Titles(policy.shared->SubItems()), QStringList({"Visible"}));
    EXPECT_EQ(database.FindItem(secretFingerprint), nullptr) << "withheld items cannot be reached";
    // The one entry counted is Visible; the folder Shared does not add to the number.
    EXPECT_EQ(database.PasswordsCount(), 1);
    EXPECT_TRUE(database.WithheldFingerprints().contains(secretFingerprint));

    QStringList during;
    // Titles are collected inside the callback, since the withheld items are in the tree only
    // while it runs. Hidden returns behind Visible and Secret behind Shared, which are their old
    // positions.
    database.WithWithheldItems([&] { during = Titles(policy.shared->SubItems()) + Titles(database.Passwords()); });
    EXPECT_EQ(during, QStringList({"Visible", "Hidden", "Shared", "Secret"})) << "back in their places";
    EXPECT_EQ(Titles(database.Passwords()), QStringList({"Shared"})) << "and withheld again";
}

TEST(PassFile, WithheldItemsOfADeletedFolderGoToTheRecycleBin)
{
    TPolicyDatabase policy;
    TPassFile& database = policy.database;
    // Replaces the fixture's denials, so Hidden is now the one item withheld, from a folder the
    // user may otherwise use.
    policy.database.AccessPermissions()[0]->ItemDenyRights = {policy.hidden->FingerPrint + "=8192"};
    ASSERT_TRUE(database.ApplyAccessRights());
    // The folder is gone after this, and policy.shared must not be used any more. Hidden was out
    // of the tree at the time and so is not deleted along with it.
    database.Passwords().Delete(database.Passwords().IndexOf(policy.shared));
    QStringList trash;
    // Hidden has no folder to return to, so it is placed in the recycle bin instead of being lost.
    // Visible was deleted with the folder and does not show up there.
    database.WithWithheldItems([&] { trash = Titles(database.TrashCan()); });
    EXPECT_EQ(trash, QStringList({"Hidden"}));
}

TEST(PassFile, ClearingKeepsCertificatesAndTheRecycleBin)
{
    TPassFile database;
    TInfo2Item* certificate = AddEntry(database.Passwords(), "Cert", icCertificate);
    // A certificate's attachment has to survive ClearAttachments, while the ordinary entry loses
    // its own.
    certificate->Attachments().Add();
    TInfo2Item* entry = AddEntry(database.Passwords(), "Entry");
    entry->Attachments().Add();
    entry->AddToHistory(entry->HistoryItems());
    entry->ImageCustom = true;
    // Index 0 is a valid icon position, so clearing has to set -1 and not merely zero the index.
    entry->ImageIndex = 0;
    TInfo2Item* deleted = AddEntry(database.TrashCan(), "Deleted");
    // ClearIcons resets the items under Passwords but does not touch those in the recycle bin.
    deleted->ImageCustom = true;
    database.IconItems().Add();
    database.ImageCustom = true;

    database.ClearAttachments();
    database.ClearHistory();
    database.ClearIcons();
    EXPECT_EQ(certificate->Attachments().Count(), 1);
    EXPECT_EQ(entry->Attachments().Count(), 0);
    EXPECT_EQ(entry->HistoryItems().Count(), 0);
    EXPECT_FALSE(entry->ImageCustom);
    EXPECT_EQ(entry->ImageIndex, -1);
    EXPECT_TRUE(deleted->ImageCustom);
    EXPECT_FALSE(database.ImageCustom);
    EXPECT_EQ(database.IconsCount(), 0);
}

TEST(PassFile, EntriesForAWindowTitle)
{
    TPassFile database;
    TInfo2Item* folder = AddFolder(database.Passwords(), "Folder");
    // The entry lies in a folder, so the search has to go down the tree. It comes first in the
    // result because its folder precedes Short.
    AddEntry(folder->SubItems(), "Mail")->WndTitle = "Mail - Client";
    AddEntry(database.Passwords(), "None");
    TInfo2Item* expired = AddEntry(database.Passwords(), "Old");
    expired->WndTitle = "Mail";
    // An expiry of day 2 is long past, so this entry is left out although its title would match.
    expired->EDate = 2;
    AddEntry(database.Passwords(), "Short")->WndTitle = "mail";
    // An entry matches when its own WndTitle occurs within the given title, ignoring case: both
    // "Mail - Client" and "mail" do. None has an empty WndTitle, which must not match everything.
    const auto found = database.FindEntriesByTitle("Inbox - mail - client");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->ID, "Mail");
    EXPECT_EQ(found[1]->ID, "Short");
}

TEST(PassFile, FavouritesSortByTitle)
{
    TPassFile database;
    const QString b = AddEntry(database.Passwords(), "beta")->FingerPrint;
    const QString a = AddEntry(database.Passwords(), "Alpha")->FingerPrint;
    // Favorites holds fingerprints, so sorting has to look up the titles behind them: Alpha before
    // beta, and the reverse for false.
    database.Favorites = {b, a};
    database.SortFavorites(true);
    EXPECT_EQ(database.Favorites, QStringList({a, b}));
    database.SortFavorites(false);
    EXPECT_EQ(database.Favorites, QStringList({b, a}));
}

TEST(PassFile, SequencesOfTheEntriesBecomeTemplates)
{
    TPassFile database;
    AddEntry(database.Passwords(), "a")->Template = "<PASS><ENTER>";
    AddEntry(database.Passwords(), "b")->Template = "<pass><enter>";
    // The two sequences differ in case alone, so the second is not added again and the first
    // spelling is kept. The standard sequence stands in front.
    database.UpdateTemplates();
    EXPECT_EQ(database.Templates, QStringList({"<USER><TAB><PASS><ENTER>", "<PASS><ENTER>"}));
}

TEST(PassFile, OrphanedDocumentsAreSweptButNotThoseOfOtherUsers)
{
    test::TempDir dir;
    TPassFile database;
    TInfo2Item* document = AddEntry(database.Passwords(), "Doc", icDocument);
    TInfo2Item* theirs = AddEntry(database.Passwords(), "Theirs", icDocument);
    database.AccessPolicy = true;
    TPWDAccessRights* mine = database.AccessPermissions().Add();
    mine->ItemDenyRights = {theirs->FingerPrint + "=8192"};
    // Taken before the rights are applied, because the item is withheld afterwards while its file
    // must still be recognised.
    const QString theirName = theirs->GetDocumentNameInDB();
    ASSERT_TRUE(database.ApplyAccessRights());

    for (const QString& name :
         {document->GetDocumentNameInDB(), theirName, QString("orphan"), QString("_database.vltd")})
        dir.Write(name, "x");
    // Of the four files only "orphan" goes. The document of the withheld item still counts as
    // owned, otherwise one user's sweep would delete another user's files; "_database.vltd"
    // belongs to no item and stays as well.
    database.ValidateDatabaseOnDisk(dir.Path());
    QStringList left = QDir(dir.Path()).entryList(QDir::Files);
    left.sort();
    QStringList expected{document->GetDocumentNameInDB(), theirName, "_database.vltd"};
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST(PassFile, SecondPasswordOfTheDatabase)
{
    TPassFile database;
    // Without a stored hash no second password is set, and whatever is entered passes.
    EXPECT_TRUE(database.CheckSecondKey("anything"));
    // The hash is stored in upper case to show that the comparison ignores the case of the hex
    // digits.
    database.Hash = HashSecondPassword(u"db second").Hash.toUpper();
    EXPECT_FALSE(database.CheckSecondKey("wrong"));
    EXPECT_TRUE(database.CheckSecondKey("db second"));
}

TEST(PassFile, IconsTravelToAnotherDatabaseByName)
{
    TPassFile source;
    TIconItem* icon = source.IconItems().Add();
    icon->Name = "Bank";
    TInfo2Item* from = AddEntry(source.Passwords(), "from");
    from->ImageCustom = true;
    from->ImageName = "Bank";
    TPassFile target;
    // Occupies index 0 of the target, so the copied icon lands at 1. The index has to come from
    // the target's list; in the source the same icon is at 0.
    target.IconItems().Add()->Name = "Other";
    TInfo2Item* to = AddEntry(target.Passwords(), "to");
    source.CopyItemIcon(target, *from, *to);
    EXPECT_TRUE(to->ImageCustom);
    EXPECT_EQ(to->ImageIndex, 1);
    EXPECT_EQ(target.IconsCount(), 2);
    source.CopyItemIcon(target, *from, *to);
    EXPECT_EQ(target.IconsCount(), 2) << "an icon of the same name is reused";

    // No icon of that name exists in the source. The item that carried Bank until now must fall
    // back to no custom icon and index -1, not keep the earlier one.
    from->ImageName = "Missing";
    source.CopyItemIcon(target, *from, *to);
    EXPECT_FALSE(to->ImageCustom);
    EXPECT_EQ(to->ImageIndex, -1);
}

} // namespace
} // namespace sv
