/*
 * Checks how many differences the comparison counts between two entries, and which properties it
 * leaves out. The fixture fills one entry and copies it to a second; the tests then change one or
 * both, so a count comes from those changes alone. The expected numbers are exact, since one
 * change can count more than once: a custom icon name does, and a removed list element shifts
 * those behind it. List elements are also compared on their own, outside an entry.
 */
#include "core/compare/ItemComparison.h"

#include "core/common/MemoryStream.h"
#include "core/crypto/StringCipher.h"
#include "core/model/Info2Items.h"

#include <gtest/gtest.h>

#include <functional>

namespace sv {
namespace {

// A TDateTime counts days, so a second is 1/86400. The cases add 0.7 of it to a time, which must
// still compare equal, and a full one, which must not; rounding to the nearest second would fail
// the first.
constexpr TDateTime kSecond = 1.0 / 86400;
// 1 February 2024, 10:00:00.
constexpr TDateTime kTen = 45323.0 + 10.0 / 24;

// An entry with something in every compared list.
void Fill(TInfo2Item& entry)
{
    entry.ID = "Bank";
    entry.SetPass("s3cret");
    entry.SetLogin("anna");
    entry.SetURL("https://bank.test");
    entry.SetComment("main account");
    // The quarter day leaves room on the same date: 45400.9 must compare equal, 45401.25 must not.
    // Rounding would take 45400.9 to the next day.
    entry.EDate = 45400.25;
    entry.Template = "<USER><TAB><PASS><ENTER>";
    entry.URLs.Add("https://login.bank.test");
    TPswField* field = entry.GetFields().Add();
    field->Name = "PIN";
    field->SetValue("1234");
    field->InputId = "pin";
    field->Type_ = ftProtected;
    TTANItem* tan = entry.TANs().Add();
    tan->SetValue("483920");
    tan->Used = kTen;
    tan->Amount = 125000;
    entry.Attachments().Add()->FileName = "contract.pdf";
}

class EntryPair : public ::testing::Test
{
protected:
    // Holding a reference to the first entry across the second Add relies on entries keeping their
    // address while the list grows.
    EntryPair() : a(*items.Add()), b(*items.Add())
    {
        Fill(a);
        b.Assign(a);
    }

    // Declared before a and b because members are set up in that order, and both references come
    // from calls on this list.
    TInfo2Items items;
    TInfo2Item& a;
    TInfo2Item& b;
};

TEST_F(EntryPair, ACopyOfAnEntryHasNoDifferences)
{
    EXPECT_EQ(CountDifferences(a, b), 0);
}

TEST_F(EntryPair, PropertiesOutsideTheComparisonNeverCount)
{
    b.FingerPrint = "0";
    b.SetCDate(a.CDate() + 3);
    b.Created = a.Created + 3;
    b.LastAccessed = 9;
    b.UsageCount = 40;
    b.SecondEye = true;
    b.RndType = 4;
    b.IsTemplate = true;
    b.TotpDigits = 8;
    b.Author = "someone";
    b.SubItems().Add();
    b.HistoryItems().Add();
    TMemoryStream content(SecureBytes{1, 2, 3});
    // File content stays out of the count, although the attachment's name, path and time are
    // compared.
    b.Attachments()[0]->LoadFromStream(content);
    EXPECT_EQ(CountDifferences(a, b), 0);
}

struct ChangeCase
{
    const char* name;
    std::function<void(TInfo2Item&)> change;
    // Exact count, with 0 for changes that must go unnoticed.
    std::int32_t expected;
};

class SingleChange : public EntryPair, public ::testing::WithParamInterface<ChangeCase>
{};

TEST_P(SingleChange, CountsAsExpectedBothWays)
{
    GetParam().change(b);
    EXPECT_EQ(CountDifferences(a, b), GetParam().expected);
    // Swapping the sides matters most for the list cases, where the longer list is then once on
    // the right and once on the left.
    EXPECT_EQ(CountDifferences(b, a), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SingleChange,
    ::testing::Values(
        ChangeCase{"TitleCaseMatters", [](TInfo2Item& e) { e.ID = "BANK"; }, 1},
        ChangeCase{"SamePasswordSameProtection", [](TInfo2Item& e) { e.SetPass("s3cret"); }, 0},
        ChangeCase{"OtherPassword", [](TInfo2Item& e) { e.SetPass("other"); }, 1},
        ChangeCase{"SamePasswordUnderAnotherKey",
                   [](TInfo2Item& e) {
                       const TKey128 key(std::array<std::uint8_t, 16>{7});
                       // The same text set through SetPass counts as no difference, but sealed
                       // under a different key it counts as one, so the protected form decides and
                       // not the plain text.
                       e.Pass = ProtectValue("s3cret", &key);
                   },
                   1},
        ChangeCase{"ExpiryLaterTheSameDay", [](TInfo2Item& e) { e.EDate = 45400.9; }, 0},
        ChangeCase{"ExpiryADayApart", [](TInfo2Item& e) { e.EDate = 45401.25; }, 1},
        ChangeCase{"SequenceCaseIgnored", [](TInfo2Item& e) { e.Template = "<user><tab><pass><enter>"; }, 0},
        ChangeCase{"OtherSequence", [](TInfo2Item& e) { e.Template = "<PASS>"; }, 1},
        ChangeCase{"UserNameAndAddress",
                   [](TInfo2Item& e) {
                       e.SetLogin("bert");
                       e.SetURL("https://bank2.test");
                   },
                   2},
        ChangeCase{"ImportanceAndWarning",
                   [](TInfo2Item& e) {
                       e.Importance = 3;
                       e.WarnLvl = 2;
                   },
                   2},
        ChangeCase{"OtherBuiltInIcon", [](TInfo2Item& e) { e.ImageIndex = 12; }, 1},
        ChangeCase{"CustomIconNamedOnlyInOne",
                   [](TInfo2Item& e) {
                       e.ImageCustom = true;
                       e.ImageName = "Mail";
                   },
                   2},
        ChangeCase{"AdditionalAddressCaseIgnored",
                   [](TInfo2Item& e) {
                       e.URLs.Clear();
                       e.URLs.Add("HTTPS://LOGIN.BANK.TEST");
                   },
                   0},
        ChangeCase{"ExtraAdditionalAddress", [](TInfo2Item& e) { e.URLs.Add("https://other.test"); }, 1},
        ChangeCase{"TANUsedWithinTheSameSecond", [](TInfo2Item& e) { e.TANs()[0]->Used = kTen + 0.7 * kSecond; }, 0},
        ChangeCase{"TANUsedASecondLater", [](TInfo2Item& e) { e.TANs()[0]->Used = kTen + kSecond; }, 1},
        ChangeCase{"TANAmountByOneTenThousandth", [](TInfo2Item& e) { e.TANs()[0]->Amount = 125001; }, 1},
        ChangeCase{"TANValueAndCode",
                   [](TInfo2Item& e) {
                       e.TANs()[0]->SetValue("000000");
                       e.TANs()[0]->CCode = "x";
                   },
                   2},
        ChangeCase{"ExtraTAN", [](TInfo2Item& e) { e.TANs().Add(); }, 1},
        ChangeCase{"FieldVisibilityIgnored", [](TInfo2Item& e) { e.GetFields()[0]->Visible = false; }, 0},
        ChangeCase{"FieldNameValueInputAndType",
                   [](TInfo2Item& e) {
                       TPswField& f = *e.GetFields()[0];
                       f.Name = "PUK";
                       f.SetValue("9");
                       f.InputId = "puk";
                       f.Type_ = ftText;
                   },
                   4},
        ChangeCase{"AttachmentRenamedAndMoved",
                   [](TInfo2Item& e) {
                       e.Attachments()[0]->FileName = "b.pdf";
                       e.Attachments()[0]->OriginalPath = "/tmp";
                   },
                   2},
        ChangeCase{"AttachmentTimeWithinASecond",
                   [](TInfo2Item& e) { e.Attachments()[0]->LastModified += 0.5 * kSecond; }, 0},
        ChangeCase{"AttachmentRemoved", [](TInfo2Item& e) { e.Attachments().Delete(0); }, 1}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(EntryPair, CustomIconNamesCountTwice)
{
    for (TInfo2Item* entry : {&a, &b})
        entry->ImageCustom = true;
    a.ImageName = "Bank";
    b.ImageName = "Bank";
    EXPECT_EQ(CountDifferences(a, b), 0);
    b.ImageName = "Mail";
    EXPECT_EQ(CountImageDifferences(a, b), 1);
    // The name counts once as part of the icon and once more in the whole comparison, 1 + 1.
    EXPECT_EQ(CountDifferences(a, b), 2);
}

TEST_F(EntryPair, CustomIconIgnoresTheBuiltInIndex)
{
    for (TInfo2Item* entry : {&a, &b})
        entry->ImageCustom = true;
    // With custom icons on both sides the built-in index is not looked at, so 40 against the
    // default adds nothing.
    b.ImageIndex = 40;
    EXPECT_EQ(CountImageDifferences(a, b), 0);
}

TEST_F(EntryPair, FieldsPairByPositionNotByName)
{
    for (TInfo2Item* entry : {&a, &b}) {
        entry->GetFields().Clear();
        for (const char* name : {"one", "two", "three"}) {
            TPswField* field = entry->GetFields().Add();
            field->Name = name;
            field->SetValue(QString::fromLatin1(name) + "-value");
            field->InputId = QString::fromLatin1(name) + "-input";
        }
        // Marks just the middle field, so that once the lists are shifted the types differ in both
        // remaining pairs.
        entry->GetFields()[1]->Type_ = ftEmail;
    }
    ASSERT_EQ(CountFieldDifferences(a, b), 0);
    b.GetFields().Delete(0);
    // One for the length; "two" now faces "one" and "three" faces "two": name, value, input each,
    // and the type of both pairs.
    EXPECT_EQ(CountFieldDifferences(a, b), 1 + 4 + 4);
    // The whole comparison gives the same 9, so the shifted fields are counted once and nothing
    // else differs.
    EXPECT_EQ(CountDifferences(a, b), 9);
}

// Six changed properties of a TAN give 6 and three of an attachment give 3, so a property dropped
// from the comparison lowers the total.
TEST(ListElements, CountEveryComparedProperty)
{
    TTANItem x;
    TTANItem y;
    y.SNumber = "9";
    y.SetValue("v");
    y.Used = 1;
    y.Amount = 1;
    y.Comment = "c";
    y.CCode = "d";
    EXPECT_EQ(CountDifferences(x, y), 6);

    TAttachment p;
    TAttachment q;
    q.FileName = "f";
    q.OriginalPath = "o";
    q.LastModified = p.LastModified + 1;
    EXPECT_EQ(CountDifferences(p, q), 3);
}

} // namespace
} // namespace sv
