/*
 * Checks a list of TANs: how new ones are numbered, how values are held and how one of them is
 * chosen as the active one. ActiveTAN gives the item that was set, or null, while GetActiveTAN
 * moves on to the first free one when none is set or the set one has been used. Whether a TAN is
 * used is read from its Used time, and the tests probe the values around 1. The list looks after
 * its active item when items are deleted, cleared or assigned.
 */
#include "core/model/TANItems.h"

#include "core/common/Exceptions.h"
#include "core/crypto/StringCipher.h"

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

// A list whose TANs carry the given serial numbers, in order.
void Fill(TTANItems& tans, const std::vector<QString>& numbers)
{
    for (const QString& number : numbers)
        tans.Add()->SNumber = number;
}

struct NumberingCase
{
    std::vector<QString> numbers;
    QString next;
};

class TANNumbering : public ::testing::TestWithParam<NumberingCase>
{};

TEST_P(TANNumbering, NextNumberFollowsTheGreatestOfCountAndNumbers)
{
    TTANItems tans;
    Fill(tans, GetParam().numbers);
    // Despite its name, GetLastNumber returns the number the next TAN will get, and Add uses the
    // same one.
    EXPECT_EQ(tans.GetLastNumber(), GetParam().next);
    EXPECT_EQ(tans.Add()->SNumber, GetParam().next);
    EXPECT_EQ(tans.Count(), static_cast<qsizetype>(GetParam().numbers.size()) + 1);
}

// The next number is one more than the greater of the count and the highest serial number: 5 and 7
// give 8 in either order. Texts that are no numbers leave the count to decide, so three letters
// give 4, and "-9" with "x1" gives 3. Counting goes past the 32-bit range, and at the largest
// 64-bit number it stays there instead of overflowing.
INSTANTIATE_TEST_SUITE_P(
    Lists, TANNumbering,
    ::testing::Values(NumberingCase{{}, QStringLiteral("1")},
                      NumberingCase{{QStringLiteral("5"), QStringLiteral("7")}, QStringLiteral("8")},
                      NumberingCase{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                    QStringLiteral("4")},
                      NumberingCase{{QStringLiteral("7"), QStringLiteral("5")}, QStringLiteral("8")},
                      NumberingCase{{QStringLiteral("-9"), QStringLiteral("x1")}, QStringLiteral("3")},
                      NumberingCase{{QStringLiteral("2147483647")}, QStringLiteral("2147483648")},
                      NumberingCase{{QStringLiteral("9223372036854775807")}, QStringLiteral("9223372036854775807")}));

TEST(TANNumbering, AddNumbersOneAfterAnother)
{
    TTANItems tans;
    EXPECT_EQ(tans.Add()->SNumber, QStringLiteral("1"));
    EXPECT_EQ(tans.Add()->SNumber, QStringLiteral("2"));
    EXPECT_EQ(tans[1]->SNumber, QStringLiteral("2"));
}

TEST(TANValue, IsHeldUnderTheStringCipher)
{
    TTANItem tan;
    tan.SetValue(QStringLiteral("483920"));
    EXPECT_NE(tan.Value, QStringLiteral("483920"));
    // Comparing the two texts works because protecting the same value twice gives the same result.
    EXPECT_EQ(tan.Value, ProtectString(QStringLiteral("483920")));
    EXPECT_EQ(tan.GetValue(), QStringLiteral("483920"));
}

TEST(TANValue, AssignCopiesEveryPropertyAndTheProtectedForm)
{
    TTANItem tan;
    tan.SNumber = QStringLiteral("12");
    tan.SetValue(QStringLiteral("secret"));
    tan.Used = 45000.5;
    tan.Amount = 125000;
    tan.Comment = QStringLiteral("rent");
    tan.CCode = QStringLiteral("X9");

    TTANItem copy;
    copy.Assign(tan);
    EXPECT_EQ(copy.SNumber, tan.SNumber);
    EXPECT_EQ(copy.Value, tan.Value);
    EXPECT_EQ(copy.Used, tan.Used);
    EXPECT_EQ(copy.Amount, tan.Amount);
    EXPECT_EQ(copy.Comment, tan.Comment);
    EXPECT_EQ(copy.CCode, tan.CCode);
}

// Three TANs numbered 1, 2, 3 with the values 111, aaa and 333.
class TANList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Add numbers the items 1, 2 and 3 as they are created; only the values are set here.
        for (const char* value : {"111", "aaa", "333"})
            tans.Add()->SetValue(QString::fromLatin1(value));
    }
    TTANItems tans;
};

TEST_F(TANList, FindIgnoresCase)
{
    tans[1]->SNumber = QStringLiteral("b2");
    EXPECT_EQ(tans.Find(u"B2"), tans[1]);
    EXPECT_EQ(tans.Find(u"3"), tans[2]);
    // The serial numbers are searched, not the values.
    EXPECT_EQ(tans.Find(u"4"), nullptr);
}

TEST_F(TANList, IsUniqueComparesPlainValuesIgnoringCase)
{
    // The stored values are protected, so they have to be unprotected before case can be ignored:
    // "AAA" collides with "aaa".
    EXPECT_FALSE(tans.IsUnique(u"AAA"));
    EXPECT_FALSE(tans.IsUnique(u"111"));
    EXPECT_TRUE(tans.IsUnique(u"444"));
    EXPECT_TRUE(TTANItems().IsUnique(u"111"));
}

TEST_F(TANList, FirstTANIsTheFirstNotYetUsed)
{
    EXPECT_EQ(tans.GetFirstTAN(), tans[0]);
    tans[0]->Used = 45000;
    // A time below 1 does not count as used, so this TAN is still the first free one.
    tans[1]->Used = 0.5;
    EXPECT_EQ(tans.GetFirstTAN(), tans[1]);
}

TEST_F(TANList, ActiveTANMovesOnOnceUsed)
{
    EXPECT_EQ(tans.GetActiveTAN(), tans[0]);
    tans.SetActiveTAN(tans[2]);
    EXPECT_EQ(tans.GetActiveTAN(), tans[2]);
    // The choice holds only until that TAN is used; then the first free one, at the front of the
    // list, takes over.
    tans[2]->Used = 45000;
    EXPECT_EQ(tans.GetActiveTAN(), tans[0]);
}

TEST_F(TANList, NoActiveTANWhenAllAreUsed)
{
    tans.SetActiveTAN(tans[1]);
    for (TTANItem& tan : tans)
        tan.Used = 45000;
    EXPECT_EQ(tans.GetFirstTAN(), nullptr);
    EXPECT_EQ(tans.GetActiveTAN(), nullptr);
}

TEST_F(TANList, UsedExactlyOneIsNeitherFreeNorUsed)
{
    // The two checks treat the limit differently: a free TAN needs a time below 1, but an active
    // one is given up only above 1. At exactly 1.0 it is skipped as free and yet stays active.
    tans[0]->Used = 1.0;
    EXPECT_EQ(tans.GetFirstTAN(), tans[1]);
    tans.SetActiveTAN(tans[0]);
    EXPECT_EQ(tans.GetActiveTAN(), tans[0]);
}

TEST_F(TANList, RemovingTheActiveTANLeavesNoneActive)
{
    tans.SetActiveTAN(tans[1]);
    tans.Delete(0);
    // Deleting an item in front moves the active one from position 1 to 0, and the choice follows
    // the item, not the position.
    EXPECT_EQ(tans.ActiveTAN(), tans[0]);
    tans.Delete(0);
    EXPECT_EQ(tans.ActiveTAN(), nullptr);
    // Nothing is set as active any more, so the remaining TAN is offered as the first free one.
    EXPECT_EQ(tans.GetActiveTAN(), tans[0]);
    tans.SetActiveTAN(tans[0]);
    tans.Clear();
    EXPECT_EQ(tans.ActiveTAN(), nullptr);
    EXPECT_EQ(tans.GetActiveTAN(), nullptr);
}

TEST_F(TANList, OnlyItsOwnTANCanBeActive)
{
    TTANItem stranger;
    tans.SetActiveTAN(tans[2]);
    // An item from outside the list is not accepted, and the earlier choice is dropped too instead
    // of being kept.
    tans.SetActiveTAN(&stranger);
    EXPECT_EQ(tans.ActiveTAN(), nullptr);
}

TEST_F(TANList, AssignMakesAnIndependentCopyWithTheSameActivePosition)
{
    tans.SetActiveTAN(tans[1]);
    TTANItems copy;
    // An item already present has to be replaced, so the copy ends with three and not four.
    copy.Add();
    copy.Assign(tans);
    ASSERT_EQ(copy.Count(), 3);
    for (qsizetype k = 0; k < 3; ++k) {
        EXPECT_NE(copy[k], tans[k]);
        EXPECT_EQ(copy[k]->SNumber, tans[k]->SNumber);
        EXPECT_EQ(copy[k]->Value, tans[k]->Value);
    }
    // The choice is carried over by position: it must point at the copy's own item, not into the
    // source list.
    EXPECT_EQ(copy.ActiveTAN(), copy[1]);

    copy[0]->SetValue(QStringLiteral("changed"));
    EXPECT_EQ(tans[0]->GetValue(), QStringLiteral("111"));
    // Assigning a list to itself must not clear it before reading from it.
    copy.Assign(copy);
    EXPECT_EQ(copy.Count(), 3);
}

TEST_F(TANList, SetItemsAssignsInPlace)
{
    TTANItem replacement;
    replacement.SNumber = QStringLiteral("99");
    TTANItem* second = tans[1];
    tans.SetItems(1, replacement);
    // The fields are copied into the existing item, so pointers to it held elsewhere stay valid.
    EXPECT_EQ(tans[1], second);
    EXPECT_EQ(second->SNumber, QStringLiteral("99"));
    // Index 3 is one past the end of three items and is refused; the list is not extended.
    EXPECT_THROW(tans.SetItems(3, replacement), EListError);
}

} // namespace
} // namespace sv
