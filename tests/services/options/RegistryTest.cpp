#include "services/options/Registry.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(QSettingsRegistry, KeepsValuesPerSubKeyAcrossInstances)
{
    test::TempDir dir;
    const QString file = dir.File(QStringLiteral("registry.conf"));
    {
        TQSettingsRegistry registry(file);
        registry.WriteValue(QString(), QStringLiteral("ActiveLanguage"), QStringLiteral("2"));
        registry.WriteValue(QStringLiteral("Settings"), QStringLiteral("g_UpdateMode"), QStringLiteral("1"));
    }
    const TQSettingsRegistry registry(file);
    EXPECT_EQ(registry.ReadValue(QString(), QStringLiteral("ActiveLanguage")), QStringLiteral("2"));
    EXPECT_EQ(registry.ReadValue(QStringLiteral("Settings"), QStringLiteral("g_UpdateMode")), QStringLiteral("1"));
    EXPECT_EQ(registry.ReadValue(QString(), QStringLiteral("g_UpdateMode")), std::nullopt);
}

} // namespace
} // namespace sv
