/*
 * Checks how stored path texts turn into real paths and back. MakePortablePath shortens a path on
 * the program's volume to one relative to the program folder, and ResolveProgramPath undoes that,
 * also expanding environment references and the tilde. FolderForDisplay and FolderFromDisplay do
 * the same job for an edit box: the user sees a short form, while the stored text survives if
 * nothing was changed. Addresses with a scheme pass through the first two functions untouched.
 */
#include "services/folders/Paths.h"

#include "services/folders/ProgramFolder.h"
#include "tests/services/support/ProgramSandbox.h"

#include <QDir>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The program lies in <stick>/Tools/SV/ on a volume mounted at <stick>.
class PortablePaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stick = m_sandbox.Path(QStringLiteral("stick"));
        QDir().mkpath(m_stick + QStringLiteral("/Tools/SV"));
        OverrideProgramFolder(m_stick + QStringLiteral("/Tools/SV/"));
        // Makes the stick a volume of its own: paths below it share the program's volume, while
        // /srv lies outside.
        m_sandbox.Volumes().MountPoints = {m_stick};
    }

    test::ProgramSandbox m_sandbox;
    QString m_stick;
};

TEST_F(PortablePaths, APathOnTheProgramsVolumeBecomesRelative)
{
    // The program sits two folders below the mount point, so two steps up reach the stick and Data
    // follows from there.
    EXPECT_EQ(MakePortablePath(m_stick + QStringLiteral("/Data/db.vltd")), QStringLiteral("../../Data/db.vltd"));
    EXPECT_EQ(MakePortablePath(m_stick + QStringLiteral("/Tools/SV/db.vltd")), QStringLiteral("db.vltd"));
}

TEST_F(PortablePaths, OtherVolumesAndAddressesStayAsTheyAre)
{
    EXPECT_EQ(MakePortablePath(QStringLiteral("/srv/db.vltd")), QStringLiteral("/srv/db.vltd"));
    EXPECT_EQ(MakePortablePath(QStringLiteral("sftp://host/db.vltd")), QStringLiteral("sftp://host/db.vltd"));
    EXPECT_EQ(MakePortablePath(QString()), QString());
}

TEST_F(PortablePaths, ResolvingGivesBackTheAbsolutePathWithoutMovingTheCurrentFolder)
{
    // The current folder belongs to the whole process, so a change left behind would bend relative
    // paths elsewhere.
    const QString before = QDir::currentPath();
    EXPECT_EQ(ResolveProgramPath(QStringLiteral("../../Data/db.vltd")), m_stick + QStringLiteral("/Data/db.vltd"));
    EXPECT_EQ(ResolveProgramPath(MakePortablePath(m_stick + QStringLiteral("/a/b.vltd"))),
              m_stick + QStringLiteral("/a/b.vltd"));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(PortablePaths, ResolvingExpandsTheUserProfileAndLeavesAddresses)
{
    // The Windows name for the home folder is understood here too and leads to the sandbox's home.
    EXPECT_EQ(ResolveProgramPath(QStringLiteral("%UserProfile%/Documents/Sentrova Vault")),
              m_sandbox.HomeFolder() + QStringLiteral("/Documents/Sentrova Vault"));
    // The ".." inside an address must stay, because cleaning it up like a file path would change
    // where it points. The plain path in the next line does lose its "./".
    EXPECT_EQ(ResolveProgramPath(QStringLiteral("https://x/../db.vltd")), QStringLiteral("https://x/../db.vltd"));
    EXPECT_EQ(ResolveProgramPath(QStringLiteral("/abs/./db.vltd")), QStringLiteral("/abs/db.vltd"));
}

struct ExpandCase
{
    const char* Text;
    const char* Expected;
};

class EnvironmentExpansion : public ::testing::TestWithParam<ExpandCase>
{
protected:
    // The environment is shared by the whole process, so TearDown removes the variable again
    // before other tests run.
    void SetUp() override { qputenv("SV_TEST_FOLDER", "/data"); }
    void TearDown() override { qunsetenv("SV_TEST_FOLDER"); }
};

TEST_P(EnvironmentExpansion, ExpandsKnownNamesInAnyCaseAndTrims)
{
    EXPECT_EQ(ExpandEnvironmentPath(QString::fromUtf8(GetParam().Text)), QString::fromUtf8(GetParam().Expected));
}

// Blanks and tabs at both ends are trimmed, and unknown names stay as they were written. In "50%
// of %SV_TEST_FOLDER%" the first two percent signs enclose " of ", which is no variable; the
// second sign must still be able to open the real reference.
INSTANTIATE_TEST_SUITE_P(Texts, EnvironmentExpansion,
                         ::testing::Values(ExpandCase{"%SV_TEST_FOLDER%/db", "/data/db"},
                                           ExpandCase{"%sv_test_folder%/db", "/data/db"},
                                           ExpandCase{"  %SV_TEST_FOLDER%\t", "/data"},
                                           ExpandCase{"%NO_SUCH_SV_VAR%/x", "%NO_SUCH_SV_VAR%/x"},
                                           ExpandCase{"50% of %SV_TEST_FOLDER%", "50% of /data"},
                                           ExpandCase{"100%", "100%"}));

// Texts stored by older versions name the home through an environment reference; newer ones write "~".
TEST_F(PortablePaths, AStoredReferenceAndTheTildeResolveToTheSameFolder)
{
    const QString folder = m_sandbox.HomeFolder() + QStringLiteral("/Documents/Sentrova Vault");
    EXPECT_EQ(ResolveProgramPath(QStringLiteral("~/Documents/Sentrova Vault")), folder);
    EXPECT_EQ(ResolveProgramPath(QStringLiteral("%HOME%/Documents/Sentrova Vault")), folder);
    EXPECT_EQ(ResolveProgramPath(QStringLiteral("~")), m_sandbox.HomeFolder());
    // A name that merely begins with the tilde is an ordinary relative path, counted from the
    // program folder.
    EXPECT_EQ(ResolveProgramPath(QStringLiteral("~x/db.vltd")), m_stick + QStringLiteral("/Tools/SV/~x/db.vltd"))
        << "only ~ alone or before a slash is the home";
}

struct DisplayCase
{
    const char* Stored;
    const char* Shown; // "@" stands for the home folder
};

class FolderDisplay : public ::testing::TestWithParam<DisplayCase>
{
protected:
    static QString WithHome(const char* text, const QString& home)
    {
        // Every @ is replaced, so a case text cannot contain one for any other purpose.
        return QString::fromUtf8(text).replace(u'@', home);
    }
    test::ProgramSandbox m_sandbox;
};

TEST_P(FolderDisplay, ShowsReferencesExpandedWithTheHomeAsTildeAndStoresWhatWasLeftAlone)
{
    const QString stored = WithHome(GetParam().Stored, m_sandbox.HomeFolder());
    const QString shown = FolderForDisplay(stored);
    EXPECT_EQ(shown, WithHome(GetParam().Shown, m_sandbox.HomeFolder()));
    // The short form is more than decoration: typed back in, it has to lead to the same folder.
    EXPECT_EQ(ResolveProgramPath(shown), ResolveProgramPath(stored)) << "the same folder";
    // For example, %HOME% is shown as ~. Saving the box unchanged must give back %HOME% and not
    // the ~ that was on screen.
    EXPECT_EQ(FolderFromDisplay(shown, stored), stored) << "an untouched box keeps the stored text";
    EXPECT_EQ(FolderFromDisplay(QStringLiteral("/srv/dbs"), stored), QStringLiteral("/srv/dbs"));
}

// Only references are turned into the tilde. A path that spells out the home folder is shown in
// full, and a reference to an unknown variable stays readable as it is.
INSTANTIATE_TEST_SUITE_P(
    Texts, FolderDisplay,
    ::testing::Values(DisplayCase{"%UserProfile%/Documents/Sentrova Vault", "~/Documents/Sentrova Vault"},
                      DisplayCase{"%USERPROFILE%/Documents/Sentrova Vault/Backup", "~/Documents/Sentrova Vault/Backup"},
                      DisplayCase{"%HOME%", "~"},
                      DisplayCase{"~/Documents/Sentrova Vault", "~/Documents/Sentrova Vault"},
                      DisplayCase{"@/dbs", "@/dbs"}, DisplayCase{"/srv/dbs", "/srv/dbs"},
                      DisplayCase{"%NO_SUCH_SV_VAR%/x", "%NO_SUCH_SV_VAR%/x"}));

TEST(IsURL, LooksForTheSchemeSeparatorAnywhere)
{
    // The text before the separator need not be a valid scheme: "x/Box" contains a slash and still
    // counts.
    EXPECT_TRUE(IsURL(QStringLiteral("x/Box://y")));
    // A drive letter has a colon and a single slash, which is not enough.
    EXPECT_FALSE(IsURL(QStringLiteral("C:/db.vltd")));
}

} // namespace
} // namespace sv
