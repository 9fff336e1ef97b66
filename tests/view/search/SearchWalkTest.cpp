// The search's walk over the tree taken a slice at a time meets the items of the whole walk in its order,
// and survives a tree changed between two slices.
#include "view/search/SearchWalk.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "tests/support/ModelItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

// Folders nested three deep among entries, an empty folder and a folder that ends the list.
class WalkTree
{
public:
    WalkTree()
    {
        test::AddEntry(m_top, QStringLiteral("a"));
        TInfo2Items& first = test::AddFolder(m_top, QStringLiteral("F1"))->SubItems();
        test::AddEntry(first, QStringLiteral("b"));
        TInfo2Items& inner = test::AddFolder(first, QStringLiteral("F2"))->SubItems();
        test::AddEntry(inner, QStringLiteral("c"));
        test::AddEntry(test::AddFolder(inner, QStringLiteral("F3"))->SubItems(), QStringLiteral("d"));
        test::AddEntry(first, QStringLiteral("e"));
        test::AddFolder(m_top, QStringLiteral("Empty"));
        test::AddEntry(m_top, QStringLiteral("f"));
        test::AddEntry(test::AddFolder(m_top, QStringLiteral("Last"))->SubItems(), QStringLiteral("g"));
    }

    std::vector<QString> Whole() const
    {
        std::vector<QString> titles;
        const bool never = false;
        WalkSearchItems(m_top, never, [&titles](TInfo2Item& item) { titles.push_back(item.ID); });
        return titles;
    }

    TInfo2Items m_top;
};

class SlicedWalk : public ::testing::TestWithParam<std::size_t>
{};

TEST_P(SlicedWalk, MeetsEveryItemOnceInTheOrderOfTheWholeWalk)
{
    const WalkTree tree;
    TSearchWalkCursor cursor;
    std::vector<QString> titles;
    int steps = 0;
    while (cursor.Step(tree.m_top, GetParam(), [&titles](TInfo2Item& item) { titles.push_back(item.ID); }))
        ASSERT_LT(++steps, 100);
    EXPECT_TRUE(cursor.Done());
    EXPECT_EQ(titles, tree.Whole());
    EXPECT_FALSE(cursor.Step(tree.m_top, GetParam(), [](TInfo2Item&) { FAIL() << "a walk that is over"; }));
}

INSTANTIATE_TEST_SUITE_P(Slices, SlicedWalk, ::testing::Values(1, 2, 3, 5, 1000));

TEST(SlicedWalk, AFolderDeletedBetweenTwoSlicesLeavesTheWalkOnItsParentsNextItem)
{
    WalkTree tree;
    TSearchWalkCursor cursor;
    std::vector<QString> titles;
    const auto visit = [&titles](TInfo2Item& item) { titles.push_back(item.ID); };
    // Stopped before F3, three folders deep.
    ASSERT_TRUE(cursor.Step(tree.m_top, 5, visit));
    ASSERT_EQ(titles, (std::vector<QString>{"a", "b", "c"}));
    tree.m_top.Delete(1);
    while (cursor.Step(tree.m_top, 1, visit)) {
    }
    // The folders it was in are gone: the walk goes on from the position F1 had, where the empty folder
    // now stands, and never touches a freed item.
    EXPECT_EQ(titles, (std::vector<QString>{"a", "b", "c", "Empty", "f", "g", "Last"}));
}

} // namespace
} // namespace sv
