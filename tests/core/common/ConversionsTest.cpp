#include "core/common/Conversions.h"

#include "core/common/Exceptions.h"

#include <QJsonValue>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace sv {
namespace {

// A zone with summer time, written out so that no time-zone database is needed.
class CentralEuropeanTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        m_oldZone = old ? old : "";
        m_hadZone = old != nullptr;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadZone)
            setenv("TZ", m_oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_oldZone;
    bool m_hadZone = false;
};

TEST_F(CentralEuropeanTime, IsoTimesAreUtcByTheOffsetOfThatMoment)
{
    EXPECT_EQ(DateTimeToISO8601UTC(FromQDateTime(QDateTime(QDate(2025, 1, 15), QTime(12, 30), Qt::LocalTime))),
              "2025-01-15T11:30:00.000Z");
    EXPECT_EQ(DateTimeToISO8601UTC(FromQDateTime(QDateTime(QDate(2025, 7, 15), QTime(0, 15, 1, 250), Qt::LocalTime))),
              "2025-07-14T22:15:01.250Z");
    EXPECT_EQ(DateTimeToISO8601UTC(0), "1899-12-30T00:00:00.000Z");
    EXPECT_EQ(DateTimeToISO8601UTC(1.0), "1899-12-31T00:00:00.000Z") << "1.0 and below are not shifted";
}

TEST(CommaTextToJSONArray, SplitsTrimsAndSkipsEmptyItems)
{
    EXPECT_EQ(CommaTextToJSONArray(u"a, b,,\"c d\"").dump(), R"(["a","b","c d"])");
    EXPECT_EQ(CommaTextToJSONArray(u"").dump(), "[]");
    EXPECT_EQ(CommaTextToJSONArray(u"x y").dump(), R"(["x","y"])") << "a blank separates unquoted items";
    EXPECT_EQ(CommaTextToJSONArray(u"\"say \"\"hi\"\"\",\"open").dump(), R"(["say \"hi\"","open"])");
}

TEST(VariantDefaults, NullGivesTheDefault)
{
    for (const QVariant& null : {QVariant(), QJsonValue(QJsonValue::Null).toVariant()}) {
        EXPECT_EQ(VarToStrDefault(null, "d"), "d");
        EXPECT_TRUE(VarToBoolDefault(null, true));
        EXPECT_EQ(VarToIntDefault(null, 7), 7);
        EXPECT_DOUBLE_EQ(VarToFloatDefault(null, 1.5), 1.5);
    }
}

TEST(VariantDefaults, ValuesAreConverted)
{
    EXPECT_EQ(VarToStrDefault(QVariant(QString()), "d"), "") << "an empty text is a value";
    EXPECT_EQ(VarToStrDefault(42, "d"), "42");
    EXPECT_TRUE(VarToBoolDefault(QStringLiteral("TRUE"), false));
    EXPECT_FALSE(VarToBoolDefault(QStringLiteral("false"), true));
    EXPECT_TRUE(VarToBoolDefault(2, false));
    EXPECT_FALSE(VarToBoolDefault(QStringLiteral("0"), true));
    EXPECT_EQ(VarToIntDefault(QStringLiteral(" 12 "), 0), 12);
    EXPECT_EQ(VarToIntDefault(2.5, 0), 2) << "halves go to the even neighbour";
    EXPECT_EQ(VarToIntDefault(true, 0), 1);
    EXPECT_DOUBLE_EQ(VarToFloatDefault(3.25, 0), 3.25);
    EXPECT_DOUBLE_EQ(VarToFloatDefault(QStringLiteral("3,25"), 0), 3.25);
    EXPECT_DOUBLE_EQ(VarToFloatDefault(QStringLiteral("three"), -1), -1);
}

TEST(VariantDefaults, NonNumbersRaiseForBooleansAndIntegers)
{
    EXPECT_THROW(VarToBoolDefault(QStringLiteral("maybe"), false), EVariantTypeCastError);
    EXPECT_THROW(VarToIntDefault(QStringLiteral("many"), 0), EVariantTypeCastError);
    EXPECT_THROW(VarToIntDefault(1e12, 0), EVariantTypeCastError);
}

} // namespace
} // namespace sv
