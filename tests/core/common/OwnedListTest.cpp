/*
 * Checks a list that owns its items, hands out plain pointers to them and answers a bad index with
 * an exception. Rearranging the list does not move the items in memory, so the pointer from Append
 * still identifies its item afterwards.
 */
#include "core/common/OwnedList.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TItem
{
    explicit TItem(int value) : Value(value) {}
    int Value;
};

std::vector<int> Values(const TOwnedList<TItem>& list)
{
    std::vector<int> values;
    for (const TItem& item : list)
        values.push_back(item.Value);
    return values;
}

TEST(OwnedList, KeepsItemsInPlaceWhileTheListChanges)
{
    TOwnedList<TItem> list;
    TItem* first = list.Append(std::make_unique<TItem>(1));
    list.Append(std::make_unique<TItem>(3));
    list.InsertAt(1, std::make_unique<TItem>(2));
    list.InsertAt(0, std::make_unique<TItem>(0));
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list[1], first);
    EXPECT_EQ(list.IndexOf(first), 1);

    // The target index counts after the removal: taking 0 out leaves {1, 2, 3}, and index 3 is
    // then the end.
    list.Move(0, 3);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 0}));
    // Ownership passes to the caller, so first still points to a living item that the list no
    // longer finds.
    std::unique_ptr<TItem> taken = list.Extract(0);
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(list.IndexOf(first), -1);
    // The list is {2, 3, 0} here, so index 2 removes the item 0.
    list.Delete(2);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3}));
}

TEST(OwnedList, RefusesIndicesOutOfRange)
{
    TOwnedList<TItem> list;
    list.Append(std::make_unique<TItem>(1));
    EXPECT_THROW(list[1], EListError);
    EXPECT_THROW(list[-1], EListError);
    EXPECT_THROW(list.Delete(1), EListError);
    EXPECT_THROW(list.InsertAt(2, std::make_unique<TItem>(2)), EListError);
    // An index equal to the size is valid for inserting, though not for reading or deleting.
    EXPECT_NO_THROW(list.InsertAt(1, std::make_unique<TItem>(2)));
    try {
        list[5];
    } catch (const EListError& error) {
        EXPECT_EQ(error.Message(), "List index out of bounds (5)");
    }
}

} // namespace
} // namespace sv
