/*
 * Google Test cases for deleting a folder together with the documents in it. The deletion calls a
 * given function for each document below the folder, then takes the folder out of its list, and a
 * failure in that function is raised only after all this is done.
 */
#include "core/model/ItemDeletion.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Items.h"

#include "tests/support/ModelItems.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::AddEntry;
using test::AddFolder;

// Folder "Old" holds the documents "Lease" and "Deed" (the latter one level deeper) and a password entry.
struct TDocumentFolder
{
    // Loose lies outside the folder and Login is not a document, so neither may reach the removal
    // function.
    TDocumentFolder()
    {
        folder = AddFolder(items, "Old");
        AddEntry(folder->SubItems(), "Lease", icDocument);
        AddEntry(folder->SubItems(), "Login");
        TInfo2Item* inner = AddFolder(folder->SubItems(), "Inner");
        AddEntry(inner->SubItems(), "Deed", icDocument);
        AddEntry(items, "Loose", icDocument);
    }
    TInfo2Items items;
    // Must not be used once the folder has been deleted.
    TInfo2Item* folder = nullptr;
};

TEST(DeleteItemWithDocuments, RemovesTheDocumentsAtEveryDepthAndFreesTheFolder)
{
    TDocumentFolder tree;
    QStringList removed;
    // The function still reads the title, so each document must be alive when it is called.
    DeleteItemWithDocuments(tree.folder, [&](const TInfo2Item& document) { removed << document.ID; });
    EXPECT_EQ(removed, QStringList({"Deed", "Lease"}));
    ASSERT_EQ(tree.items.Count(), 1);
    EXPECT_EQ(tree.items[0]->ID, "Loose");
}

TEST(DeleteItemWithDocuments, AFailedRemovalStopsNeitherTheOthersNorTheFreeing)
{
    TDocumentFolder tree;
    QStringList removed;
    // Notes the title before throwing, so the list shows every attempt.
    const auto removeDocument = [&](const TInfo2Item& document) {
        removed << document.ID;
        throw ESVException(QStringLiteral("cannot remove ") + document.ID);
    };
    try {
        DeleteItemWithDocuments(tree.folder, removeDocument);
        ADD_FAILURE() << "the failure must reach the caller";
    } catch (const ESVException& error) {
        EXPECT_STREQ(error.what(), "cannot remove Deed") << "the first failure is the one raised";
    }
    EXPECT_EQ(removed, QStringList({"Deed", "Lease"}));
    ASSERT_EQ(tree.items.Count(), 1);
    EXPECT_EQ(tree.items[0]->ID, "Loose");
}

} // namespace
} // namespace sv
