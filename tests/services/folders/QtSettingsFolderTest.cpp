/*
 * Checks that Qt, having once written its own settings inside a sandbox, does not make the removed
 * folder again on a later write.
 */
#include "tests/services/support/ProgramSandbox.h"
#include "tests/support/TestApplication.h"

#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Qt's own settings, as its file dialog writes them when it goes.
void WriteQtsOwnSettings(int value)
{
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    // The value reaches the disk at the latest when the settings object is destroyed at the end of
    // this function.
    settings.setValue(QStringLiteral("FileDialog/viewMode"), value);
}

TEST(QtSettingsFolder, QtsOwnSettingsMakeNoSandboxAgainOnceItIsGone)
{
    test::EnsureCoreApplication();
    QString config;
    {
        const test::ProgramSandbox sandbox;
        config = sandbox.ConfigFolder();
        // This first write gives Qt the chance to remember the sandbox's path; the second one
        // shows whether it still uses it.
        WriteQtsOwnSettings(1);
    }
    ASSERT_FALSE(QFileInfo::exists(config));
    WriteQtsOwnSettings(2);
    EXPECT_FALSE(QFileInfo::exists(config)) << "a removed test folder was made again: " << config.toStdString();
}

} // namespace
} // namespace sv
