/*
 * Builds the folder tree model from a database and checks its nodes: six special roots, with the
 * password folders copied below the second and the favourite folders, when asked for, below the
 * first. Each test fills the fixture's database, passes it to BuildFolderTree and reads the nodes
 * back by row. Several tests build into the same model twice, so a build has to replace what the
 * last one left. The nodes point into the database's own collections, which is why the checks
 * compare addresses as well as titles.
 */
#include "view/foldertree/FolderTreeBuilder.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/ModelItems.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::AddEntry;
using test::AddFolder;

// The folder title a node stands for, or the mode of a special node.
QString Describe(const TFolderTreeNode& node)
{
    // The root of the normal folders has the same mode as the folders below it, so the level tells
    // them apart. A folder's node holds the folder's SubItems, and the owner of that collection is
    // the folder itself.
    if (node.Data.Mode == vmNormal && node.Parent() != nullptr && node.Level() > 0) {
        const TInfo2Item* owner = node.Data.Entries->Owner();
        return owner != nullptr ? owner->ID : QString();
    }
    return QStringLiteral("mode %1").arg(node.Data.Mode);
}

class FolderTree : public ::testing::Test
{
protected:
    // ProgramOptions is global, so a test that hides expired folders would otherwise change the
    // result of the tests after it.
    void TearDown() override { ProgramOptions.HideExpiredList = false; }
    // Declared before the tree so that it is destroyed after it: the nodes point to collections
    // inside this database.
    TPassFile database;
    TFolderTreeModel tree;
};

TEST_F(FolderTree, ANullDatabaseGivesAnEmptyTree)
{
    AddFolder(database.Passwords(), "Bank");
    // The tree is filled first, so that the empty result below shows the null build removing nodes
    // and not just adding none.
    BuildFolderTree(&database, tree, false);
    BuildFolderTree(nullptr, tree, true);
    EXPECT_EQ(tree.RootCount(), 0);
}

TEST_F(FolderTree, SixSpecialNodesInTheirOrderAndOnlyTheRootExpanded)
{
    BuildFolderTree(&database, tree, false);
    ASSERT_EQ(tree.RootCount(), 6);
    const TViewMode modes[] = {vmFavorites, vmNormal, vmTrash, vmTemplates, vmTypes, vmCategories};
    // Four of the six roots share the password collection and differ only in their mode; the trash
    // and the templates have collections of their own.
    const TInfo2Items* collections[] = {&database.Passwords(),     &database.Passwords(), &database.TrashCan(),
                                        &database.InfoTemplates(), &database.Passwords(), &database.Passwords()};
    for (int row = 0; row < 6; ++row) {
        const TFolderTreeNode& node = *tree.RootNode(row);
        EXPECT_EQ(node.Data.Mode, modes[row]) << row;
        EXPECT_EQ(node.Data.Entries, collections[row]) << row;
        EXPECT_EQ(node.Data.InfoClass, row >= 4 ? 255 : 0) << row;
        EXPECT_EQ(node.Expanded, row == 1) << row;
        EXPECT_EQ(node.ChildCount(), 0) << row;
        // The types and categories roots, rows 4 and 5, report children while they hold none, so a
        // view can offer to expand them before they are filled.
        EXPECT_EQ(tree.hasChildren(tree.IndexOf(&node)), row >= 4) << row;
    }
}

TEST_F(FolderTree, FoldersAreCopiedInCollectionOrderAtEveryDepth)
{
    TInfo2Item* bank = AddFolder(database.Passwords(), "Bank");
    AddEntry(database.Passwords(), "Loose entry");
    AddFolder(database.Passwords(), "Work");
    AddFolder(bank->SubItems(), "Savings");
    AddEntry(bank->SubItems(), "Card");
    AddFolder(bank->SubItems(), "Loans");
    // The chain starts at Bank, so "Level 0" becomes its third folder after Savings and Loans, and
    // the entry "Card" between them gets no node.
    TInfo2Item* deepest = bank;
    for (int level = 0; level < 10; ++level)
        deepest = AddFolder(deepest->SubItems(), QStringLiteral("Level %1").arg(level));

    BuildFolderTree(&database, tree, false);
    const TFolderTreeNode& root = *tree.RootNode(1);
    ASSERT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(Describe(*root.Child(0)), "Bank");
    EXPECT_EQ(Describe(*root.Child(1)), "Work");
    const TFolderTreeNode& bankNode = *root.Child(0);
    ASSERT_EQ(bankNode.ChildCount(), 3);
    EXPECT_EQ(Describe(*bankNode.Child(0)), "Savings");
    EXPECT_EQ(Describe(*bankNode.Child(1)), "Loans");
    EXPECT_EQ(Describe(*bankNode.Child(2)), "Level 0");
    const TFolderTreeNode* node = bankNode.Child(2);
    while (node->ChildCount() > 0)
        node = node->Child(0);
    EXPECT_EQ(Describe(*node), "Level 9");
    // The root is level 0, Bank 1 and "Level 0" 2, so "Level 9" is at 11.
    EXPECT_EQ(node->Level(), 11);
    EXPECT_FALSE(bankNode.Expanded);
}

TEST_F(FolderTree, FavouriteFoldersOnlyWhenAskedAndOnlyRealFolders)
{
    TInfo2Item* bank = AddFolder(database.Passwords(), "Bank");
    TInfo2Item* entry = AddEntry(database.Passwords(), "Mail");
    TInfo2Item* expired = AddFolder(database.Passwords(), "Old");
    expired->EDate = 2.0; // long past
    TInfo2Item* deleted = AddFolder(database.TrashCan(), "Deleted");
    // Five favourites, of which the entry and the unknown identifier give no node. The other three
    // keep the order of this list, and a folder in the trash counts as well.
    database.Favorites = {deleted->FingerPrint, entry->FingerPrint, "{00000000-0000-0000-0000-000000000000}",
                          expired->FingerPrint, bank->FingerPrint};

    BuildFolderTree(&database, tree, false);
    EXPECT_EQ(tree.RootNode(0)->ChildCount(), 0);

    BuildFolderTree(&database, tree, true);
    const TFolderTreeNode& favorites = *tree.RootNode(0);
    ASSERT_EQ(favorites.ChildCount(), 3);
    EXPECT_EQ(favorites.Child(0)->Data.Entries, &deleted->SubItems());
    EXPECT_EQ(favorites.Child(1)->Data.Entries, &expired->SubItems());
    EXPECT_EQ(favorites.Child(2)->Data.Entries, &bank->SubItems());
    EXPECT_EQ(favorites.Child(2)->Data.Mode, vmFavorites);

    ProgramOptions.HideExpiredList = true;
    BuildFolderTree(&database, tree, true);
    // Only the expired folder drops out, which leaves two of the three.
    EXPECT_EQ(tree.RootNode(0)->ChildCount(), 2);
}

TEST_F(FolderTree, ARebuildResetsTheModelOnceAndKeepsItConsistent)
{
    // Attached before the build so that it checks the model at each signal; in Fatal mode an
    // inconsistency ends the test program.
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    AddFolder(AddFolder(database.Passwords(), "Bank")->SubItems(), "Savings");
    QSignalSpy resets(&tree, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&tree, &QAbstractItemModel::rowsInserted);
    BuildFolderTree(&database, tree, true);
    EXPECT_EQ(resets.count(), 1);
    // Rows added during a reset must not be announced one by one, since the reset already tells
    // the view to read everything again.
    EXPECT_EQ(inserts.count(), 0);

    // Outside a rebuild, the owner adds the folders of one changed folder and the view hears of each row.
    TFolderTreeNode* bankNode = tree.RootNode(1)->Child(0);
    AddFolder(database.Passwords().Find("Bank")->SubItems(), "Loans");
    // The node still holds Savings from the rebuild, so it is emptied before both folders are
    // added; they then arrive as two separate insertions.
    tree.RemoveChildren(bankNode);
    AddFolderNodes(tree, bankNode, database.Passwords().Find("Bank")->SubItems());
    EXPECT_EQ(bankNode->ChildCount(), 2);
    EXPECT_EQ(inserts.count(), 2);
    EXPECT_EQ(tree.parent(tree.IndexOf(bankNode->Child(1))), tree.IndexOf(bankNode));
}

TEST_F(FolderTree, AVeryDeepHierarchyIsBuiltAndFreedWithoutRecursion)
{
    // Each folder lies inside the one before it, 5000 deep, where a function calling itself once
    // per level could exhaust the stack.
    TInfo2Item* folder = AddFolder(database.Passwords(), "0");
    std::vector<TInfo2Item*> chain{folder};
    for (int level = 1; level < 5000; ++level)
        chain.push_back(folder = AddFolder(folder->SubItems(), QString::number(level)));
    BuildFolderTree(&database, tree, false);
    int depth = 0;
    // Goes down by a loop for the same reason. It counts the steps from the root to the last
    // folder, one per folder.
    for (const TFolderTreeNode* node = tree.RootNode(1); node->ChildCount() > 0; node = node->Child(0))
        ++depth;
    EXPECT_EQ(depth, 5000);
    // Cleared here and not left to the destructor, so that freeing the deep chain is part of what
    // the test checks.
    tree.Clear();
    EXPECT_EQ(tree.RootCount(), 0);
}

} // namespace
} // namespace sv
