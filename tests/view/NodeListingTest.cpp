// What an entry list is filled with for each kind of folder-tree node, as the view and the top bar share it.
#include "view/lists/NodeListing.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/ListTexts.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Records each filling; a favourite folder is found or not, templates listed or not, as the case says.
class RecordingListing : public INodeListing
{
public:
    // The two flags are the answers given to the code under test; each case sets them before the
    // listing is used.
    bool FindsFavoriteFolder = true;
    bool ListsTemplates = true;
    QStringList Calls;

    // The finger is appended as it comes, so a node without an owner is recorded as a bare
    // "Node:".
    void CurrentNode(const QString& finger) override { Calls << QStringLiteral("Node:") + finger; }
    void Entries(TInfo2Items* entries) override
    {
        // Only null is told apart here. The root list and a folder's list both record "Entries",
        // and the "Node:" call before it shows which one was meant.
        Calls << (entries ? QStringLiteral("Entries") : QStringLiteral("None"));
    }
    bool FavoriteFolder(TInfo2Items&) override
    {
        // The call is recorded before the answer is given, so a folder that is not found leaves
        // its trace as well.
        Calls << QStringLiteral("FavoriteFolder");
        return FindsFavoriteFolder;
    }
    void Favorites() override { Calls << QStringLiteral("Favorites"); }
    void Types(int infoClass) override { Calls << QStringLiteral("Types:%1").arg(infoClass); }
    void Categories(const QString& category) override { Calls << QStringLiteral("Categories:") + category; }
    // This query records nothing, so the expected calls of a case never mention that it was asked.
    bool HasTemplates() const override { return ListsTemplates; }
    void Templates() override { Calls << QStringLiteral("Templates"); }
};

// Chooses the collection the node points at: no collection, the database's top list or the
// sub-items of the test folder.
enum class TNodeEntries { None, Root, Folder };

struct TNodeCase
{
    const char* Name;
    TViewMode Mode;
    TNodeEntries Entries;
    bool FindsFavoriteFolder;
    bool ListsTemplates;
    // "$folder" stands for the folder's fingerprint.
    QStringList Calls;
    // The expected return value of ListNodeEntries. It is false only for a favourite folder that
    // was found and shown as itself.
    bool Continues;
};

class NodeListing : public ::testing::TestWithParam<TNodeCase>
{};

TEST_P(NodeListing, FillsTheListByWhatTheNodeStandsFor)
{
    const TNodeCase& c = GetParam();
    TPassFile database;
    TInfo2Item* folder = database.Passwords().AddNewItem(icPassword);
    folder->IsGroup = true;
    // A fixed fingerprint makes the recorded text predictable: the folder's node has to come out
    // as "Node:F1".
    folder->FingerPrint = QStringLiteral("F1");
    TNodeFolder data;
    data.Mode = c.Mode;
    data.Entries = c.Entries == TNodeEntries::Root     ? &database.Passwords()
                   : c.Entries == TNodeEntries::Folder ? &folder->SubItems()
                                                       : nullptr;
    // The type and the category are filled in for every case, not just for those that need them. A
    // mode that used the wrong field would then show up as a stray "Types:3" or "Categories:Home".
    data.InfoClass = 3;
    data.Category = QStringLiteral("Home");
    RecordingListing listing;
    listing.FindsFavoriteFolder = c.FindsFavoriteFolder;
    listing.ListsTemplates = c.ListsTemplates;

    // This call also fills listing.Calls, so it has to come before the comparison of the calls
    // below.
    EXPECT_EQ(ListNodeEntries(data, listing), c.Continues);
    QStringList expected;
    // The placeholders are replaced in a copy, because replace changes the string it is called on
    // and the case is const. "Node:$folder" becomes "Node:F1", and "Node:$bin" ends in the recycle
    // bin's node id, so the table need not repeat the ids.
    for (const QString& call : c.Calls)
        expected << QString(call)
                        .replace(QStringLiteral("$bin"), QLatin1String(listtexts::kRecycleBinNodeId))
                        .replace(QStringLiteral("$favorites"), QLatin1String(listtexts::kFavoritesNodeId))
                        .replace(QStringLiteral("$templates"), QLatin1String(listtexts::kTemplatesNodeId))
                        .replace(QStringLiteral("$folder"), QStringLiteral("F1"));
    EXPECT_EQ(listing.Calls, expected);
}

// Each case lists its calls in the exact order expected. A favourite folder that is not found
// falls back to the favourites, giving three calls, and a template node in a list without
// templates is treated as a plain folder with no entries, giving "Node:" and "None". The name
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Nodes, NodeListing,
    ::testing::Values(
        TNodeCase{"RecycleBin", vmTrash, TNodeEntries::Root, true, true, {"Node:$bin", "Entries"}, true},
        TNodeCase{"Favorites", vmFavorites, TNodeEntries::None, true, true, {"Node:$favorites", "Favorites"}, true},
        TNodeCase{
            "FavoriteFolderShownAsItself", vmFavorites, TNodeEntries::Folder, true, true, {"FavoriteFolder"}, false},
        TNodeCase{"FavoriteFolderNotFoundListsTheFavorites",
                  vmFavorites,
                  TNodeEntries::Folder,
                  false,
                  true,
                  {"FavoriteFolder", "Node:$favorites", "Favorites"},
                  true},
        TNodeCase{"Types", vmTypes, TNodeEntries::None, true, true, {"Types:3"}, true},
        TNodeCase{"Categories", vmCategories, TNodeEntries::None, true, true, {"Categories:Home"}, true},
        TNodeCase{"Templates", vmTemplates, TNodeEntries::None, true, true, {"Node:$templates", "Templates"}, true},
        TNodeCase{"TemplatesWhereTheListHasNoneListAsAFolder",
                  vmTemplates,
                  TNodeEntries::None,
                  true,
                  false,
                  {"Node:", "None"},
                  true},
        TNodeCase{
            "SubFolderNamesItsOwner", vmNormal, TNodeEntries::Folder, true, true, {"Node:$folder", "Entries"}, true},
        TNodeCase{"RootHasNoOwner", vmNormal, TNodeEntries::Root, true, true, {"Node:", "Entries"}, true}),
    [](const ::testing::TestParamInfo<TNodeCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
