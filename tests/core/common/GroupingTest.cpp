/*
 * Checks how a card number and an IBAN are put into blocks of four characters with a space between
 * them. One parameterised test feeds the same text to both formatters, so a row shows where their
 * length limits part. A text over a formatter's limit is expected back as it was.
 */
#include "core/common/Grouping.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct GroupCase
{
    const char* Text;
    const char* Card;
    const char* Iban;
};

class Grouping : public ::testing::TestWithParam<GroupCase>
{};

TEST_P(Grouping, PutsFourCharactersInAGroupUpToTheLimit)
{
    EXPECT_EQ(FormatCardNumber(QString::fromUtf8(GetParam().Text)), QString::fromUtf8(GetParam().Card));
    EXPECT_EQ(FormatIBAN(QString::fromUtf8(GetParam().Text)), QString::fromUtf8(GetParam().Iban));
}

// Spaces in the input are dropped before the blocks are formed: "12\t34 5" becomes the six
// characters 12, tab, 345 and then "12\t3 45". The text of 33 characters is still grouped as an
// IBAN, the one of 35 is not.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Grouping,
    ::testing::Values(GroupCase{"4111 1111 1111 1111", "4111 1111 1111 1111", "4111 1111 1111 1111"},
                      GroupCase{"1234", "1234", "1234"}, GroupCase{"12345", "1234 5", "1234 5"}, GroupCase{"", "", ""},
                      // 19 characters are still grouped, 20 and 21 only for IBANs.
                      GroupCase{"1234567890123456789", "1234 5678 9012 3456 789", "1234 5678 9012 3456 789"},
                      GroupCase{"411111111111111111111", "411111111111111111111", "4111 1111 1111 1111 1111 1"},
                      GroupCase{"DE89370400440532013000", "DE89370400440532013000", "DE89 3704 0044 0532 0130 00"},
                      GroupCase{"DE8937040044053201300012345678901", "DE8937040044053201300012345678901",
                                "DE89 3704 0044 0532 0130 0012 3456 7890 1"},
                      GroupCase{"DE893704004405320130001234567890123", "DE893704004405320130001234567890123",
                                "DE893704004405320130001234567890123"},
                      // Only U+0020 is a blank here.
                      GroupCase{"12\t34 5", "12\t3 45", "12\t3 45"}));

} // namespace
} // namespace sv
