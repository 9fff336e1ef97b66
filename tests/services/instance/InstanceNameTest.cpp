/*
 * Checks the names that keep one instance per user and display, and the folder that holds the
 * instance's socket. Display names are first tested alone, as a table of spellings and their
 * normal form, then as part of the full name. EnvironmentVariable sets a variable for one scope
 * and puts the old state back, so the tests do not disturb each other or the rest of the process.
 */
#include "services/instance/InstanceName.h"

#include "tests/services/instance/QStringPrinting.h"
#include "tests/support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {
namespace {

struct TDisplayCase
{
    const char* Display;
    const char* Normalized;
};

class DisplayNames : public ::testing::TestWithParam<TDisplayCase>
{};

TEST_P(DisplayNames, SameSessionGivesSameName)
{
    EXPECT_EQ(NormalizeDisplayName(QString::fromUtf8(GetParam().Display)), QString::fromUtf8(GetParam().Normalized));
}

// The screen number behind the display goes, so ":0.0" becomes ":0", and the hosts "localhost" and
// "unix" count as no host. Other hosts stay, in lower case. Slashes become underscores, which
// keeps the result usable as part of a file name, and the dot in "org.x" stays because it comes
// before the colon.
INSTANTIATE_TEST_SUITE_P(Displays, DisplayNames,
                         ::testing::Values(TDisplayCase{":0", ":0"}, TDisplayCase{":0.0", ":0"},
                                           TDisplayCase{"localhost:0", ":0"}, TDisplayCase{"unix:0.1", ":0"},
                                           TDisplayCase{":1", ":1"}, TDisplayCase{"Remote:10.0", "remote:10"},
                                           TDisplayCase{"/tmp/launch/org.x:0", "_tmp_launch_org.x:0"},
                                           TDisplayCase{"", ""}),
                         [](const auto& info) { return "Display" + std::to_string(info.index); });

class EnvironmentVariable
{
public:
    EnvironmentVariable(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name))
    {
        // Both the old value and whether there was one are read before the change. qgetenv returns
        // an empty array for an unset variable as well as for an empty one, so the value alone
        // could not tell how to restore it.
        m_wasSet = qEnvironmentVariableIsSet(name);
        // A null array removes the variable, while an empty but non-null one would set it to an
        // empty value.
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvironmentVariable() { m_wasSet ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_wasSet = false;
};

TEST(InstanceName, OneNamePerUserAndDisplay)
{
    const QString user = QStringLiteral("SentrovaVault19-%1").arg(::getuid());
    {
        // The inner scope ends before DISPLAY is set again below, so the variable is back in its
        // old state by then. Without a display the name has no suffix.
        const EnvironmentVariable display("DISPLAY", QByteArray());
        EXPECT_EQ(MakeUserMutexName(QStringLiteral("SentrovaVault19")), user);
    }
    const EnvironmentVariable display("DISPLAY", "localhost:0.0");
    EXPECT_EQ(MakeUserMutexName(QStringLiteral("SentrovaVault19")), user + QStringLiteral("-:0"));
    EXPECT_EQ(GetInstanceMutexName(), GetInstanceMutexName());
}

TEST(InstanceName, FolderIsPrivateUnderRuntimeOrConfig)
{
    const test::TempDir dir;
    // Set for both passes, so that in the pass with a runtime folder the result also shows that
    // this one is preferred.
    const EnvironmentVariable config("XDG_CONFIG_HOME", dir.File(QStringLiteral("config")).toUtf8());
    for (const bool withRuntime : {true, false}) {
        const EnvironmentVariable runtime("XDG_RUNTIME_DIR",
                                          withRuntime ? dir.File(QStringLiteral("run")).toUtf8() : QByteArray());
        const QString folder = InstanceFolder();
        EXPECT_TRUE(folder.startsWith(dir.File(withRuntime ? QStringLiteral("run/") : QStringLiteral("config/"))))
            << folder.toStdString();
        struct stat status = {};
        // Nothing in the test creates the folder, so this succeeds only if InstanceFolder has made
        // it.
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
        // The mask leaves out the file type bits. 0700 gives access to the owner and to nobody
        // else.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        EXPECT_EQ(QFileInfo(InstanceServerName()).path(), folder);
    }
}

} // namespace
} // namespace sv
