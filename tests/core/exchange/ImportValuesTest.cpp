/*
 * Checks how text fields of an import become dates, times and amounts. One table of texts feeds
 * both date parsers, since the same text can fail as a date with time and still pass as a date. A
 * second table covers amounts, held as whole ten-thousandths and compared exactly.
 */
#include "core/exchange/ImportValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sv {
namespace {

// Lies below day -363, the lowest date the table expects, so a fallback can't be mistaken for a
// parsed value.
constexpr TDateTime kFallback = -7777;
// 1 February 2024.
constexpr double kFebruaryFirst = 45323;

struct DateCase
{
    const char* text;
    TDateTime dateTime; // what ParseImportDateTime gives
    TDateTime date;     // what ParseImportDate gives
};

class ImportDates : public ::testing::TestWithParam<DateCase>
{};

TEST_P(ImportDates, ReadFixedPositionsOrFallBack)
{
    EXPECT_NEAR(ParseImportDateTime(QString::fromUtf8(GetParam().text), kFallback), GetParam().dateTime, 1e-9);
    EXPECT_NEAR(ParseImportDate(QString::fromUtf8(GetParam().text), kFallback), GetParam().date, 1e-9);
}

// The divisor must be floating point, or integer division would give 0 for any time before
// midnight. 13:45:10 is 49510 seconds, about 0.573 of a day.
constexpr double Time(int h, int m, int s)
{
    return (h * 3600 + m * 60 + s) / 86400.0;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ImportDates,
    ::testing::Values(DateCase{"01.02.2024 13:45:10", kFebruaryFirst + Time(13, 45, 10), kFebruaryFirst},
                      DateCase{"01.02.2024", kFebruaryFirst, kFebruaryFirst},
                      // Separators are not checked.
                      DateCase{"01/02/2024T13-45-10", kFebruaryFirst + Time(13, 45, 10), kFebruaryFirst},
                      DateCase{"01.02.2024 24:00:00", kFallback, kFebruaryFirst},
                      DateCase{"01.02.2024 23:60:00", kFallback, kFebruaryFirst},
                      DateCase{"31.02.2024 10:00:00", kFallback, kFallback},
                      DateCase{"29.02.2023", kFallback, kFallback}, DateCase{"29.02.2024", 45351, 45351},
                      DateCase{"00.01.2024", kFallback, kFallback}, DateCase{"01.13.2024", kFallback, kFallback},
                      DateCase{"01.01.2900", kFallback, kFallback}, DateCase{"-1.01.2024", kFallback, kFallback},
                      DateCase{"", kFallback, kFallback}, DateCase{"   ", kFallback, kFallback},
                      // Parts that are no numbers take their smallest value: 1 January 1899 is day -363,
                      // and its time of day runs forward from that day's midnight.
                      DateCase{"xx.xx.xxxx", -363, -363}, DateCase{"xx.xx.xxxx 06:00:00", -363 - Time(6, 0, 0), -363},
                      DateCase{"30.12.1899 12:00:00", 0.5, 0}));

struct AmountCase
{
    const char* text;
    std::int64_t tenThousandths;
};

class ImportAmounts : public ::testing::TestWithParam<AmountCase>
{};

TEST_P(ImportAmounts, AreFixedPointRoundedHalfToEven)
{
    EXPECT_EQ(ParseImportAmount(QString::fromUtf8(GetParam().text)), GetParam().tenThousandths);
}

// Ties go to the even neighbour: 0,00005 is 0.5 units and gives 0, 0,00015 is 1.5 and gives 2,
// 0,00025 is 2.5 and gives 2. The decimal sign is the comma, so 12.5 is unreadable and gives 0, as
// do amounts beyond the 64-bit range.
INSTANTIATE_TEST_SUITE_P(Texts, ImportAmounts,
                         ::testing::Values(AmountCase{"12,5", 125000}, AmountCase{"", 0}, AmountCase{"7", 70000},
                                           AmountCase{"-1,23456", -12346}, AmountCase{"0,00005", 0},
                                           AmountCase{"0,00015", 2}, AmountCase{"0,000050001", 1},
                                           AmountCase{"0,00025", 2}, AmountCase{"1,5E2", 1500000},
                                           AmountCase{"12.5", 0}, AmountCase{"abc", 0},
                                           AmountCase{"922337203685477,5807", 9223372036854775807},
                                           AmountCase{"922337203685478", 0}, AmountCase{"1E300", 0}));

} // namespace
} // namespace sv
