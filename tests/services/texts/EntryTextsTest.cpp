/*
 * Checks the texts shown for an entry's dates, type, stored choices, importance and auto-complete
 * method, and the parsers that turn date text back into numbers. Dates are doubles that count
 * days, with the time of day as the fraction; Day supplies the whole part and the tests add the
 * fraction. Tables of cases feed the parameterised tests, while tests of localised output set the
 * default locale themselves.
 */
#include "services/texts/EntryTexts.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Counts days from 30 December 1899, the zero of the date numbers: 1 January 1900 gives 2, and
// earlier dates give negative numbers.
double Day(int y, int m, int d)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// The default locale belongs to the whole process, so it is put back after each test; otherwise
// later tests would see German formats.
class DatesInGermany : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(DatesInGermany, DisplayTextsShowTheTimeOnlyWhenThereIsOne)
{
    // 0.5 is noon on day zero, which counts as no date at all, so even the time is not shown.
    EXPECT_EQ(DateTimeToDisplayStr(0.5), QString());
    EXPECT_EQ(DateTimeToDisplayStr(Day(2023, 11, 5)), QStringLiteral("05.11.2023"));
    EXPECT_EQ(DateTimeToDisplayStr(Day(2023, 11, 5) + 2.0 / 86400), QStringLiteral("05.11.2023 00:00:02"));
    // Half a second is less than the text can show, so the time is left out, whereas the two
    // seconds above bring it in.
    EXPECT_EQ(DateTimeToDisplayStr(Day(2023, 11, 5) + 0.5 / 86400), QStringLiteral("05.11.2023"));

    TInfo2Item entry;
    EXPECT_EQ(ExpiryDateToStr(entry), QString());
    // The fraction is 18:00; an expiry text shows the day only.
    entry.EDate = Day(2030, 1, 2) + 0.75;
    EXPECT_EQ(ExpiryDateToStr(entry), QStringLiteral("02.01.2030"));
}

// An expected value of 0 stands for text that cannot be read.
struct IsoCase
{
    const char* text;
    double expected;
};

class IsoDates : public ::testing::TestWithParam<IsoCase>
{};

TEST_P(IsoDates, ReadFixedPositionsOrGiveZero)
{
    EXPECT_DOUBLE_EQ(ParseISODateTime(QString::fromLatin1(GetParam().text)), GetParam().expected);
}

// Positions count, not separators: slashes and a T are accepted as well. 18:00 is 18/24 = 0.75 of
// a day and 06:00 is 0.25. A date without a time means midnight, while 30 February, letters in the
// month or hour 24 make the whole result 0, not just the faulty part.
INSTANTIATE_TEST_SUITE_P(Texts, IsoDates,
                         ::testing::Values(IsoCase{"2024-02-29 18:00:00", Day(2024, 2, 29) + 0.75},
                                           IsoCase{"2024/02/29T06:00:00", Day(2024, 2, 29) + 0.25},
                                           IsoCase{"2024-02-29", Day(2024, 2, 29)}, IsoCase{"2024-02-30 10:00:00", 0},
                                           IsoCase{"2024-xx-01 10:00:00", 0}, IsoCase{"2024-01-01 24:00:00", 0},
                                           IsoCase{"", 0}));

TEST(DmyDates, ReadFixedPositionsWithDefaults)
{
    EXPECT_DOUBLE_EQ(ParseDMYDateTime(QStringLiteral("05.11.2023")), Day(2023, 11, 5));
    EXPECT_DOUBLE_EQ(ParseDMYDateTime(QStringLiteral("05.11.2023 12:00:00")), Day(2023, 11, 5) + 0.5);
    // Empty text gives the default date 1 January 1899, which is day -363 and not 0 as with the
    // ISO parser.
    EXPECT_DOUBLE_EQ(ParseDMYDateTime(QString()), Day(1899, 1, 1));
}

// Unlike the ISO parser, this one reports 31 February or minute 61 by an exception, so callers
// have to be ready to catch it.
TEST(DmyDates, AnImpossibleDateOrTimeRaises)
{
    EXPECT_THROW(ParseDMYDateTime(QStringLiteral("31.02.2023")), EConvertError);
    EXPECT_THROW(ParseDMYDateTime(QStringLiteral("01.01.2023 10:61:00")), EConvertError);
}

// The tolerance lies between the two offsets: 1e-10 of a day is about 9 microseconds and still
// equal, 1e-8 is about 0.9 milliseconds and already different. A whole day apart fails even though
// the time of day matches.
TEST(SameDateTime, NeedsTheSameDayAndAlmostTheSameTime)
{
    const double t = Day(2024, 5, 1) + 0.5;
    EXPECT_TRUE(IsSameDateTime(t, t + 1e-10));
    EXPECT_FALSE(IsSameDateTime(t, t + 1e-8));
    EXPECT_FALSE(IsSameDateTime(t, t + 1));
}

TEST(EntryTypeTexts, NameEveryTypeAndTheTemplateOfCustomEntries)
{
    EXPECT_EQ(InfoClassToStr(icPassword), QStringLiteral("Password"));
    EXPECT_EQ(InfoClassToStr(icPuTTy), QStringLiteral("PuTTY"));
    EXPECT_EQ(InfoClassToStr(icECCard), QStringLiteral("Banking"));
    // A number that belongs to no type falls back to a text instead of raising.
    EXPECT_EQ(InfoClassToStr(99), QStringLiteral("Other"));
    EXPECT_EQ(InfoClassToStr(icCustom), QStringLiteral("Custom"));
    TInfo2Item entryTemplate;
    entryTemplate.ID = QStringLiteral("Wi-Fi");
    // With a template given, its ID replaces the general name of a custom entry.
    EXPECT_EQ(InfoClassToStr(icCustom, &entryTemplate), QStringLiteral("Wi-Fi"));

    TInfo2Item folder;
    folder.IsGroup = true;
    EXPECT_EQ(ItemTypeToStr(folder), QStringLiteral("Folder"));
    EXPECT_EQ(RootGroupCaption(), QStringLiteral("My Passwords"));
}

TEST(StoredChoices, FallBackWhereTheTextIsNoNumber)
{
    EXPECT_EQ(CardTypeToStr(QStringLiteral("2")), QStringLiteral("VISA"));
    EXPECT_EQ(CardTypeToStr(QStringLiteral("x")), QStringLiteral("Other"));
    // A number outside the known card types is treated like text that is no number. The protocol
    // below differs: "x" gives ssh, but the unknown number 7 gives an empty text.
    EXPECT_EQ(CardTypeToStr(QStringLiteral("6")), QStringLiteral("Other"));
    EXPECT_EQ(PuttyProtocolToStr(QStringLiteral("x")), QStringLiteral("ssh"));
    EXPECT_EQ(PuttyProtocolToStr(QStringLiteral("3")), QStringLiteral("raw"));
    EXPECT_EQ(PuttyProtocolToStr(QStringLiteral("7")), QString());
    EXPECT_EQ(UsageFrequencyToStr(1), QStringLiteral("Rarely"));
    EXPECT_EQ(UsageFrequencyToStr(0), QStringLiteral("Always"));
    EXPECT_EQ(FieldTypeToDetailKind(ftIBAN), 17);
    EXPECT_EQ(FieldTypeToDetailKind(ftEmail), 1);
}

struct ImportanceCase
{
    int Importance;
    double Expiry;
    const char* Text;
};

class ImportanceTexts : public ::testing::TestWithParam<ImportanceCase>
{};

// An expiry in the past hides the importance, even an unknown one such as 7. Day 1 is also long
// past, yet it leaves "Low" in place because it does not count as an expiry. Importances outside 0
// to 2 appear as their number.
TEST_P(ImportanceTexts, ExpiryComesBeforeTheImportance)
{
    TInfo2Item entry;
    entry.Importance = GetParam().Importance;
    entry.EDate = GetParam().Expiry;
    EXPECT_EQ(GetImportanceText(entry), QString::fromUtf8(GetParam().Text));
}

// Day 1000 lies in 1902; 2 and the never-expires value mean no expiry.
INSTANTIATE_TEST_SUITE_P(Texts, ImportanceTexts,
                         ::testing::Values(ImportanceCase{0, kNoExpiry, "High"}, ImportanceCase{1, kNoExpiry, "Medium"},
                                           ImportanceCase{2, kNoExpiry, "Low"}, ImportanceCase{3, kNoExpiry, "3"},
                                           ImportanceCase{-1, kNoExpiry, "-1"}, ImportanceCase{0, 1000, "Expired"},
                                           ImportanceCase{7, 1000, "Expired"}, ImportanceCase{2, 1, "Low"},
                                           ImportanceCase{1, Day(2200, 1, 1), "Medium"}));

// Own is 0 when the entry has no method of its own; only then does ProgramDefault matter, so {3,
// 1} gives "Keyboard" and {0, 2} gives "Clipboard II".
struct AutoCompleteCase
{
    int Own;
    int ProgramDefault;
    const char* Text;
};

class AutoCompleteMethodTexts : public ::testing::TestWithParam<AutoCompleteCase>
{};

TEST_P(AutoCompleteMethodTexts, NameTheEffectiveMethod)
{
    TInfo2Item entry;
    entry.ACM = static_cast<TAutoCompleteMethod>(GetParam().Own);
    EXPECT_EQ(GetAutoCompleteMethodText(entry, GetParam().ProgramDefault), QString::fromUtf8(GetParam().Text));
}

// An entry's own method wins; without one the program's default counts, and without that (or with a
// default that the settings file holds but no method has) the keyboard.
INSTANTIATE_TEST_SUITE_P(Texts, AutoCompleteMethodTexts,
                         ::testing::Values(AutoCompleteCase{1, 3, "Clipboard I"},
                                           AutoCompleteCase{2, 3, "Clipboard II"}, AutoCompleteCase{3, 1, "Keyboard"},
                                           AutoCompleteCase{4, 3, "Obfuscation"},
                                           AutoCompleteCase{5, 3, "Windows Messaging I"},
                                           AutoCompleteCase{0, 2, "Clipboard II"}, AutoCompleteCase{0, 0, "Keyboard"},
                                           AutoCompleteCase{0, 5, "Windows Messaging I"},
                                           AutoCompleteCase{0, 9, "Keyboard"}, AutoCompleteCase{0, -1, "Keyboard"}));

} // namespace
} // namespace sv
