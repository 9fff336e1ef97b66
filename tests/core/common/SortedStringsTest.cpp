/*
 * Checks that the list stays sorted and treats spellings that differ only in case as one entry,
 * keeping the one that came first, whether added singly or set as text.
 */
#include "core/common/SortedStrings.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(SortedStrings, KeepOrderAndDropDuplicatesIgnoringCase)
{
    TSortedStrings list;
    list.Add("pear");
    list.Add("Apple");
    list.Add("banana");
    list.Add("APPLE");
    EXPECT_EQ(list.Items(), QStringList({"Apple", "banana", "pear"}));
    EXPECT_EQ(list.IndexOf("PEAR"), 2);
    EXPECT_EQ(list.IndexOf("plum"), -1);
    EXPECT_EQ(list.Text(), "Apple\r\nbanana\r\npear\r\n");

    list.SetText(u"b\r\na\r\nB\r\n");
    EXPECT_EQ(list.Items(), QStringList({"a", "b"}));
}

} // namespace
} // namespace sv
