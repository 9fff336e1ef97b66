/*
 * Runs the folder commands (new, delete, rename, properties) on an opened view and checks the
 * database, the questions asked and the caption editor. The tests share a pattern: create a
 * folder, select its SubItems to make it the current folder, script the answers and call the
 * command. Selecting the Passwords collection itself stands for the root, where several commands
 * behave differently. The deletion cases are a table, because the question depends on the
 * contents, the place of the folder and the keep number.
 */
#include "view/commands/FolderCommands.h"
#include "tests/view/ViewChangesFixture.h"
#include "view/commands/EntryCommands.h"
#include "view/commands/ViewCommands.h"

#include "core/common/Exceptions.h"
#include "core/files/ZipArchive.h"
#include "core/model/AccessRights.h"
#include "view/lists/ViewLists.h"

namespace sv {
namespace {

using test::ViewChanges;

TEST_F(ViewChanges, NewFolderTwiceGivesNumberedTitlesAndOpensTheCaptionEditor)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    for (int i = 0; i < 2; ++i) {
        // Goes back to the parent before each run, so that the second folder is created beside the
        // first and not inside it.
        SelectFolder(&bank->SubItems());
        // Cleared so that the check after the loop sees what the second run set and not what the
        // first one left.
        view.Lists().GroupIsEdited = false;
        view.Commands().Folders().acAddGroupExecute();
    }
    ASSERT_EQ(bank->SubItems().Count(), 2);
    TInfo2Item* second = bank->SubItems()[1];
    EXPECT_EQ(bank->SubItems()[0]->ID, QStringLiteral("New Folder"));
    // Numbering begins at 2: the first folder keeps the plain title and the next one gets the
    // suffix.
    EXPECT_EQ(second->ID, QStringLiteral("New Folder (2)"));
    EXPECT_TRUE(second->IsGroup);
    EXPECT_TRUE(view.Lists().GroupIsEdited);
    // The edited folder is remembered as its collection of subitems and not as the item itself.
    EXPECT_EQ(view.Lists().FEditedFolder, &second->SubItems());
    EXPECT_TRUE(view.Modified());
}

// Covers the two places the right can come from: the parent folder's own deny flag, and the
// database when the parent is the root.
TEST_F(ViewChanges, NewFolderNeedsTheRightToChangeTheParent)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    Database().AccessPolicy = true;
    bank->AccessDenyFlag = rights::Update;
    SelectFolder(&bank->SubItems());
    EXPECT_THROW(view.Commands().Folders().acAddGroupExecute(), EAbort);
    // The root has no item that could carry a deny flag, so the database-wide permission is what
    // refuses here.
    Database().CanInsert = false;
    SelectFolder(&Database().Passwords());
    EXPECT_THROW(view.Commands().Folders().acAddGroupExecute(), EAbort);
    EXPECT_TRUE(bank->SubItems().IsEmpty());
    // The one item is Bank itself, so nothing was added beside it.
    EXPECT_EQ(Database().Passwords().Count(), 1);
}

// What deleting a folder asks, by its contents, where it lies and the recycle bin's keep number.
struct DeleteFolderCase
{
    const char* name;
    int subFolders;
    int entries;
    // Becomes RecycleKeepNumber; 0 means that deleted folders do not go to the bin.
    int keepNumber;
    // The folder is moved into the bin before the command runs, so the deletion is final even with
    // a keep number of 1000.
    bool inRecycleBin;
    const char* question; // none when nothing is asked
};

class DeleteFolder : public ViewChanges, public ::testing::WithParamInterface<DeleteFolderCase>
{};

// Yes is scripted in every row, also where no question is expected. AskedTexts then tells whether
// the user was asked.
TEST_P(DeleteFolder, AsksByContentsAndRemovesTheFolder)
{
    const DeleteFolderCase& c = GetParam();
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    for (int i = 0; i < c.subFolders; ++i)
        AddItem(bank->SubItems(), QStringLiteral("sub%1").arg(i), true);
    for (int i = 0; i < c.entries; ++i)
        AddItem(bank->SubItems(), QStringLiteral("e%1").arg(i));
    Database().RecycleKeepNumber = c.keepNumber;
    SelectFolder(&bank->SubItems());
    // The tree lists no folders inside the bin: its node is the one selected before the move.
    if (c.inRecycleBin)
        bank->MoveTo(Database().TrashCan());
    m_boxes.Answer(true);

    view.Commands().Folders().acDeleteGroupExecute();

    EXPECT_EQ(AskedTexts(), c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
    EXPECT_TRUE(Database().Passwords().IsEmpty());
    // One folder is in the bin only when it was moved there by the command: 1000 outside the bin
    // gives 1, while a keep number of 0 or a folder already in the bin gives 0.
    EXPECT_EQ(Database().TrashCan().Count(), c.keepNumber != 0 && !c.inRecycleBin ? 1 : 0);
    EXPECT_TRUE(view.Modified());
}

// A folder that goes to the bin is not asked about, even when it is full. Otherwise the contents
// choose the text: two empty subfolders still get the short question, while with entries both
// kinds are counted, 2 + 5 as 7 subitems and 1 + 2 as 3.
INSTANTIATE_TEST_SUITE_P(
    Contents, DeleteFolder,
    ::testing::Values(
        DeleteFolderCase{"EmptyWithRecycleBin", 0, 0, 1000, false, nullptr},
        DeleteFolderCase{"FullWithRecycleBin", 2, 5, 1000, false, nullptr},
        DeleteFolderCase{"EmptyWithoutRecycleBin", 0, 0, 0, false, "Do you want to delete the selected folder?"},
        DeleteFolderCase{"OnlyEmptySubFolders", 2, 0, 0, false, "Do you want to delete the selected folder?"},
        DeleteFolderCase{"TwoFoldersFiveEntries", 2, 5, 0, false,
                         "The folder \"Bank\" is not empty and contains 7 subitems. Are you sure you "
                         "want to delete it?"},
        DeleteFolderCase{"EmptyInRecycleBin", 0, 0, 1000, true, "Do you want to delete the selected folder?"},
        DeleteFolderCase{"FullInRecycleBin", 1, 2, 1000, true,
                         "The folder \"Bank\" is not empty and contains 3 subitems. Are you sure you "
                         "want to delete it?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewChanges, AFolderInTheRecycleBinAnsweredNoStaysThere)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    AddItem(bank->SubItems(), QStringLiteral("Mail"));
    SelectFolder(&bank->SubItems());
    // Moved after the selection, so the tree's current node still belongs to this folder when the
    // command runs.
    bank->MoveTo(Database().TrashCan());
    // No answer is scripted, which counts as no; the folder and its entry must both still be
    // there.
    view.Commands().Folders().acDeleteGroupExecute();
    EXPECT_EQ(AskedTexts().size(), 1);
    ASSERT_EQ(Database().TrashCan().Count(), 1);
    EXPECT_EQ(bank->SubItems().Count(), 1);
    EXPECT_FALSE(view.Modified());
}

TEST_F(ViewChanges, DeleteFolderAnsweredNoOrAtTheRootChangesNothing)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    // With a bin in use the folder would be moved there without a question, and there would be
    // nothing to answer no to.
    Database().RecycleKeepNumber = 0;
    SelectFolder(&Database().Passwords());
    view.Commands().Folders().acDeleteGroupExecute();
    SelectFolder(&bank->SubItems());
    view.Commands().Folders().acDeleteGroupExecute();
    // Two commands ran but only one question was asked: at the root the command ends silently, and
    // for Bank it asks and gets no.
    EXPECT_EQ(AskedTexts().size(), 1);
    EXPECT_EQ(Database().Passwords().Count(), 1);
    EXPECT_FALSE(view.Modified());
}

// Deleting for good has to reach the documents nested in the folder, both as items in the database
// and as members of its archive file.
TEST_F(ViewChanges, AFolderDeletedFromTheRecycleBinGoesForGoodWithItsDocuments)
{
    TMainView& view = Open(ftVLTE);
    TInfo2Item* bank = AddItem(Database().TrashCan(), QStringLiteral("Bank"), true);
    TInfo2Item* lease = AddItem(bank->SubItems(), QStringLiteral("Lease"), false, icDocument);
    StoreDocuments({lease});
    // Without this the last check would prove nothing, since a document that was never stored is
    // missing from the archive as well.
    ASSERT_TRUE(view.CurFile().IsDocumentInDB(*lease));
    // Read in advance, because the item is deleted together with its folder.
    const QString leaseName = lease->GetDocumentNameInDB();

    // The folder is selected as a row of the bin and deleted with the entry command. The question
    // therefore counts the selected rows, 1, and not what the folder contains.
    SelectFolder(&Database().TrashCan(), {bank});
    m_boxes.Answer(true);
    view.Commands().Entries().acDeleteExecute();
    EXPECT_EQ(AskedTexts(), QStringList{"Are you sure you want to permanently delete these 1 items?"});
    EXPECT_TRUE(Database().TrashCan().IsEmpty());
    // Opens the archive on disk again, so the check covers the file itself and not the view's idea
    // of it.
    EXPECT_FALSE(TZipArchive::OpenForReading(view.CurFile().LocalFileName).HasMember(leaseName));
}

// The root has no caption of its own to edit, so there the command leaves the editor closed; for
// Bank it opens on that folder's collection.
TEST_F(ViewChanges, RenameStartsOnlyBelowTheRoot)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    SelectFolder(&Database().Passwords());
    view.Commands().Folders().acRenameGroupExecute();
    EXPECT_FALSE(view.Lists().GroupIsEdited);
    SelectFolder(&bank->SubItems());
    view.Commands().Folders().acRenameGroupExecute();
    EXPECT_TRUE(view.Lists().GroupIsEdited);
    EXPECT_EQ(view.Lists().FEditedFolder, &bank->SubItems());
}

TEST_F(ViewChanges, FolderPropertiesCancelledStillMarkModified)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    SelectFolder(&bank->SubItems());
    m_dialogs->Answer = false;
    view.Commands().Folders().acGroupPropsExecute();
    EXPECT_EQ(m_dialogs->Calls, QStringList{"Folder:Bank"});
    EXPECT_TRUE(view.Modified());

    SelectFolder(&Database().Passwords());
    // At the root there is no folder item to edit, so the command shows the properties of the
    // database through the host.
    view.Commands().Folders().acGroupPropsExecute();
    EXPECT_EQ(m_host.Calls.back(), QStringLiteral("DatabaseProperties"));
}

TEST_F(ViewChanges, AChangedSecondPasswordReKeysTheContentsOnlyWhenTheUserAgrees)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* entry = AddItem(bank->SubItems(), QStringLiteral("Mail"));
    entry->SetPass(QStringLiteral("pw"));
    const TSecondPasswordHash second = HashSecondPassword(QStringLiteral("second"));
    // Registers the key under its hash, as if the user had already entered the second password, so
    // the entry can be re-encrypted and read back.
    UnlockedKeys().Add(second.Hash, second.Key);
    // Plays the user setting a second password in the folder dialog. The change of Hash is what
    // leads to the question.
    m_dialogs->Edit = [&](TInfo2Item& folder) { folder.Hash = second.Hash; };

    SelectFolder(&bank->SubItems());
    view.Commands().Folders().acGroupPropsExecute();
    EXPECT_EQ(AskedTexts(), QStringList{"You have changed the second password settings.\nDo you want to apply the "
                                        "changes to all subfolders and entries?"});
    // The question was answered no by default, so the entry keeps its empty hash although the
    // folder was changed.
    EXPECT_TRUE(entry->Hash.isEmpty());

    // Puts the folder back to having no second password. Otherwise the dialog would set the hash
    // that is already there, and the second run would see no change to ask about.
    bank->Hash.clear();
    m_boxes.Answer(true);
    view.Commands().Folders().acGroupPropsExecute();
    EXPECT_EQ(entry->Hash, second.Hash);
    // The hash has changed but the password still reads the same, so it was encrypted again and
    // not just relabelled.
    EXPECT_EQ(entry->GetPass(), QStringLiteral("pw"));
}

} // namespace
} // namespace sv
