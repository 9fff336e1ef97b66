/*
 * Checks that wiping clears the wrapper without touching text handed out earlier, and that
 * copying, moving and assigning each replace the former text.
 */
#include "core/common/WipingString.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(WipingString, WipeEmptiesItAndLeavesSharedCopiesAlone)
{
    TWipingString secret(QStringLiteral("hunter2"));
    // QString shares its buffer between copies, so a wipe in place could overwrite this one too.
    const QString copy = secret.Text();
    secret.Wipe();
    EXPECT_TRUE(secret.IsEmpty());
    EXPECT_EQ(copy, QStringLiteral("hunter2"));
}

TEST(WipingString, AssignmentsReplaceTheText)
{
    TWipingString a(QStringLiteral("first"));
    TWipingString b(QStringLiteral("second"));
    a = b;
    EXPECT_EQ(a.Text(), QStringLiteral("second"));
    EXPECT_EQ(b.Text(), QStringLiteral("second"));
    TWipingString c;
    c = std::move(a);
    EXPECT_EQ(c.Text(), QStringLiteral("second"));
    c.Assign(QStringLiteral("third"));
    EXPECT_EQ(QStringView(c), u"third");
}

} // namespace
} // namespace sv
