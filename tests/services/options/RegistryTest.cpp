/*
 * Writes settings through TQSettingsRegistry and reads them back through a second object on the
 * same path, so a value has to outlive the object that wrote it. Two of the tests also compare
 * permission bits, once for a file the write creates and once for a file that was there before.
 * Each test has its own temporary folder.
 */
#include "services/options/Registry.h"

#include "tests/support/FileModes.h"
#include "tests/support/TempDir.h"

#include <QFile>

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
    // The name was written only under Settings, so the empty sub key must give no value, not the
    // "1" stored there.
    EXPECT_EQ(registry.ReadValue(QString(), QStringLiteral("g_UpdateMode")), std::nullopt);
}

TEST(QSettingsRegistry, WritesAPrivateFileInAPrivateFolderWhateverTheUmask)
{
    test::TempDir dir;
    // A umask of 0 removes no bits, so 0700 and 0600 have to come from the writing code itself.
    const test::UmaskGuard umask(0);
    const QString folder = dir.File(QStringLiteral("Sentrova"));
    const QString file = folder + QStringLiteral("/Vault.conf");
    TQSettingsRegistry(file).WriteValue(QString(), QStringLiteral("ActiveLanguage"), QStringLiteral("2"));
    EXPECT_EQ(test::ModeOf(folder), 0700u);
    EXPECT_EQ(test::ModeOf(file), 0600u);
    EXPECT_EQ(TQSettingsRegistry(file).ReadValue(QString(), QStringLiteral("ActiveLanguage")), QStringLiteral("2"));
}

TEST(QSettingsRegistry, AFileThatExistsKeepsItsBits)
{
    test::TempDir dir;
    const QString file = dir.Write(QStringLiteral("Vault.conf"), "[General]\nActiveLanguage=1\n");
    // 0640 differs from the 0600 expected of a new file, so a write that reset the bits would
    // show.
    test::SetMode(file, 0640);
    TQSettingsRegistry(file).WriteValue(QString(), QStringLiteral("ActiveLanguage"), QStringLiteral("2"));
    EXPECT_EQ(test::ModeOf(file), 0640u);
    EXPECT_EQ(TQSettingsRegistry(file).ReadValue(QString(), QStringLiteral("ActiveLanguage")), QStringLiteral("2"));
}

} // namespace
} // namespace sv
