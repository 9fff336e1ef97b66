#include "core/common/FormatSettings.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sv {
namespace {

struct FloatCase
{
    double Value;
    const char* Text;
};

// The stored format must not follow the machine's regional settings, so every case runs under
// locales with either decimal separator, at the C level and in Qt.
class StoredFloats : public ::testing::TestWithParam<std::tuple<const char*, FloatCase>>
{
protected:
    void SetUp() override
    {
        const char* locale = std::get<0>(GetParam());
        setenv("LOCPATH", SV_TEST_LOCALE_DIR, 1);
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale << " was not generated";
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).section(u'.', 0, 0)));
    }

    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
};

TEST_P(StoredFloats, WriteAndReadTheSameText)
{
    const FloatCase& c = std::get<1>(GetParam());
    EXPECT_EQ(FloatToStr(c.Value), QString::fromLatin1(c.Text));
    double read = 0;
    ASSERT_TRUE(TryStrToFloat(QString::fromLatin1(c.Text), read));
    EXPECT_DOUBLE_EQ(read, c.Value);
}

INSTANTIATE_TEST_SUITE_P(Numbers, StoredFloats,
                         ::testing::Combine(::testing::Values("en_US.UTF-8", "de_DE.UTF-8"),
                                            ::testing::Values(FloatCase{3.5, "3,5"}, FloatCase{0, "0"},
                                                              FloatCase{-2, "-2"}, FloatCase{1234567.25, "1234567,25"},
                                                              FloatCase{0.0001, "0,0001"}, FloatCase{0.00001, "1E-5"},
                                                              FloatCase{-1.5e-7, "-1,5E-7"},
                                                              FloatCase{999999999999999, "999999999999999"},
                                                              FloatCase{1e15, "1E15"}, FloatCase{1.25e20, "1,25E20"},
                                                              FloatCase{46006.5208333333, "46006,5208333333"})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)).substr(0, 5) + "_" +
                                    std::to_string(info.index);
                         });

TEST(StoredFloats, RoundToFifteenSignificantDigits)
{
    EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
    EXPECT_EQ(FloatToStr(2.0 / 3.0), "0,666666666666667");
    EXPECT_EQ(FloatToStr(46006.520833333333), "46006,5208333333") << "a date-time keeps 15 digits, no more";
    EXPECT_EQ(FloatToStr(9.9999999999999999e14), "1E15");
    EXPECT_EQ(FloatToStr(-0.0), "0");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FloatToStr(3.5, DotFormatSettings), "3.5");
}

struct ReadCase
{
    const char* Text;
    bool Valid;
    double Value;
};

class ReadFloats : public ::testing::TestWithParam<ReadCase>
{};

TEST_P(ReadFloats, AcceptOnlyTheStoredShape)
{
    double value = -99;
    EXPECT_EQ(TryStrToFloat(QString::fromLatin1(GetParam().Text), value), GetParam().Valid);
    if (GetParam().Valid) {
        EXPECT_DOUBLE_EQ(value, GetParam().Value);
    }
    EXPECT_DOUBLE_EQ(StrToFloatDef(QString::fromLatin1(GetParam().Text), -99),
                     GetParam().Valid ? GetParam().Value : -99);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadFloats,
                         ::testing::Values(ReadCase{" 3,5 ", true, 3.5}, ReadCase{"+7", true, 7},
                                           ReadCase{",5", true, 0.5}, ReadCase{"5,", true, 5},
                                           ReadCase{"1,5e3", true, 1500}, ReadCase{"2E-2", true, 0.02},
                                           ReadCase{"3.5", false, 0}, ReadCase{"1.234,5", false, 0},
                                           ReadCase{"", false, 0}, ReadCase{",", false, 0}, ReadCase{"1e", false, 0},
                                           ReadCase{"abc", false, 0}, ReadCase{"1 2", false, 0},
                                           ReadCase{"0x10", false, 0}, ReadCase{"1e999", false, 0}));

} // namespace
} // namespace sv
